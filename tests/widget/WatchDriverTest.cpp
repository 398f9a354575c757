// SPDX-License-Identifier: MIT
// The watch of free memory as the monitor drives it: readings handed on
// from the window or taken in the background, the one notification of a
// falling series, the background timer running only while something needs
// it, and the card opened by a resting pointer and closed when it leaves.
#include "FakeInsightSource.h"
#include "FormFixture.h"
#include "RecordingNotifier.h"
#include "app/WatchDriver.h"
#include "components/THistoryCard.h"
#include "platform/qt/TImageControl.h"
#include "app/TFormSetting.h"
#include "watch/MemoryWatch.h"
#include "watch/WarnStore.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kTotal = 8ull << 30;
// Long enough for the 0.7 s rest on a slow, sanitized build.
constexpr int kWaitMs = 5000;

MemoryReading Free(int percent)
{
    MemoryReading reading;
    reading.Mem = {kTotal / 100 * static_cast<uint64_t>(percent), kTotal};
    reading.Swap = SwapStatus{2ull << 30, 1ull << 30};
    return reading;
}

class WatchDriverFixture : public ::testing::Test {
protected:
    WatchDriverFixture() { memory.next = Free(50); }

    // A reading every 10 s of the fake clock, handed on as the window does.
    void TakeSeries(const std::vector<int>& freePercent)
    {
        for (int percent : freePercent) {
            now += 10'000;
            driver.Take(Free(percent));
        }
    }
    void SetWarnSet(bool warning, bool card)
    {
        TWarnSet set;
        set.Warning = warning;
        set.Card = card;
        driver.SetWarnSet(set);
    }

    FakeMemorySource memory;
    FakeInsightSource insight;
    RecordingNotifier notifier;
    QTimer display; // the window's refresh timer, stopped: regular update off
    int64_t now = 1'000'000;
    WatchDriver driver{memory, insight, notifier, display, [this] { return now; }};
};

} // namespace

TEST_F(WatchDriverFixture, AFallingSeriesGivesOneNotification)
{
    TakeSeries({40, 30, 20, 12, 9, 7, 5, 4, 3, 3, 2});
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].appName, "ペロリン");
    EXPECT_FALSE(notifier.shown[0].summary.empty());
    EXPECT_FALSE(notifier.shown[0].body.empty());
    EXPECT_EQ(insight.reads, 11) << "the pressure goes with every reading";

    // Back above the threshold but not for a minute, then down again: quiet.
    TakeSeries({20, 20, 20, 5, 4});
    EXPECT_EQ(notifier.shown.size(), 1u);
    // Above threshold and margin for over a minute, then down: the second.
    TakeSeries({20, 20, 20, 20, 20, 20, 20, 20, 5});
    EXPECT_EQ(notifier.shown.size(), 2u);
}

// The window refreshing every second reads pressure and compressed swap
// once per 10 s, the span of the kernel's shortest pressure average.
TEST_F(WatchDriverFixture, AFastRefreshReadsPressureOncePerTenSeconds)
{
    for (int second = 0; second < 30; ++second) {
        driver.Take(Free(50));
        now += 1'000;
    }
    EXPECT_EQ(insight.reads, 3);
    now -= 60'000; // a clock set back reads anew
    driver.Take(Free(50));
    EXPECT_EQ(insight.reads, 4);
}

TEST_F(WatchDriverFixture, WarningOffNeverNotifies)
{
    SetWarnSet(false, true);
    TakeSeries({40, 20, 5, 2});
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_TRUE(driver.Watch().HasReading()) << "the history goes on for the card";
}

TEST_F(WatchDriverFixture, TheBackgroundTimerRunsOnlyWhenNeeded)
{
    struct Case {
        const char* name;
        bool warning;
        bool regularUpdate;
        int refreshMs;
        bool background;
    };
    const Case cases[] = {
        {"warning off, regular update off", false, false, 1000, false},
        {"warning off, regular update on", false, true, 1000, false},
        {"warning on, regular update off", true, false, 1000, true},
        {"warning on, regular update every second", true, true, 1000, false},
        {"warning on, regular update every 10 s", true, true, 10'000, false},
        {"warning on, regular update every minute", true, true, 60'000, true},
    };
    EXPECT_FALSE(driver.BackgroundTimer().isActive()) << "nothing before the first reading";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display.setInterval(c.refreshMs);
        if (c.regularUpdate)
            display.start();
        else
            display.stop();
        // The window applies its settings and reads.
        SetWarnSet(c.warning, true);
        driver.Take(Free(50));
        EXPECT_EQ(driver.BackgroundTimer().isActive(), c.background);
        if (c.background) {
            EXPECT_EQ(driver.BackgroundTimer().interval(), 10'000);
        }
        // The warning's setting alone, without a reading, changes it too.
        SetWarnSet(!c.warning, true);
        SetWarnSet(c.warning, true);
        EXPECT_EQ(driver.BackgroundTimer().isActive(), c.background);
    }
}

TEST_F(WatchDriverFixture, ABackgroundReadingFeedsTheWarning)
{
    driver.Take(Free(50));
    ASSERT_TRUE(driver.BackgroundTimer().isActive());
    memory.next = Free(3);
    now += 10'000;
    // What the timer does when it fires, without waiting its 10 s.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&driver.BackgroundTimer()), "timeout");
    EXPECT_EQ(memory.reads, 1);
    EXPECT_EQ(notifier.shown.size(), 1u);
}

namespace {

// A window with two bars the driver watches, and room beside them.
class HoverFixture : public WatchDriverFixture {
protected:
    HoverFixture()
    {
        window.setGeometry(100, 100, 300, 100);
        bar.setGeometry(10, 10, 100, 20);
        other.setGeometry(10, 40, 100, 20);
        driver.WatchHover(&bar);
        driver.WatchHover(&other);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The pointer starts on the window away from the bars.
        QTest::mouseMove(&window, QPoint(250, 80));
        driver.Take(Free(40));
    }
    bool WaitForCard()
    {
        return QTest::qWaitFor([this] { return driver.OpenCard() != nullptr; }, kWaitMs);
    }

    QWidget window;
    QWidget bar{&window};
    QWidget other{&window};
};

} // namespace

TEST_F(HoverFixture, RestingOnABarOpensTheCardAndLeavingClosesIt)
{
    SetWarnSet(false, true);
    display.stop();
    ASSERT_FALSE(driver.BackgroundTimer().isActive());

    QTest::mouseMove(&bar, QPoint(50, 10));
    EXPECT_TRUE(driver.RestTimer().isActive());
    EXPECT_EQ(driver.RestTimer().interval(), 700);
    EXPECT_EQ(driver.OpenCard(), nullptr) << "open before the pointer rested";
    ASSERT_TRUE(WaitForCard());
    THistoryCard* card = driver.OpenCard();
    EXPECT_FALSE(card->geometry().intersects(window.frameGeometry())) << "the card covers the window";
    const CardContent& content = card->Content();
    ASSERT_FALSE(content.Series.empty());
    EXPECT_FALSE(content.Series[0].Points.empty());
    ASSERT_TRUE(content.Limit.has_value());
    EXPECT_EQ(*content.Limit, static_cast<double>(kTotal));
    EXPECT_FALSE(content.Rows.empty());
    EXPECT_TRUE(driver.BackgroundTimer().isActive()) << "an open card is kept current";

    // A reading while open reaches the card.
    const size_t points = content.Series[0].Points.size();
    now += 10'000;
    driver.Take(Free(30));
    EXPECT_EQ(driver.OpenCard()->Content().Series[0].Points.size(), points + 1);

    QTest::mouseMove(&window, QPoint(250, 80));
    EXPECT_EQ(driver.OpenCard(), nullptr);
    EXPECT_FALSE(driver.BackgroundTimer().isActive()) << "warning off and the card closed";
}

TEST_F(HoverFixture, APressClosesTheCardAndAMoveWaitsAgain)
{
    QTest::mouseMove(&other, QPoint(20, 10));
    ASSERT_TRUE(WaitForCard());
    QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(driver.OpenCard(), nullptr);
    EXPECT_FALSE(driver.RestTimer().isActive());
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(&other, QPoint(30, 10));
    EXPECT_TRUE(driver.RestTimer().isActive());
}

TEST_F(HoverFixture, WithTheCardOffNothingOpens)
{
    SetWarnSet(true, false);
    QTest::mouseMove(&bar, QPoint(50, 10));
    EXPECT_FALSE(driver.RestTimer().isActive());
    QTest::qWait(1000);
    EXPECT_EQ(driver.OpenCard(), nullptr);
}

// The monitor window hands its readings on and watches all four images, in
// every layout the same four widgets.
class MonitorWatch : public FormFixture {};

TEST_F(MonitorWatch, TheWindowsReadingsReachTheWatch)
{
    memory.next.Mem = {kTotal / 100 * 3, kTotal};
    TFormPLN& w = Create();
    EXPECT_TRUE(w.Watch().Watch().HasReading());
    EXPECT_EQ(notifier.shown.size(), 1u) << "low memory at the first reading";
    w.UpdateInfo();
    EXPECT_EQ(notifier.shown.size(), 1u);
}

TEST_F(MonitorWatch, EachImageOpensTheCard)
{
    TFormPLN& w = Create();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TImageControl* image = w.Image(i);
        ASSERT_TRUE(image->isVisible());
        QTest::mouseMove(image, image->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Watch().OpenCard() != nullptr; }, kWaitMs));
        QTest::mouseMove(w.findChild<QWidget*>(QStringLiteral("PanelPelorin")), QPoint(2, 2));
        EXPECT_EQ(w.Watch().OpenCard(), nullptr);
    }
}

// The warning's settings reach the watch from the store at start and from
// the dialog when applied: with the warning off and regular update off no
// background reading runs, with it on one does.
TEST_F(MonitorWatch, TheWarningsSettingsReachTheWatch)
{
    TWarnSet off;
    off.Warning = false;
    ASSERT_TRUE(SaveWarnSet(store, off));
    TFormPLN& w = Create();
    ASSERT_FALSE(w.IntervalTimer().isActive());
    EXPECT_EQ(w.Watch().Watch().WarnSet(), off);
    EXPECT_FALSE(w.Watch().BackgroundTimer().isActive());

    w.PmSettingClick();
    TWarnSet on;
    w.SettingDialog()->WarnSet = on;
    w.UMApplySetting();
    EXPECT_EQ(w.Watch().Watch().WarnSet(), on);
    EXPECT_TRUE(w.Watch().BackgroundTimer().isActive());
}
