// SPDX-License-Identifier: MIT
#include "watch/EstimateTrend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr int64_t kNow = 10'000'000;

// A series: free memory in MiB at a time in seconds before now (0 = now),
// sampled every stepSeconds from firstSecond to lastSecond before now.
struct Series {
    int64_t FirstSecond; // before now, e.g. 120
    int64_t LastSecond;  // before now, e.g. 0
    int64_t StepSeconds;
    std::function<double(int64_t secondsBefore, int64_t index)> FreeMiB;
    // Readings strictly between these (seconds before now) are missing.
    int64_t GapFrom;
    int64_t GapTo;
};

Series Every(int64_t first, int64_t last, int64_t step, std::function<double(int64_t, int64_t)> freeMiB)
{
    return Series{first, last, step, std::move(freeMiB), 0, 0};
}

std::unique_ptr<MemoryHistory> Fill(const Series& series)
{
    auto history = std::make_unique<MemoryHistory>();
    int64_t index = 0;
    for (int64_t s = series.FirstSecond; s >= series.LastSecond; s -= series.StepSeconds, ++index) {
        if (s < series.GapFrom && s > series.GapTo)
            continue;
        HistorySample sample;
        sample.TimeMs = kNow - s * 1000;
        sample.MemFree = static_cast<uint64_t>(series.FreeMiB(s, index) * MiB);
        sample.MemTotal = static_cast<uint64_t>(16'384 * MiB);
        history->Add(sample);
    }
    return history;
}

// A fall of rate MiB per minute that reaches `atNow` MiB now.
std::function<double(int64_t, int64_t)> Line(double atNow, double rate)
{
    return [=](int64_t before, int64_t) { return atNow + rate * static_cast<double>(before) / 60.0; };
}

// Deterministic noise of up to +-60 MiB.
double Noise(int64_t index)
{
    return static_cast<double>((index * 37) % 121) - 60.0;
}

struct Case {
    std::string Name;
    Series Input;
    bool HasTrend;
    double SlopeMiB; // expected MiB per minute, when HasTrend
    double SlopeTolerance;
    std::optional<int64_t> Seconds; // expected time to exhaustion, to within 2 %
};

TEST(EstimateTrend, TableOfSeries)
{
    const Case cases[] = {
        {"flat", Every(120, 0, 2, Line(8000, 0)), true, 0, 0.01, std::nullopt},
        {"steady fall", Every(120, 0, 2, Line(3000, 100)), true, -100, 0.5, 1800},
        {"steady fall, ten-second readings", Every(120, 0, 10, Line(600, 60)), true, -60, 0.5, 600},
        {"noisy fall",
         Every(120, 0, 2,
               [](int64_t before, int64_t i) { return 2000 + 200 * static_cast<double>(before) / 60 + Noise(i); }),
         true, -200, 15, 600},
        {"noise without a fall", Every(120, 0, 2, [](int64_t, int64_t i) { return 8000 + Noise(i); }), true, 0, 40,
         std::nullopt},
        {"rise", Every(120, 0, 2, Line(6000, -150)), true, 150, 0.5, std::nullopt},
        {"one spike down in a flat series",
         Every(120, 0, 2, [](int64_t before, int64_t) { return before == 60 ? 2000.0 : 8000.0; }), true, 0, 5,
         std::nullopt},
        {"one step down is not a steady fall",
         Every(120, 0, 2, [](int64_t before, int64_t) { return before > 60 ? 8000.0 : 6000.0; }), true, -1500, 200,
         std::nullopt},
        {"a fall too slow to matter", Every(120, 0, 2, Line(8000, 0.5)), true, -0.5, 0.01, std::nullopt},
        {"already exhausted", Every(120, 0, 2, Line(0, 100)), true, -100, 0.5, 0},
        {"too few samples", Every(120, 0, 50, Line(3000, 100)), false, 0, 0, std::nullopt},
        {"too short a span", Every(40, 0, 1, Line(3000, 100)), false, 0, 0, std::nullopt},
        {"stale: nothing in the last half minute", Every(120, 40, 2, Line(3000, 100)), false, 0, 0, std::nullopt},
        // Readings missing from the middle leave enough at both ends.
        {"gap in the middle", {120, 0, 2, Line(3000, 100), 90, 30}, true, -100, 0.5, 1800},
        // Only the last two minutes count: a fall before them does not.
        {"fall before the window, flat within",
         Every(600, 0, 2,
               [](int64_t before, int64_t) { return before > 130 ? 8000.0 + static_cast<double>(before) : 8000.0; }),
         true, 0, 0.01, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<MemoryHistory> history = Fill(c.Input);
        const std::optional<TrendEstimate> trend = EstimateTrend(*history, kNow);
        ASSERT_EQ(trend.has_value(), c.HasTrend);
        if (!trend)
            continue;
        EXPECT_NEAR(trend->BytesPerMinute / MiB, c.SlopeMiB, c.SlopeTolerance);
        ASSERT_EQ(trend->SecondsToExhaustion.has_value(), c.Seconds.has_value());
        if (c.Seconds) {
            EXPECT_NEAR(static_cast<double>(*trend->SecondsToExhaustion), static_cast<double>(*c.Seconds),
                        static_cast<double>(*c.Seconds) * 0.02 + 1);
        }
    }
}

TEST(EstimateTrend, NothingFromAnEmptyHistoryOrFromReadingsAfterNow)
{
    MemoryHistory empty;
    EXPECT_FALSE(EstimateTrend(empty, kNow));
    const std::unique_ptr<MemoryHistory> history = Fill(Every(120, 0, 2, Line(3000, 100)));
    EXPECT_FALSE(EstimateTrend(*history, kNow - 10'000));
}

// Large machines: free memory near a tebibyte still gives the exact slope.
TEST(EstimateTrend, ExactSlopeOnTerabyteFigures)
{
    const std::unique_ptr<MemoryHistory> history = Fill(Every(120, 0, 2, Line(1'000'000, 10)));
    const std::optional<TrendEstimate> trend = EstimateTrend(*history, kNow);
    ASSERT_TRUE(trend);
    EXPECT_NEAR(trend->BytesPerMinute / MiB, -10, 0.01);
    ASSERT_TRUE(trend->SecondsToExhaustion);
    EXPECT_NEAR(static_cast<double>(*trend->SecondsToExhaustion), 6'000'000.0, 60'000.0);
}

} // namespace
