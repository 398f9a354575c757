// SPDX-License-Identifier: MIT
#include "watch/MemoryWatch.h"

#include "watch/EstimateTrend.h"

#include <algorithm>

void MemoryWatch::SetWarnSet(const TWarnSet& set)
{
    rule_.SetWarnSet(set);
}

// The group's figure wins even when the system's is also present; Take hands this same value to
// both the rule and the notification, so the text shows the figure that fired.
std::optional<double> MemoryWatch::RulePressure(const InsightReading& insight)
{
    if (insight.GroupPressure)
        return insight.GroupPressure->Full.Avg10;
    if (insight.SystemPressure)
        return insight.SystemPressure->Full.Avg10;
    return std::nullopt;
}

HistorySample MemoryWatch::SampleOf(int64_t nowMs, const MemoryReading& memory)
{
    HistorySample sample;
    sample.TimeMs = nowMs;
    sample.MemFree = memory.Mem.AvailPhys;
    sample.MemTotal = memory.Mem.TotalPhys;
    if (memory.Swap) {
        sample.SwapTotal = memory.Swap->Total;
        // InUse is clamped to Total, so a reading with more in use than exists gives 0 free
        // instead of wrapping the unsigned subtraction; without swap both fields stay 0.
        sample.SwapFree = memory.Swap->Total - std::min(memory.Swap->InUse, memory.Swap->Total);
    }
    return sample;
}

std::optional<NotificationText> MemoryWatch::Take(int64_t nowMs, const MemoryReading& memory,
                                                  const InsightReading& insight)
{
    // Recording before estimating makes this reading, stamped nowMs, the newest sample in the
    // window, so the trend's age check sees it as current.
    history_.Add(SampleOf(nowMs, memory));
    trend_ = EstimateTrend(history_, nowMs);
    memory_ = memory;
    insight_ = insight;
    hasReading_ = true;

    const std::optional<double> pressure = RulePressure(insight);
    const std::optional<WarnCause> cause = rule_.Take(nowMs, memory.Mem, pressure);
    if (!cause)
        return std::nullopt;
    return WarningNotification(*cause, memory, insight, pressure, rule_.WarnSet());
}

std::vector<WatchRow> MemoryWatch::CardRows() const
{
    if (!hasReading_)
        return {};
    return ::CardRows(memory_, insight_, trend_);
}
