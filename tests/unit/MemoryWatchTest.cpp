// SPDX-License-Identifier: MIT
#include "watch/MemoryWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// kTotal is 1000 MiB, so 10 MiB free is one percent and 100 MiB free is the 10 % line that the
// first test crosses.
constexpr uint64_t MiB = 1024 * 1024;
constexpr uint64_t kTotal = 1000 * MiB;

// Builds a reading in which only free memory varies. Total stays at kTotal, and swap is 500 MiB
// with 100 MiB in use, which SampleOf turns into 400 MiB of swap free.
MemoryReading Reading(uint64_t freeMiB)
{
    MemoryReading reading;
    reading.Mem = MemoryStatus{.AvailPhys = freeMiB * MiB, .TotalPhys = kTotal};
    reading.Swap = SwapStatus{.Total = 500 * MiB, .InUse = 100 * MiB};
    return reading;
}

// Sets only Full.Avg10 in each part asked for. A nullopt argument leaves that part absent, which
// is how RulePressure ends up seeing no figure.
InsightReading WithPressure(std::optional<double> systemFull, std::optional<double> groupFull)
{
    InsightReading insight;
    if (systemFull) {
        insight.SystemPressure = PressureFigures{};
        insight.SystemPressure->Full.Avg10 = *systemFull;
    }
    if (groupFull) {
        insight.GroupPressure = PressureFigures{};
        insight.GroupPressure->Full.Avg10 = *groupFull;
    }
    return insight;
}

bool HasCaption(const std::vector<WatchRow>& rows, const std::string& caption)
{
    for (const WatchRow& row : rows) {
        if (row.Caption == caption)
            return true;
    }
    return false;
}

// Ten-second readings while a program eats 30 MiB every ten seconds: one
// notification when free memory crosses 10 %, a trend with an end in sight,
// then quiet until memory has been back for a minute.
TEST(MemoryWatch, AFallingSeriesNotifiesOnceAndShowsTheTrend)
{
    auto watch = std::make_unique<MemoryWatch>();
    EXPECT_FALSE(watch->HasReading());
    EXPECT_TRUE(watch->CardRows().empty());

    std::vector<int64_t> notifiedAt;
    std::optional<NotificationText> first;
    int64_t t = 0;
    // Free memory steps 400, 370, ... 10 MiB at t = 0, 10000, ... 130000 ms, which gives (400 -
    // 10) / 30 + 1 = 14 readings and matches the history size checked below.
    for (int64_t freeMiB = 400; freeMiB >= 10; freeMiB -= 30, t += 10'000) {
        const std::optional<NotificationText> note = watch->Take(t, Reading(static_cast<uint64_t>(freeMiB)),
                                                                 InsightReading{});
        if (note) {
            notifiedAt.push_back(t);
            first = note;
        }
    }
    // The readings of 70, 40 and 10 MiB are all below 100 MiB, yet only the first crossing
    // notifies.
    ASSERT_EQ(notifiedAt.size(), 1u);
    EXPECT_EQ(notifiedAt[0], 110'000); // 400 - 11 * 30 = 70 MiB, the first below 100
    EXPECT_EQ(first->Summary, "メモリが残りわずかです");
    EXPECT_NE(first->Body.find("空き 70.0 MiB ／ 1000.0 MiB"), std::string::npos) << first->Body;

    EXPECT_EQ(watch->History().Size(), 14u);
    EXPECT_EQ(watch->LastMemory().Mem.AvailPhys, 10 * MiB);
    ASSERT_TRUE(watch->Trend());
    // A fall of 30 MiB every 10 s is -180 MiB per minute.
    EXPECT_NEAR(watch->Trend()->BytesPerMinute / static_cast<double>(MiB), -180.0, 0.01);
    ASSERT_TRUE(watch->Trend()->SecondsToExhaustion);
    // 10 MiB left at 3 MiB per second runs out in about 3.3 s, and the tolerance is one second.
    EXPECT_NEAR(static_cast<double>(*watch->Trend()->SecondsToExhaustion), 10.0 / 3.0, 1.0);
    const std::vector<WatchRow> rows = watch->CardRows();
    EXPECT_TRUE(HasCaption(rows, "傾向"));
    EXPECT_TRUE(HasCaption(rows, "残り時間"));
    EXPECT_TRUE(HasCaption(rows, "スワップ"));

    // Memory comes back; a new fall within the minute stays quiet, one after it does not.
    t += 10'000;
    // The loop leaves t at 140000, so this first recovery lands at 150000. The fall at t + 30000
    // comes only 30 s later and stays quiet.
    EXPECT_FALSE(watch->Take(t, Reading(600), InsightReading{}));
    EXPECT_FALSE(watch->Take(t + 30'000, Reading(50), InsightReading{}));
    EXPECT_FALSE(watch->Take(t + 40'000, Reading(600), InsightReading{}));
    EXPECT_FALSE(watch->Take(t + 100'000, Reading(600), InsightReading{}));
    // Memory has been back since t + 40000, so by t + 100000 a full minute has passed and the fall
    // at t + 110000 notifies again.
    EXPECT_TRUE(watch->Take(t + 110'000, Reading(50), InsightReading{}));
}

TEST(MemoryWatch, TheRuleGoesByTheGroupsPressureWhereThereIsOne)
{
    // RulePressure takes the group's full avg10 when there is one, otherwise the system's,
    // otherwise nothing.
    EXPECT_EQ(MemoryWatch::RulePressure(WithPressure(std::nullopt, std::nullopt)), std::nullopt);
    EXPECT_EQ(MemoryWatch::RulePressure(WithPressure(30.0, std::nullopt)), 30.0);
    EXPECT_EQ(MemoryWatch::RulePressure(WithPressure(30.0, 2.0)), 2.0);

    auto watch = std::make_unique<MemoryWatch>();
    // Group pressure of 1.0 is under the 10 % threshold, so the system's 50 is ignored and nothing
    // is sent.
    EXPECT_FALSE(watch->Take(0, Reading(800), WithPressure(50.0, 1.0)));
    const std::optional<NotificationText> note = watch->Take(1'000, Reading(800), WithPressure(1.0, 50.0));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Summary, "メモリ圧迫が続いています");
    EXPECT_EQ(note->Body, "full 圧迫 50.0 %（10秒平均、しきい値 10 %）");
}

TEST(MemoryWatch, TheWarnSetDecides)
{
    auto watch = std::make_unique<MemoryWatch>();
    TWarnSet set;
    // With FreeThreshold at 50, a first reading of 400 of 1000 MiB free already notifies.
    set.FreeThreshold = 50;
    watch->SetWarnSet(set);
    EXPECT_EQ(watch->WarnSet(), set);
    EXPECT_TRUE(watch->Take(0, Reading(400), InsightReading{}));

    set.Warning = false;
    watch->SetWarnSet(set);
    // With Warning off, neither 10 MiB free nor 90 % system pressure notifies.
    EXPECT_FALSE(watch->Take(1'000, Reading(10), WithPressure(90.0, std::nullopt)));
    // The history and the card go on with the warning off.
    EXPECT_EQ(watch->History().Size(), 1u); // both readings within one step
    // The second reading, only 1000 ms later, took the place of the first in the single history
    // step.
    EXPECT_EQ(watch->History().Newest().MemFree, 10 * MiB);
    EXPECT_TRUE(HasCaption(watch->CardRows(), "メモリ"));
}

TEST(MemoryWatch, TheSampleKeepsTheBarsFigures)
{
    MemoryReading reading = Reading(300);
    // SwapFree is Total minus InUse: 500 - 100 = 400 MiB.
    HistorySample sample = MemoryWatch::SampleOf(42, reading);
    EXPECT_EQ(
        sample,
        (HistorySample{
            .TimeMs = 42, .MemFree = 300 * MiB, .MemTotal = kTotal, .SwapFree = 400 * MiB, .SwapTotal = 500 * MiB}));
    // Without swap figures, both swap fields of the sample are zero.
    reading.Swap.reset();
    sample = MemoryWatch::SampleOf(43, reading);
    EXPECT_EQ(sample.SwapTotal, 0u);
    EXPECT_EQ(sample.SwapFree, 0u);
}

} // namespace
