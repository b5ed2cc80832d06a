/*
 * Keeps the address combo box and status label in step with the browser. showLocation collects the
 * box's items, asks addressListTakes whether the location is new and not blank, and then sets the
 * edit text.
 */
#include "browse/AddressBox.h"

#include <QComboBox>
#include <QLabel>

namespace browse {

bool isBlankAddress(const QString& address)
{
    // Every character up to 0x20 counts as blank, and an empty address is blank too.
    for (QChar c : address)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

bool addressListTakes(const QStringList& items, const QString& location)
{
    if (isBlankAddress(location))
        return false;
    for (const QString& item : items)
        if (item.compare(location, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void showLocation(QComboBox& box, const QString& location)
{
    QStringList items;
    items.reserve(box.count());
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    if (addressListTakes(items, location))
        box.addItem(location);
    // Last, because adding the first item makes it current and so rewrites the edit text.
    if (box.currentText() != location)
        box.setEditText(location);
}

void showStatusText(QLabel& label, const QString& text)
{
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
}

} // namespace browse
