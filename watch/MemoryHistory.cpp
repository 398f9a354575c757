// SPDX-License-Identifier: MIT
#include "watch/MemoryHistory.h"

// The hour's history is a fixed cost of the program, counted against its
// memory budget.
static_assert(sizeof(MemoryHistory) <= 128 * 1024, "the history must stay within 128 KiB");

void MemoryHistory::Add(const HistorySample& sample)
{
    if (size_ > 0) {
        const HistorySample& newest = Newest();
        if (sample.TimeMs < newest.TimeMs) {
            Clear();
        } else if (sample.TimeMs - newestSlotStartMs_ < kStepMs) {
            slots_[(first_ + size_ - 1) % kCapacity] = sample;
            return;
        }
    }
    if (size_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --size_;
    }
    slots_[(first_ + size_) % kCapacity] = sample;
    ++size_;
    newestSlotStartMs_ = sample.TimeMs;
}

void MemoryHistory::Clear()
{
    first_ = 0;
    size_ = 0;
    newestSlotStartMs_ = 0;
}

std::size_t MemoryHistory::FirstIndexSince(int64_t sinceMs) const
{
    // Times rise along the ring, so a binary search finds the first one.
    std::size_t low = 0;
    std::size_t high = size_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (At(mid).TimeMs < sinceMs)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void MemoryHistory::SamplesSince(int64_t sinceMs, std::vector<HistorySample>& out) const
{
    out.clear();
    const std::size_t first = FirstIndexSince(sinceMs);
    out.reserve(size_ - first);
    for (std::size_t i = first; i < size_; ++i)
        out.push_back(At(i));
}
