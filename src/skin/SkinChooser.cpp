/*
 * Builds the skin package open dialog, runs it and splits the chosen path. Call
 * setupSkinPackageDialog before execSkinPackageDialog. The exec step turns the picked file into a
 * system path. splitChosenPackage then cuts that path into the folder and file name the loader
 * uses.
 */
#include "skin/SkinChooser.h"

#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

QString qtNameFilters(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Walks the parts in description/pattern pairs; a trailing description with no pattern after
    // it is dropped by the i + 1 bound.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Empty patterns vanish, so "*.a;;*.b" becomes "*.a *.b". For "Source File (*.kzP)|*.kzP"
        // the patterns are "*.kzP", and the description already ends in "(*.kzP)", so it is kept
        // unchanged.
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses; most descriptions already show them.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void setupSkinPackageDialog(QFileDialog& dialog)
{
    dialog.setWindowTitle(QStringLiteral("Open Resourse File"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("kzP"));
    dialog.setNameFilter(qtNameFilters(QStringLiteral("Source File (*.kzP)|*.kzP")));
}

std::optional<QByteArray> execSkinPackageDialog(QFileDialog& dialog)
{
    qCInfo(lcSkin).noquote() << "open dialog:" << dialog.windowTitle();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        qCInfo(lcSkin) << "open dialog cancelled";
        return std::nullopt;
    }
    // Only the first selected file is used; the dialog's ExistingFile mode lets the user pick one.
    const QByteArray host = QFile::encodeName(dialog.selectedFiles().constFirst());
    const QByteArray chosen = platform::toSystemPath(host);
    qCInfo(lcSkin).noquote() << "open dialog chose:" << platform::fromAnsi(chosen);
    return chosen;
}

ChosenPackage splitChosenPackage(const QByteArray& systemPath)
{
    // The folder keeps its trailing backslash because the parsers build picture paths by plain
    // concatenation, skinDir + item 0.
    return {platform::includeTrailingBackslash(platform::extractFilePath(systemPath)),
            platform::extractFileName(systemPath)};
}
