/*
 * Asks for a save path through the standard save dialog, treating an empty answer as cancelled.
 */
#include "browse/DownloadDialog.h"

#include <QFileDialog>

namespace browse {

std::optional<QString> execDownloadDialog(QWidget* owner, const QString& proposedPath)
{
    const QString path = QFileDialog::getSaveFileName(owner, QStringLiteral("Save File"), proposedPath);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace browse
