#include "windows/Unitinfo.h"

TAuthor* Author = nullptr;

TAuthor::TAuthor(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString());
    setModal(true);
}
