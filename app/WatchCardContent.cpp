// SPDX-License-Identifier: MIT
#include "app/WatchCardContent.h"

#include "platform/qt/Utf8Text.h"
#include "watch/MemoryWatch.h"

#include <algorithm>

namespace {
// The bars' free colours, darker: lines on the card's light face.
const QColor kMemoryLine(0, 140, 0);
const QColor kSwapLine(0, 90, 200);
} // namespace

// Builds the card from the readings of the last kCardSpanSeconds, with each point's x in seconds
// relative to nowMs, so every x is zero or negative.
CardContent WatchCardContent(const MemoryWatch& watch, int64_t nowMs)
{
    CardContent card;
    card.Title = QStringLiteral("空きメモリの推移 (10 分)");
    card.SpanSeconds = kCardSpanSeconds;
    CardSeries memory{QStringLiteral("メモリ"), kMemoryLine, {}};
    CardSeries swap{QStringLiteral("スワップ"), kSwapLine, {}};
    uint64_t top = 0;
    bool anySwap = false;
    // The span is widened to 64 bits before the multiplication, so the start time is computed
    // without int overflow.
    watch.History().ForEachSince(nowMs - int64_t{kCardSpanSeconds} * 1000, [&](const HistorySample& sample) {
        // A sample taken 30000 ms before nowMs gets x = -30.0.
        const double x = static_cast<double>(sample.TimeMs - nowMs) / 1000.0;
        memory.Points.emplace_back(x, static_cast<double>(sample.MemFree));
        top = std::max(top, sample.MemTotal);
        // Samples with no swap add no swap point, and the swap series goes on the card only if at
        // least one sample had swap.
        if (sample.SwapTotal > 0) {
            anySwap = true;
            swap.Points.emplace_back(x, static_cast<double>(sample.SwapFree));
            top = std::max(top, sample.SwapTotal);
        }
    });
    if (watch.HasReading()) {
        // The limit is the memory's total as of now: a group's limit where
        // one applies, the machine's memory otherwise.
        const uint64_t total = watch.LastMemory().Mem.TotalPhys;
        card.Limit = static_cast<double>(total);
        card.LimitCaption = watch.LastMemory().GroupLimited ? QStringLiteral("上限") : QStringLiteral("総量");
        top = std::max(top, total);
    }
    // The scale's top is the largest total among the memory totals, the swap totals and the
    // current limit, so every line and the limit line fit.
    card.ValueMax = static_cast<double>(top);
    card.Series.push_back(std::move(memory));
    if (anySwap)
        card.Series.push_back(std::move(swap));
    for (const WatchRow& row : watch.CardRows())
        card.Rows.push_back({Utf8ToQString(row.Caption), Utf8ToQString(row.Text)});
    return card;
}
