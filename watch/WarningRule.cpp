// SPDX-License-Identifier: MIT
#include "watch/WarningRule.h"

namespace {

// Free memory in percent of the total; empty when the reading has no total.
std::optional<double> FreePercent(const MemoryStatus& mem)
{
    if (mem.TotalPhys == 0)
        return std::nullopt;
    return 100.0 * static_cast<double>(mem.AvailPhys) / static_cast<double>(mem.TotalPhys);
}

} // namespace

std::optional<WarnCause> WarningRule::Take(int64_t nowMs, const MemoryStatus& mem, std::optional<double> fullAvg10)
{
    if (!set_.Warning) {
        armed_ = true;
        calmSinceMs_.reset();
        return std::nullopt;
    }
    const std::optional<double> freePercent = FreePercent(mem);
    WarnCause cause;
    cause.LowMemory = freePercent && *freePercent < set_.FreeThreshold;
    cause.HighPressure = fullAvg10 && *fullAvg10 > set_.PressureThreshold;

    if (armed_) {
        if (!cause.LowMemory && !cause.HighPressure)
            return std::nullopt;
        armed_ = false;
        calmSinceMs_.reset();
        return cause;
    }

    // A reading without a total says nothing about calm, so it breaks the minute too.
    const bool calm = freePercent && *freePercent >= set_.FreeThreshold + kRearmMarginPoints && !cause.HighPressure;
    if (!calm || (calmSinceMs_ && nowMs < *calmSinceMs_)) {
        calmSinceMs_.reset();
        if (!calm)
            return std::nullopt;
    }
    if (!calmSinceMs_)
        calmSinceMs_ = nowMs;
    if (nowMs - *calmSinceMs_ >= kRearmCalmMs) {
        armed_ = true;
        calmSinceMs_.reset();
    }
    return std::nullopt;
}
