// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MemorySource.h"
#include "watch/TWarnSet.h"

#include <cstdint>
#include <optional>

// Why the warning fires; both can hold at once.
struct WarnCause {
    bool LowMemory = false;    // free memory below the free threshold
    bool HighPressure = false; // "full" pressure avg10 above the pressure threshold

    bool operator==(const WarnCause&) const = default;
};

// How long and how far above the threshold free memory must stay before the
// warning may fire again.
inline constexpr int64_t kRearmCalmMs = 60'000;
inline constexpr int32_t kRearmMarginPoints = 5;

// The low-memory warning's rule. It fires once when a cause appears and
// then stays quiet until free memory has stayed kRearmMarginPoints above
// the free threshold, with pressure below its threshold, for kRearmCalmMs
// without a break. With the warning off it never fires and is armed again.
class WarningRule {
public:
    void SetWarnSet(const TWarnSet& set) { set_ = set; }
    const TWarnSet& WarnSet() const { return set_; }

    // One reading: free memory is mem.AvailPhys of mem.TotalPhys (a group's
    // room under its limit where one applies); fullAvg10 is the "full"
    // pressure over 10 s in percent, empty when unknown. Returns the cause
    // when a notification is due now.
    std::optional<WarnCause> Take(int64_t nowMs, const MemoryStatus& mem, std::optional<double> fullAvg10);

    bool Armed() const { return armed_; }

private:
    TWarnSet set_;
    bool armed_ = true;
    std::optional<int64_t> calmSinceMs_;
};
