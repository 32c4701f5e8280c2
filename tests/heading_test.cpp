// The main window's heading keeps its distance from the product label "LUMO" beside it, whatever
// title it shows.

#include <memory>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "tests/support/fakeservices.h"
#include "tests/support/windowdriver.h"

namespace {

bool isGreyInk(QRgb p)
{
    // Dark to mid grey: red below 200 and green and blue within 12 of it, e.g. (100,105,95)
    // counts.
    return qRed(p) < 200 && std::abs(qRed(p) - qGreen(p)) < 12 && std::abs(qRed(p) - qBlue(p)) < 12;
}

bool isRedInk(QRgb p)
{
    // Red: red above 150 with green and blue below 140, e.g. (200,50,50) counts.
    return qRed(p) > 150 && qGreen(p) < 140 && qBlue(p) < 140;
}

TEST(Heading, StandsClearOfTheProductLabel)
{
    FakeServices fake;
    TForm1 form(fake.services(), Platform::makerSite(), [] { return QString(); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *heading = control<QLabel>(&form, "Label22");
    for (const char *title : { "Gerenciador PDfs", "Wireless", "Disco Rígido" }) {
        SCOPED_TRACE(title);
        heading->setText(QString::fromUtf8(title));
        const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab is in device pixels and widget geometry in logical pixels, so the scan
        // multiplies by this ratio.
        const qreal scale = window.devicePixelRatio();
        const QRect band = control(&form, "Label3")->geometry().united(heading->geometry());
        // Sentinels: -1 and the image width stay put if no ink is found, which the asserts below
        // catch.
        int lastGrey = -1;
        int firstRed = window.width();
        // QRect bottom() and right() are inclusive, hence the +1 before scaling.
        for (int y = qFloor(band.top() * scale); y < qCeil((band.bottom() + 1) * scale); ++y) {
            for (int x = qFloor(band.left() * scale); x < qCeil((band.right() + 1) * scale); ++x) {
                const QRgb p = window.pixel(x, y);
                if (isGreyInk(p))
                    lastGrey = std::max(lastGrey, x);
                if (isRedInk(p))
                    firstRed = std::min(firstRed, x);
            }
        }
        ASSERT_GE(lastGrey, 0) << "no LUMO drawn";
        ASSERT_LT(firstRed, window.width()) << "no heading drawn";
        // Counts the pixels strictly between, in logical units: lastGrey 40, firstRed 53 and scale
        // 2 give (53-40-1)/2 = 6, which passes.
        EXPECT_GE((firstRed - lastGrey - 1) / scale, 6.0)
            << "LUMO ends at " << lastGrey << ", the heading starts at " << firstRed;
    }
}

} // namespace
