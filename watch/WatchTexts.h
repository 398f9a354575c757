// SPDX-License-Identifier: MIT
#pragma once

#include "platform/InsightSource.h"
#include "platform/MemorySource.h"
#include "watch/TrendEstimate.h"
#include "watch/WarningRule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The card's and the notification's Japanese texts, UTF-8. A part this
// machine does not have gives no row.

struct WatchRow {
    std::string Caption;
    std::string Text;

    bool operator==(const WatchRow&) const = default;
};

struct NotificationText {
    std::string Summary;
    std::string Body;

    bool operator==(const NotificationText&) const = default;
};

// A byte count in the largest binary unit that keeps it at 1 or more, one
// decimal, rounded half up: "512 B", "1.5 KiB", "12.3 GiB".
std::string FormatBytes(uint64_t bytes);
// A signed rate in MiB per minute, sign always shown: "-12.3 MiB/分".
std::string FormatMiBPerMinute(double bytesPerMinute);
// A time ahead, roughly: "1 分以内", "約 12 分", "約 3 時間", "約 2 日".
std::string FormatTimeAhead(int64_t seconds);

// "空き 12.3 GiB ／ 23.5 GiB"
std::optional<WatchRow> MemoryRow(const MemoryReading& memory);
std::optional<WatchRow> SwapRow(const MemoryReading& memory); // none without swap
// What "free" means: available memory, or the room under the group's limit.
std::optional<WatchRow> FreeMeaningRow(const MemoryReading& memory, const InsightReading& insight);
std::optional<WatchRow> ZramRow(const InsightReading& insight);
std::optional<WatchRow> ZswapRow(const MemoryReading& memory);
std::optional<WatchRow> SystemPressureRow(const InsightReading& insight);
std::optional<WatchRow> GroupPressureRow(const InsightReading& insight);
std::optional<WatchRow> TrendRow(const std::optional<TrendEstimate>& trend);
std::optional<WatchRow> ExhaustionRow(const std::optional<TrendEstimate>& trend);

// All the card's rows, in the order shown.
std::vector<WatchRow> CardRows(const MemoryReading& memory, const InsightReading& insight,
                               const std::optional<TrendEstimate>& trend);

// The warning's notification: what fired and the figures behind it.
// fullAvg10 is the pressure the rule saw.
NotificationText WarningNotification(const WarnCause& cause, const MemoryReading& memory, const InsightReading& insight,
                                     std::optional<double> fullAvg10, const TWarnSet& set);
