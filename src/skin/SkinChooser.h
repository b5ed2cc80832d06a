#pragma once
// The skin package chooser: the open-file dialog that lets the user pick a skin package.
#include <QByteArray>
#include <QString>
#include <optional>

class QFileDialog;

// "Description|pattern;pattern|..." pairs as Qt name filters ("Description (pattern pattern)").
QString qtNameFilters(const QString& pairs);

// Title "Open Resourse File", default extension "kzP", only "*.kzP" files (any case), an existing
// file required. Qt's own dialog, so it looks and answers keys the same on every desktop.
void setupSkinPackageDialog(QFileDialog& dialog);

// Shows the dialog modally: the chosen file as a system path, nothing when cancelled.
std::optional<QByteArray> execSkinPackageDialog(QFileDialog& dialog);

// The skin folder (with its trailing backslash) and file name of a chosen package.
struct ChosenPackage {
    QByteArray skinDir;
    QByteArray skinFileName;
};
ChosenPackage splitChosenPackage(const QByteArray& systemPath);
