// SPDX-License-Identifier: MIT
#include "watch/WarningRule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// 1000 MiB in bytes, so each percentage is a plain byte count: 10 % is 100 MiB.
constexpr uint64_t kTotal = 1000ull << 20;
constexpr std::nullopt_t kNone = std::nullopt;

// One reading: seconds, free memory in percent of the total (negative: a
// reading without figures), full pressure avg10, and what should fire:
// '-' nothing, 'L' low memory, 'P' pressure, 'B' both.
struct Step {
    int64_t Second;
    double FreePercent;
    std::optional<double> Pressure;
    char Fires;
};

struct Case {
    std::string Name;
    std::vector<Step> Steps;
};

// A negative percentage gives an empty MemoryStatus, the reading without figures. Otherwise
// AvailPhys is total times percent over 100; for example, 9.9 % gives 103,809,024 bytes.
MemoryStatus Memory(double freePercent)
{
    if (freePercent < 0)
        return MemoryStatus{};
    return MemoryStatus{.AvailPhys = static_cast<uint64_t>(static_cast<double>(kTotal) * freePercent / 100.0),
                        .TotalPhys = kTotal};
}

// Turns the cause Take returns into the letter the table expects.
char Code(const std::optional<WarnCause>& cause)
{
    if (!cause)
        return '-';
    if (cause->LowMemory && cause->HighPressure)
        return 'B';
    return cause->LowMemory ? 'L' : 'P';
}

void Feed(WarningRule& rule, const Case& c)
{
    for (const Step& step : c.Steps) {
        // Take gets the time in milliseconds, hence Second * 1000; the same second may come twice
        // or go backwards.
        const std::optional<WarnCause> cause = rule.Take(step.Second * 1000, Memory(step.FreePercent), step.Pressure);
        EXPECT_EQ(Code(cause), step.Fires) << c.Name << " at " << step.Second << " s";
    }
}

// Default thresholds throughout: 10 % free, 10 % pressure, re-armed by a
// minute at 15 % free or more.
TEST(WarningRule, HysteresisOnATableOfSeries)
{
    // The rows show that firing needs strictly below the free threshold or strictly above the
    // pressure one, that exactly 10 fires nothing, and that re-arming needs 60 unbroken seconds at
    // 15 % free or more with pressure known to be at or below its threshold, or unknown. In the
    // clock row, going back to 50 s starts the calm again, so 110 s is a full minute and 111 s
    // fires.
    const std::vector<Case> cases = {
        {"fires once and stays quiet while low",
         {{0, 50, kNone, '-'}, {10, 9, kNone, 'L'}, {20, 5, kNone, '-'}, {30, 1, kNone, '-'}, {40, 9.9, kNone, '-'}}},
        {"exactly at the thresholds is not below or above", {{0, 10, 10.0, '-'}, {10, 10, 10.0, '-'}}},
        {"starts low: fires at the first reading", {{0, 3, kNone, 'L'}, {1, 3, kNone, '-'}}},
        {"re-arms only after a whole minute at threshold + 5",
         {{0, 5, kNone, 'L'},
          {10, 15, kNone, '-'},
          {69, 15, kNone, '-'},
          {69, 5, kNone, '-'}, // 59 s calm were not enough
          {70, 16, kNone, '-'},
          {129, 16, kNone, '-'},
          {130, 16, kNone, '-'}, // a minute since 70: armed
          {131, 8, kNone, 'L'},
          {132, 8, kNone, '-'}}},
        {"above the threshold but within the margin never re-arms",
         {{0, 5, kNone, 'L'},
          {10, 14.9, kNone, '-'},
          {200, 14.9, kNone, '-'},
          {400, 14.9, kNone, '-'},
          {401, 5, kNone, '-'}}},
        {"a dip during the minute starts it again",
         {{0, 5, kNone, 'L'},
          {10, 20, kNone, '-'},
          {40, 12, kNone, '-'}, // dip below 15 %
          {50, 20, kNone, '-'},
          {100, 20, kNone, '-'},
          {101, 5, kNone, '-'}, // only 51 s since the dip ended
          {110, 20, kNone, '-'},
          {170, 20, kNone, '-'},
          {171, 5, kNone, 'L'}}},
        {"a reading without figures breaks the minute",
         {{0, 5, kNone, 'L'}, {10, 20, kNone, '-'}, {40, -1, kNone, '-'}, {70, 20, kNone, '-'}, {71, 5, kNone, '-'}}},
        {"pressure fires and re-arms once it has stayed low with memory",
         {{0, 50, 2.0, '-'},
          {10, 50, 12.5, 'P'},
          {20, 50, 40.0, '-'},
          {30, 50, 5.0, '-'},
          {90, 50, 5.0, '-'},
          {91, 50, 11.0, 'P'}}},
        {"high pressure keeps it from re-arming though memory is fine",
         {{0, 5, kNone, 'L'}, {10, 50, 20.0, '-'}, {200, 50, 20.0, '-'}, {201, 5, 20.0, '-'}}},
        {"pressure unknown does not stop the re-arming",
         {{0, 5, 20.0, 'B'}, {10, 50, kNone, '-'}, {70, 50, kNone, '-'}, {71, 50, 30.0, 'P'}}},
        {"a clock going back restarts the minute",
         {{100, 5, kNone, 'L'},
          {110, 20, kNone, '-'},
          {50, 20, kNone, '-'},
          {109, 20, kNone, '-'},
          {110, 20, kNone, '-'},
          {111, 5, kNone, 'L'}}},
    };
    for (const Case& c : cases) {
        // A fresh rule for each series, so every series starts armed.
        WarningRule rule;
        Feed(rule, c);
    }
}

TEST(WarningRule, TheSetThresholdsDecide)
{
    WarningRule rule;
    TWarnSet set;
    // With a free threshold of 30 the re-arm level becomes 35. A minute at 34 does not re-arm, a
    // minute at 35 from 64 s does, and pressure 51 over 50 then fires.
    set.FreeThreshold = 30;
    set.PressureThreshold = 50;
    rule.SetWarnSet(set);
    Feed(rule, {"thirty percent",
                {{0, 31, 45.0, '-'},
                 {1, 29, 45.0, 'L'},
                 {2, 34, kNone, '-'},
                 {62, 34, kNone, '-'},
                 {63, 29, kNone, '-'},
                 {64, 35, kNone, '-'},
                 {124, 35, kNone, '-'},
                 {125, 50, 51.0, 'P'}}});
}

TEST(WarningRule, OffNeverFiresAndComesBackArmed)
{
    WarningRule rule;
    TWarnSet off;
    off.Warning = false;
    // While switched off the rule never fires and stays armed, even at 1 % free and pressure 90.
    rule.SetWarnSet(off);
    Feed(rule, {"off", {{0, 1, 90.0, '-'}, {1, 1, 90.0, '-'}}});
    EXPECT_TRUE(rule.Armed());

    rule.SetWarnSet(TWarnSet{});
    Feed(rule, {"on while low", {{2, 1, kNone, 'L'}, {3, 1, kNone, '-'}}});
    EXPECT_FALSE(rule.Armed());
    // Switching off and on again after a firing brings the rule back armed, so it fires at once
    // while memory is still low.
    rule.SetWarnSet(off);
    Feed(rule, {"off again", {{4, 1, kNone, '-'}}});
    rule.SetWarnSet(TWarnSet{});
    Feed(rule, {"on again", {{5, 1, kNone, 'L'}}});
}

} // namespace
