#pragma once
// The address box (an editable combo box): its edit text follows the page shown, and its list
// holds every address shown in this run once, in the order first seen.
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

namespace browse {

// Blanks and control characters at both ends removed, nothing is left.
bool isBlankAddress(const QString& address);

// The list takes `location` when no item equals it ignoring letter case and it is not blank.
bool addressListTakes(const QStringList& items, const QString& location);

// After the browser showed a page at `location`: the edit text becomes `location` (replacing what
// the user was typing) and the list takes it by the rule above.
void showLocation(QComboBox& box, const QString& location);

// The status label shows the browser's text as it stands, never as markup.
void showStatusText(QLabel& label, const QString& text);

} // namespace browse
