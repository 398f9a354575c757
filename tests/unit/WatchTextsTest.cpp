// SPDX-License-Identifier: MIT
#include "watch/WatchTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Binary units: each step multiplies by 1024, so TiB is 2^40 bytes, and the cases below are built
// from these exact byte counts.
constexpr uint64_t KiB = 1024;
constexpr uint64_t MiB = KiB * 1024;
constexpr uint64_t GiB = MiB * 1024;
constexpr uint64_t TiB = GiB * 1024;

// One decimal place, with the unit picked after rounding. MiB - 51 is 1048525 bytes, 1023.950 KiB,
// which rounds to 1024.0 and so is written as 1.0 MiB. GiB - 1 and 1024 TiB - 1 go up a unit the
// same way. The largest uint64_t, 2^64 - 1, is just under 2^64 / 2^60 = 16 EiB.
TEST(WatchTexts, FormatBytesPicksTheUnitAndRoundsAtItsBoundaries)
{
    struct Case {
        uint64_t Bytes;
        const char* Text;
    };
    const Case cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1075, "1.0 KiB"}, // 1.0498
        {1076, "1.1 KiB"}, // 1.0508
        {1536, "1.5 KiB"},
        {MiB - 52, "1023.9 KiB"}, // 1023.949
        {MiB - 51, "1.0 MiB"},    // 1023.950 rounds up into the next unit
        {MiB, "1.0 MiB"},
        {300 * MiB, "300.0 MiB"},
        {GiB - 1, "1.0 GiB"},
        {static_cast<uint64_t>(12.3 * GiB), "12.3 GiB"},
        {static_cast<uint64_t>(23.46 * GiB), "23.5 GiB"},
        {static_cast<uint64_t>(23.44 * GiB), "23.4 GiB"},
        {TiB, "1.0 TiB"},
        {1024 * TiB - 1, "1.0 PiB"},
        {std::numeric_limits<uint64_t>::max(), "16.0 EiB"},
    };
    // The streamed byte count names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(FormatBytes(c.Bytes), c.Text) << c.Bytes;
}

TEST(WatchTexts, RatesAndTimesAhead)
{
    // The argument is in bytes per minute. A sign is always written, and it follows the rounded
    // figure: -0.04 MiB rounds to 0.0 and shows as "+0.0", never "-0.0".
    EXPECT_EQ(FormatMiBPerMinute(0), "+0.0 MiB/分");
    EXPECT_EQ(FormatMiBPerMinute(-0.04 * MiB), "+0.0 MiB/分");
    EXPECT_EQ(FormatMiBPerMinute(-12.34 * MiB), "-12.3 MiB/分");
    EXPECT_EQ(FormatMiBPerMinute(1536.0 * MiB), "+1536.0 MiB/分");

    struct Case {
        int64_t Seconds;
        const char* Text;
    };
    // Below 60 s the text is "within a minute". Above that, minutes are rounded: 749 s is 12.48
    // min, so 12. Then 3570 s is 59.5 min, which rounds to 60 and becomes 1 hour. For hours, 5400
    // s is 1.5 h, so 2. For days, 172800 - 1800 s is 47.5 h, which rounds to 48 h and becomes 2
    // days.
    const Case cases[] = {
        {0, "1 分以内"},           {59, "1 分以内"},
        {60, "約 1 分"},           {749, "約 12 分"},
        {3569, "約 59 分"},        {3570, "約 1 時間"},
        {5399, "約 1 時間"},       {5400, "約 2 時間"},
        {47 * 3600, "約 47 時間"}, {172'800 - 1800, "約 2 日"},
        {10 * 86'400, "約 10 日"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeAhead(c.Seconds), c.Text) << c.Seconds;
}

// Baseline reading with 12.3 GiB of 23.5 GiB free and 2 GiB of swap, half a GiB in use. The swap
// row therefore reads 1.5 GiB free of 2.0.
MemoryReading Plain()
{
    MemoryReading reading;
    reading.Mem = MemoryStatus{.AvailPhys = static_cast<uint64_t>(12.3 * GiB),
                               .TotalPhys = static_cast<uint64_t>(23.5 * GiB)};
    reading.Swap = SwapStatus{.Total = 2 * GiB, .InUse = GiB / 2};
    return reading;
}

PressureFigures Pressure(double someAvg10, double fullAvg10)
{
    PressureFigures figures;
    figures.Some = PressureAverages{.Avg10 = someAvg10, .Avg60 = 0.8, .Avg300 = 0.1};
    figures.Full = PressureAverages{.Avg10 = fullAvg10, .Avg60 = 0.34, .Avg300 = 0.1};
    return figures;
}

// Reduces rows to captions, so each case checks which rows appear and in what order.
std::vector<std::string> Captions(const std::vector<WatchRow>& rows)
{
    std::vector<std::string> captions;
    for (const WatchRow& row : rows)
        captions.push_back(row.Caption);
    return captions;
}

TEST(WatchTexts, OnlyThePartsThisMachineHasGiveRows)
{
    struct Case {
        const char* Name;
        MemoryReading Memory;
        InsightReading Insight;
        std::optional<TrendEstimate> Trend;
        std::vector<std::string> Captions;
    };
    // A zero SwapStatus, an unread swap (nullopt) and a default MemoryReading each give different
    // results. The failed reading yields no rows at all.
    MemoryReading noSwap = Plain();
    noSwap.Swap = SwapStatus{};
    MemoryReading swapUnread = Plain();
    swapUnread.Swap.reset();
    MemoryReading failed;
    // All-zero zswap figures count as idle and give no zswap row. Stored 1 GiB gives one.
    MemoryReading zswapIdle = Plain();
    zswapIdle.Zswap = ZswapFigures{};
    MemoryReading zswapUsed = Plain();
    zswapUsed.Zswap = ZswapFigures{.Stored = GiB, .RamUsed = 300 * MiB};
    InsightReading everything;
    everything.SystemPressure = Pressure(1.23, 0.5);
    everything.GroupPressure = Pressure(2, 1);
    everything.GroupPath = "/user.slice/app.scope";
    everything.Zram = ZramFigures{.Stored = 3 * GiB, .Compressed = GiB, .RamUsed = GiB + 100 * MiB, .Devices = 1};
    // Falling by 100 MiB a minute, with 720 s left, gives both a trend row and a time-left row.
    TrendEstimate falling;
    falling.BytesPerMinute = -100.0 * MiB;
    falling.SecondsToExhaustion = 720;
    // A default TrendEstimate still gives a trend row, but no time-left row.
    TrendEstimate flat;

    const std::vector<Case> cases = {
        {"memory and swap only", Plain(), {}, std::nullopt, {"メモリ", "スワップ", "空きとは"}},
        {"no swap configured", noSwap, {}, std::nullopt, {"メモリ", "空きとは"}},
        {"swap not readable", swapUnread, {}, std::nullopt, {"メモリ", "空きとは"}},
        {"a failed reading", failed, {}, std::nullopt, {}},
        {"zswap built in but idle", zswapIdle, {}, std::nullopt, {"メモリ", "スワップ", "空きとは"}},
        {"zswap in use", zswapUsed, {}, std::nullopt, {"メモリ", "スワップ", "空きとは", "zswap"}},
        {"a flat trend has no time to exhaustion", Plain(), {}, flat, {"メモリ", "スワップ", "空きとは", "傾向"}},
        {"everything",
         zswapUsed,
         everything,
         falling,
         {"メモリ", "スワップ", "空きとは", "zram", "zswap", "圧迫", "圧迫（グループ）", "傾向", "残り時間"}},
    };
    // Whole vectors are compared, so a row in the wrong order fails just like a missing one.
    for (const Case& c : cases)
        EXPECT_EQ(Captions(CardRows(c.Memory, c.Insight, c.Trend)), c.Captions) << c.Name;
}

TEST(WatchTexts, TheRowsTexts)
{
    MemoryReading memory = Plain();
    EXPECT_EQ(MemoryRow(memory)->Text, "空き 12.3 GiB ／ 23.5 GiB");
    EXPECT_EQ(SwapRow(memory)->Text, "空き 1.5 GiB ／ 2.0 GiB");
    EXPECT_EQ(FreeMeaningRow(memory, {})->Text, "すぐ使えるメモリ（MemAvailable）");

    // A group limit changes the meaning row to the group's cap. It names the group path only when
    // the insight has one.
    memory.GroupLimited = true;
    memory.Mem = MemoryStatus{.AvailPhys = 100 * MiB, .TotalPhys = 400 * MiB};
    InsightReading insight;
    insight.GroupPath = "/user.slice/test.scope";
    EXPECT_EQ(FreeMeaningRow(memory, insight)->Text, "グループ /user.slice/test.scope の上限 400.0 MiB までの余裕");
    EXPECT_EQ(FreeMeaningRow(memory, {})->Text, "グループの上限 400.0 MiB までの余裕");

    // Swap in use above its total (a racy reading) shows none free, not a wrapped count.
    memory.Swap = SwapStatus{.Total = GiB, .InUse = 2 * GiB};
    EXPECT_EQ(SwapRow(memory)->Text, "空き 0 B ／ 1.0 GiB");

    insight.Zram = ZramFigures{.Stored = 3 * GiB, .Compressed = GiB, .RamUsed = GiB + 100 * MiB, .Devices = 1};
    // Ratio 3 GiB / 1 GiB = 3.0. RAM is 1124 MiB, which is 1.098 GiB, shown as 1.1.
    EXPECT_EQ(ZramRow(insight)->Text, "格納 3.0 GiB、圧縮後 1.0 GiB、RAM 1.1 GiB（3.0 倍）");
    // With nothing stored, the ratio in brackets is left out instead of dividing by zero.
    insight.Zram = ZramFigures{.Stored = 0, .Compressed = 0, .RamUsed = 4 * KiB, .Devices = 1};
    EXPECT_EQ(ZramRow(insight)->Text, "格納 0 B、圧縮後 0 B、RAM 4.0 KiB");

    memory.Zswap = ZswapFigures{.Stored = GiB, .RamUsed = 300 * MiB};
    EXPECT_EQ(ZswapRow(memory)->Text, "格納 1.0 GiB、RAM 300.0 MiB");

    insight.SystemPressure = Pressure(1.23, 0.06);
    // The averages are given as some 10s/60s and then full 10s/60s. Here 1.23 becomes 1.2 and 0.06
    // becomes 0.1, against the fixed 0.8 and 0.34 (shown 0.3).
    EXPECT_EQ(SystemPressureRow(insight)->Text, "some 1.2/0.8 %、full 0.1/0.3 %（10秒/60秒）");

    TrendEstimate trend;
    trend.BytesPerMinute = -123.46 * MiB;
    trend.SecondsToExhaustion = 749;
    // -123.46 MiB rounds to -123.5, keeping its minus sign.
    EXPECT_EQ(TrendRow(trend)->Text, "-123.5 MiB/分");
    EXPECT_EQ(ExhaustionRow(trend)->Text, "約 12 分で尽きる見込み");
    trend.SecondsToExhaustion = 20;
    EXPECT_EQ(ExhaustionRow(trend)->Text, "1 分以内に尽きる見込み");
}

TEST(WatchTexts, TheNotificationSaysWhichCauseWithTheFigures)
{
    MemoryReading memory;
    // 799 MiB of 8192 MiB. The body shows 9.7 %, not the 9.8 that rounding 9.753 to nearest would
    // give.
    memory.Mem = MemoryStatus{.AvailPhys = 799 * MiB, .TotalPhys = 8 * GiB}; // 9.75 %
    const TWarnSet set;
    InsightReading insight;

    // The pressure figure (3.0 here) does not show when only low memory is flagged.
    const NotificationText low = WarningNotification({.LowMemory = true, .HighPressure = false}, memory, insight, 3.0,
                                                     set);
    EXPECT_EQ(low.Summary, "メモリが残りわずかです");
    EXPECT_EQ(low.Body, "空き 799.0 MiB ／ 8.0 GiB（9.7 %、しきい値 10 %）");

    // 23.46 is shown as 23.5 in the pressure body.
    const NotificationText pressure = WarningNotification({.LowMemory = false, .HighPressure = true}, memory, insight,
                                                          23.46, set);
    EXPECT_EQ(pressure.Summary, "メモリ圧迫が続いています");
    EXPECT_EQ(pressure.Body, "full 圧迫 23.5 %（10秒平均、しきい値 10 %）");

    memory.GroupLimited = true;
    insight.GroupPath = "/app.slice/x.scope";
    // With both causes, the summary is the low-memory one. The body gives the memory line first,
    // then the pressure line after a newline. The memory line is prefixed with the group path
    // because GroupLimited is set.
    const NotificationText both = WarningNotification({.LowMemory = true, .HighPressure = true}, memory, insight, 12.0,
                                                      set);
    EXPECT_EQ(both.Summary, "メモリが残りわずかです");
    EXPECT_EQ(both.Body, "グループ /app.slice/x.scope の空き 799.0 MiB ／ 8.0 GiB（9.7 %、しきい値 10 %）\n"
                         "full 圧迫 12.0 %（10秒平均、しきい値 10 %）");
}

} // namespace
