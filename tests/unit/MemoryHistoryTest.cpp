// SPDX-License-Identifier: MIT
#include "watch/MemoryHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// MemTotal is fixed at 1000, so comparing samples tests only time and MemFree.
HistorySample At(int64_t timeMs, uint64_t memFree = 0)
{
    HistorySample sample;
    sample.TimeMs = timeMs;
    sample.MemFree = memFree;
    sample.MemTotal = 1000;
    return sample;
}

// Collects the times from index 0 up; the tests read index 0 as the oldest sample and the last as
// Newest().
std::vector<int64_t> Times(const MemoryHistory& history)
{
    std::vector<int64_t> times;
    for (std::size_t i = 0; i < history.Size(); ++i)
        times.push_back(history.At(i).TimeMs);
    return times;
}

TEST(MemoryHistory, StaysWithinItsMemoryBoundAndStillCoversAnHourAtTenSecondsOrFiner)
{
    EXPECT_LE(sizeof(MemoryHistory), 128u * 1024u);
    EXPECT_LE(MemoryHistory::kStepMs, 10'000);
    // kCapacity slots span kCapacity - 1 steps, and that span must reach at least kSpanMs.
    EXPECT_GE(static_cast<int64_t>(MemoryHistory::kCapacity - 1) * MemoryHistory::kStepMs, MemoryHistory::kSpanMs);
}

// Readings every second for two hours: the ring is full, reaches back an
// hour, and no two neighbours are more than 10 s apart.
TEST(MemoryHistory, AFastRefreshKeepsTheWholeHourWithoutGaps)
{
    // Kept on the heap; the object may be as large as 128 KiB.
    auto history = std::make_unique<MemoryHistory>();
    const int64_t end = 2 * 3'600'000;
    // There are 7201 one-second readings, far more than the ring holds at one slot per step.
    for (int64_t t = 0; t <= end; t += 1'000)
        history->Add(At(t, static_cast<uint64_t>(t)));
    ASSERT_EQ(history->Size(), MemoryHistory::kCapacity);
    // The oldest kept sample is at least an hour before the newest.
    EXPECT_LE(history->At(0).TimeMs, end - MemoryHistory::kSpanMs);
    EXPECT_EQ(history->Newest().TimeMs, end);
    for (std::size_t i = 1; i < history->Size(); ++i) {
        const int64_t gap = history->At(i).TimeMs - history->At(i - 1).TimeMs;
        ASSERT_GT(gap, 0) << i;
        ASSERT_LE(gap, 10'000) << i;
    }
}

TEST(MemoryHistory, ReadingsWithinOneStepShareTheNewestSlotAndTheNewestFiguresWin)
{
    MemoryHistory history;
    history.Add(At(10'000, 1));
    history.Add(At(10'600, 2));
    history.Add(At(11'999, 3));
    ASSERT_EQ(history.Size(), 1u);
    // Three readings within one step merge into a single slot holding the latest time and figures.
    EXPECT_EQ(history.Newest(), At(11'999, 3));
    // The step counts from the slot's first reading, so a steady stream of
    // close readings still opens a new slot every step.
    history.Add(At(12'000, 4));
    // 12'000 is a full step after the slot's first reading at 10'000, though only 1 ms after its
    // latest. These expectations hold only if the step is 2'000 ms.
    EXPECT_EQ(Times(history), (std::vector<int64_t>{11'999, 12'000}));
}

TEST(MemoryHistory, ARepeatedTimeReplacesTheNewestAndAnEarlierOneStartsAgain)
{
    MemoryHistory history;
    history.Add(At(0, 1));
    history.Add(At(5'000, 2));
    history.Add(At(5'000, 3));
    EXPECT_EQ(history.Size(), 2u);
    EXPECT_EQ(history.Newest().MemFree, 3u);

    // A time earlier than the newest discards the whole history, leaving just this sample.
    history.Add(At(1'000, 9));
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_EQ(history.Newest(), At(1'000, 9));
    history.Add(At(4'000, 10));
    EXPECT_EQ(Times(history), (std::vector<int64_t>{1'000, 4'000}));
}

TEST(MemoryHistory, SamplesSinceATimeComeOldestFirstAcrossTheRingsWrap)
{
    auto history = std::make_unique<MemoryHistory>();
    // Ten-second readings: more than the ring holds, so it has wrapped.
    const int64_t count = static_cast<int64_t>(MemoryHistory::kCapacity) + 50;
    for (int64_t i = 0; i < count; ++i)
        history->Add(At(i * 10'000, static_cast<uint64_t>(i)));
    const int64_t last = (count - 1) * 10'000;

    struct Case {
        int64_t Since;
        std::size_t Expected;
        int64_t FirstTime;
    };
    // Since last - 25'000 matches readings at last - 20'000, last - 10'000 and last: three. Since
    // 0 returns every kept sample, the oldest being kCapacity - 1 steps back from the last.
    const Case cases[] = {
        {last + 1, 0, 0}, // nothing that new
        {last, 1, last},  // the time itself counts
        {last - 25'000, 3, last - 20'000},
        {0, MemoryHistory::kCapacity, last - static_cast<int64_t>(MemoryHistory::kCapacity - 1) * 10'000},
    };
    std::vector<HistorySample> out;
    for (const Case& c : cases) {
        history->SamplesSince(c.Since, out);
        ASSERT_EQ(out.size(), c.Expected) << c.Since;
        if (!out.empty()) {
            EXPECT_EQ(out.front().TimeMs, c.FirstTime) << c.Since;
        }
        for (std::size_t i = 1; i < out.size(); ++i)
            ASSERT_LT(out[i - 1].TimeMs, out[i].TimeMs);
        std::vector<HistorySample> visited;
        // ForEachSince must visit exactly what SamplesSince copies, in the same order.
        history->ForEachSince(c.Since, [&](const HistorySample& s) { visited.push_back(s); });
        EXPECT_EQ(visited, out) << c.Since;
    }
}

TEST(MemoryHistory, AKeptBufferIsReusedWithoutNewAllocation)
{
    MemoryHistory history;
    for (int64_t t = 0; t < 600'000; t += 2'000)
        history.Add(At(t));
    std::vector<HistorySample> out;
    // First call: 300 samples at 2'000 ms apart fill the buffer.
    history.SamplesSince(0, out);
    const HistorySample* data = out.data();
    const std::size_t capacity = out.capacity();
    history.Add(At(600'000));
    // From 480'000 to 600'000 in 2'000 ms steps is 61 samples, which fits the existing capacity,
    // so no reallocation happens.
    history.SamplesSince(480'000, out);
    EXPECT_EQ(out.data(), data);
    EXPECT_EQ(out.capacity(), capacity);
    EXPECT_EQ(out.size(), 61u);
}

TEST(MemoryHistory, AnEmptyHistoryHasNothingSinceAnyTime)
{
    MemoryHistory history;
    // The buffer starts with a stale sample, showing that SamplesSince clears it rather than
    // appending.
    std::vector<HistorySample> out{At(1)};
    history.SamplesSince(0, out);
    EXPECT_TRUE(out.empty());
    // On an empty history the first index for any time is 0, which equals Size().
    EXPECT_EQ(history.FirstIndexSince(-1), 0u);
    history.Add(At(5));
    // Clear empties a history that held a sample.
    history.Clear();
    EXPECT_TRUE(history.Empty());
}

} // namespace
