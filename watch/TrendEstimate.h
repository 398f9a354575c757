// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

// How free memory moved over the last two minutes: its slope and, when it
// falls steadily, when it would reach zero at that pace.
struct TrendEstimate {
    double BytesPerMinute = 0;                  // negative when memory falls
    std::optional<int64_t> SecondsToExhaustion; // only for a steady fall
};
