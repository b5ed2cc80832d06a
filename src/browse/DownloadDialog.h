#pragma once
// The save dialog a download asks with.
#include <QString>

#include <optional>

class QWidget;

namespace browse {

// Shows the save dialog at the proposed host path: the chosen host path, or nothing when cancelled.
std::optional<QString> execDownloadDialog(QWidget* owner, const QString& proposedPath);

} // namespace browse
