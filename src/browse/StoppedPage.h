#pragma once
// What the page area shows once a page's render process kept dying: a heading, why, and a
// "Try again" button. A skin's page area can be narrow, so the texts wrap and the heading shrinks
// until every word fits, never below the size of the text under it.
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class TStoppedPage : public QWidget {
    Q_OBJECT
public:
    explicit TStoppedPage(QWidget* parent = nullptr);

    void setReason(const QString& text);
    QPushButton* tryAgainButton() const { return tryAgain_; }
    QLabel* heading() const { return heading_; }
    QLabel* reason() const { return reason_; }

signals:
    void tryAgainClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToWidth(int width);

    QVBoxLayout* layout_;
    QLabel* heading_;
    QLabel* reason_;
    QPushButton* tryAgain_;
};
