#pragma once
// The opening picture, shown modally before the main window appears.
#include <QByteArray>
#include <QDialog>

class QTimer;
class TPictureBox;

class TSplashWin : public QDialog {
    Q_OBJECT
public:
    explicit TSplashWin(QWidget* parent = nullptr);

    TPictureBox* ImageBGD;
    QTimer* Timer1;

    // Set by the main window before the show.
    QByteArray skinDir; // the main window's skin folder, which picturePath is relative to
    QByteArray picturePath;
    QByteArray displaySeconds; // whole seconds, decimal text

    // Shows the window modally; returns when it has closed itself.
    void ShowModal();

    void FormShow();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
};
