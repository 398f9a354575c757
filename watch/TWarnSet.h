// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The warning's and the card's settings, kept in the store under a key of
// their own and not in the export file. The member initialisers are the
// defaults; everything else that needs a default reads them here.
struct TWarnSet {
    bool Warning = true;            // notify when memory runs low
    int32_t FreeThreshold = 10;     // percent of the total free memory
    int32_t PressureThreshold = 10; // percent "full" pressure over 10 s
    bool Card = true;               // the history card on hover

    bool operator==(const TWarnSet&) const = default;
};

// The thresholds a user can set, in percent.
inline constexpr int32_t kMinThreshold = 1;
inline constexpr int32_t kMaxThreshold = 90;

// A stored threshold out of range falls back to its default.
void BringIntoRange(TWarnSet& set);
