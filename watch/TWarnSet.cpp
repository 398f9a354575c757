// SPDX-License-Identifier: MIT
#include "watch/TWarnSet.h"

void BringIntoRange(TWarnSet& set)
{
    // A default-constructed TWarnSet supplies the fallbacks: a stored 0 or 95 becomes 10.
    const TWarnSet defaults;
    if (set.FreeThreshold < kMinThreshold || set.FreeThreshold > kMaxThreshold)
        set.FreeThreshold = defaults.FreeThreshold;
    if (set.PressureThreshold < kMinThreshold || set.PressureThreshold > kMaxThreshold)
        set.PressureThreshold = defaults.PressureThreshold;
}
