// SPDX-License-Identifier: MIT
#pragma once

#include "watch/HistorySample.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The readings of about the last hour in a fixed ring: no allocation after
// construction and a size known at compile time. Readings closer together
// than one step share a slot (the newest figures win), so a fast refresh
// does not shorten the hour; each slot is at most one step wide, which keeps
// at least one sample per 10 s.
class MemoryHistory {
public:
    static constexpr int64_t kStepMs = 2'000;
    static constexpr int64_t kSpanMs = 3'600'000;
    // One slot more than the hour's steps: the newest slot is still filling,
    // and the oldest one's newest reading may lie up to a step after its start.
    static constexpr std::size_t kCapacity = static_cast<std::size_t>(kSpanMs / kStepMs) + 2;

    // Times are of a steady clock, so they only go forward. A sample earlier
    // than the newest one means the clock was replaced: the history starts
    // again from it rather than holding readings out of order. A sample at
    // the newest one's time replaces it.
    void Add(const HistorySample& sample);
    void Clear();

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // i = 0 is the oldest kept sample; i < Size().
    const HistorySample& At(std::size_t i) const { return slots_[(first_ + i) % kCapacity]; }
    const HistorySample& Newest() const { return At(size_ - 1); }

    // Index of the first sample at or after sinceMs (Size() when none).
    std::size_t FirstIndexSince(int64_t sinceMs) const;
    // The samples at or after sinceMs, oldest first, into out (cleared
    // first; its capacity is reused, so a caller that keeps out allocates
    // only the first time).
    void SamplesSince(int64_t sinceMs, std::vector<HistorySample>& out) const;
    // Calls visit(const HistorySample&) on those samples, oldest first.
    template <typename Visit>
    void ForEachSince(int64_t sinceMs, Visit&& visit) const
    {
        for (std::size_t i = FirstIndexSince(sinceMs); i < size_; ++i)
            visit(At(i));
    }

private:
    std::array<HistorySample, kCapacity> slots_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    int64_t newestSlotStartMs_ = 0; // time of the first sample the newest slot took
};
