#pragma once
// The picture window: shows the picture the picture table names for a file dropped on the main
// window.
#include <QWidget>

class QLabel;

class TDemoImage : public QWidget {
    Q_OBJECT
public:
    explicit TDemoImage(QWidget* parent = nullptr);

    QLabel* Image;
};

extern TDemoImage* DemoImage;
