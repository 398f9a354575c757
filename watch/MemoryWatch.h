// SPDX-License-Identifier: MIT
#pragma once

#include "platform/InsightSource.h"
#include "platform/MemorySource.h"
#include "watch/MemoryHistory.h"
#include "watch/TWarnSet.h"
#include "watch/TrendEstimate.h"
#include "watch/WarningRule.h"
#include "watch/WatchTexts.h"

#include <cstdint>
#include <optional>
#include <vector>

// Everything the program keeps of its readings beyond the two bars: the
// hour's history, the trend, the warning's rule and the card's texts. It
// holds the history inline (tens of KiB): keep one, on the heap.
class MemoryWatch {
public:
    void SetWarnSet(const TWarnSet& set);
    const TWarnSet& WarnSet() const { return rule_.WarnSet(); }

    // One reading taken at nowMs (a steady clock): recorded, the trend
    // updated and the warning's rule asked. Returns the notification's texts
    // when one is due now.
    std::optional<NotificationText> Take(int64_t nowMs, const MemoryReading& memory, const InsightReading& insight);

    const MemoryHistory& History() const { return history_; }
    // The trend as of the last reading.
    const std::optional<TrendEstimate>& Trend() const { return trend_; }
    bool HasReading() const { return hasReading_; }
    const MemoryReading& LastMemory() const { return memory_; }
    const InsightReading& LastInsight() const { return insight_; }
    // The card's rows for the last reading; empty before the first.
    std::vector<WatchRow> CardRows() const;

    // The pressure the rule goes by: the group's "full" avg10 where the
    // program's group has one, else the system's; empty without either.
    static std::optional<double> RulePressure(const InsightReading& insight);
    static HistorySample SampleOf(int64_t nowMs, const MemoryReading& memory);

private:
    MemoryHistory history_;
    WarningRule rule_;
    std::optional<TrendEstimate> trend_;
    bool hasReading_ = false;
    MemoryReading memory_;
    InsightReading insight_;
};
