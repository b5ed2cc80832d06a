#pragma once
// The picture window: shows the picture the picture table names for a file dropped on the main
// window.
#include <QWidget>

class TPictureBox;

class TDemoImage : public QWidget {
    Q_OBJECT
public:
    explicit TDemoImage(QWidget* parent = nullptr);

    TPictureBox* Image;

    // Runs when the window goes from hidden to shown: the window takes the picture's size plus
    // room for its frame and caption (10 x 30). A show of the visible window does not resize it.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
