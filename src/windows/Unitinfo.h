#pragma once
// The information window, opened modally from the main window's popup menu.
#include <QDialog>

class TAuthor : public QDialog {
    Q_OBJECT
public:
    explicit TAuthor(QWidget* parent = nullptr);
};

extern TAuthor* Author;
