// The stopped page in narrow page areas: every word of every text is on screen whole.
#include "browse/StoppedPage.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The label's text, wrapped at its width, is not cut at either side or at the bottom.
void expectWhole(const QLabel& label, int areaWidth)
{
    const QFontMetrics metrics(label.font());
    const int width = label.contentsRect().width();
    for (const QString& word : label.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        EXPECT_LE(metrics.horizontalAdvance(word), width)
            << '"' << word.toStdString() << "\" in a page area " << areaWidth << " wide";
    EXPECT_LE(label.heightForWidth(width), label.height()) << label.text().toStdString() << ", " << areaWidth;
    EXPECT_GE(label.x(), 0);
    EXPECT_LE(label.geometry().right(), areaWidth - 1);
}

TEST(StoppedPage, TextsFitNarrowPageAreas)
{
    for (const int width : {600, 280, 200, 160}) {
        TStoppedPage page;
        page.setReason(QStringLiteral("It was opened again 3 times and stopped each time soon after."));
        page.resize(width, 360);
        page.show();
        QApplication::processEvents();
        expectWhole(*page.heading(), width);
        expectWhole(*page.reason(), width);
        EXPECT_LE(page.tryAgainButton()->geometry().right(), width - 1) << width;
        // The heading stays as large as the area allows, and never smaller than the text below.
        const int pixels = QFontInfo(page.heading()->font()).pixelSize();
        if (width >= 280) {
            EXPECT_EQ(pixels, 20) << width;
        }
        EXPECT_GE(pixels, QFontInfo(page.reason()->font()).pixelSize()) << width;
    }
}

} // namespace
