// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// One reading as the history keeps it: the time it was taken (milliseconds
// of a steady clock) and the byte counts of the two bars. A machine without
// swap has SwapTotal 0.
struct HistorySample {
    int64_t TimeMs = 0;
    uint64_t MemFree = 0;
    uint64_t MemTotal = 0;
    uint64_t SwapFree = 0;
    uint64_t SwapTotal = 0;

    bool operator==(const HistorySample&) const = default;
};
