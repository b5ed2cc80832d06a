/*
 * Builds the page that stands in for a page whose render process kept dying, and keeps it readable
 * at any width. The constructor sets the palette, the two wrapping labels and the button between
 * two stretches, and turns the button's click into tryAgainClicked. setReason and each resize call
 * fitToWidth, which narrows the margins and then steps the heading's font down until its widest
 * word fits.
 */
#include "browse/StoppedPage.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHeadingPixels = 20;
constexpr int kMargin = 24;

// The width of the longest whitespace-separated word, or 0 for empty text: wrapping breaks between
// words, never inside one.
int widestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

TStoppedPage::TStoppedPage(QWidget* parent) :
    QWidget(parent),
    layout_(new QVBoxLayout(this)),
    heading_(new QLabel(QStringLiteral("This page stopped working"), this)),
    reason_(new QLabel(this)),
    tryAgain_(new QPushButton(QStringLiteral("Try again"), this))
{
    setObjectName(QStringLiteral("stoppedPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    setPalette(pal);

    for (QLabel* label : {heading_, reason_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Plain text, so a reason is never read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    QFont big = heading_->font();
    big.setPixelSize(kHeadingPixels);
    big.setBold(true);
    heading_->setFont(big);
    tryAgain_->setObjectName(QStringLiteral("tryAgain"));
    connect(tryAgain_, &QPushButton::clicked, this, &TStoppedPage::tryAgainClicked);

    layout_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout_->addStretch(1);
    // No alignment on the labels: a wrapped label only gets the height it needs when it spans
    // the layout.
    layout_->addWidget(heading_);
    layout_->addWidget(reason_);
    layout_->addSpacing(12);
    layout_->addWidget(tryAgain_, 0, Qt::AlignHCenter);
    layout_->addStretch(2);
}

void TStoppedPage::setReason(const QString& text)
{
    reason_->setText(text);
    fitToWidth(width());
}

void TStoppedPage::resizeEvent(QResizeEvent* event)
{
    fitToWidth(event->size().width());
    QWidget::resizeEvent(event);
}

void TStoppedPage::fitToWidth(int width)
{
    // Margins give way first in a narrow area, down to a few pixels.
    const int margin = std::clamp(width / 12, 4, kMargin);
    layout_->setContentsMargins(margin, std::min(margin, kMargin), margin, std::min(margin, kMargin));
    // For example, width 120 gives margin clamp(10, 4, 24) = 10 and room 100; width 30 gives
    // margin 4 and room 22.
    const int room = std::max(1, width - 2 * margin);

    // The reason's actual pixel size, at least 1, so the heading is never smaller than the text
    // below it.
    const int floor = std::max(1, QFontInfo(reason_->font()).pixelSize());
    QFont font = heading_->font();
    int pixels = kHeadingPixels;
    // Tries 20, 19, … and ends at the floor when no larger size fits.
    for (; pixels > floor; --pixels) {
        font.setPixelSize(pixels);
        if (widestWord(QFontMetrics(font), heading_->text()) <= room)
            break;
    }
    font.setPixelSize(pixels);
    // Only on a change, so a resize that keeps the size causes no relayout.
    if (font != heading_->font())
        heading_->setFont(font);
}
