// SPDX-License-Identifier: MIT
// A desk screen at 1x beside a HiDPI screen at 2x: the window's pictures are
// drawn again at the ratio of the screen they move to, not left blank or
// scaled. Runs on its own screen layout (offscreen-mixed-scales.json).
#include "FormFixture.h"

#include "components/TStrokeBar.h"
#include "platform/qt/TImageControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kUsed = qRgb(255, 153, 153);
const QRgb kFree = qRgb(153, 255, 153);

using MixedScales = FormFixture;

TEST_F(MixedScales, TheBarsAreDrawnAgainAtTheNewScreensRatio)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    memory.next.Mem = {4'000'000, 8'000'000}; // the green part ends mid-bar
    TFormPLN& w = Create();
    w.ShowAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TImageControl& bar = *w.Image(0);
    ASSERT_EQ(bar.devicePixelRatioF(), 1.0);
    ASSERT_EQ(bar.Bitmap().size(), QSize(137, 17));

    w.windowHandle()->setScreen(screens.at(1));
    QTRY_COMPARE(bar.devicePixelRatioF(), 2.0);
    bar.repaint();

    // The same bar, now in device pixels: frame, green, then light red.
    const QImage& image = bar.Bitmap();
    ASSERT_EQ(image.size(), QSize(274, 34));
    EXPECT_EQ(image.pixel(0, 0), kBlack);
    EXPECT_EQ(image.pixel(1, 1), kBlack);
    EXPECT_EQ(image.pixel(273, 33), kBlack);
    EXPECT_EQ(image.pixel(2, 2), kFree);
    EXPECT_EQ(image.pixel(270, 2), kUsed);
}

} // namespace

TEST(MixedScalesBar, TheSliderIsDrawnAgainAtTheNewScreensRatio)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    TStrokeBar bar;
    bar.SetShowValue(false);
    bar.SetValue(50); // bar end at 60
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    ASSERT_EQ(bar.Surface().size(), QSize(120, 48));

    bar.windowHandle()->setScreen(screens.at(1));
    QTRY_COMPARE(bar.devicePixelRatioF(), 2.0);
    bar.repaint();
    const QImage& surface = bar.Surface();
    ASSERT_EQ(surface.size(), QSize(240, 96));
    EXPECT_EQ(surface.pixel(119, 40), qRgb(0x00, 0x00, 0x80));
    EXPECT_EQ(surface.pixel(120, 40), qRgb(0xFF, 0xFF, 0xFF));
}
