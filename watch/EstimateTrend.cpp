// SPDX-License-Identifier: MIT
#include "watch/EstimateTrend.h"

#include <cmath>

std::optional<TrendEstimate> EstimateTrend(const MemoryHistory& history, int64_t nowMs)
{
    if (history.Empty())
        return std::nullopt;
    const HistorySample& newest = history.Newest();
    if (newest.TimeMs > nowMs || nowMs - newest.TimeMs > kTrendMaxAgeMs)
        return std::nullopt;

    const std::size_t first = history.FirstIndexSince(nowMs - kTrendWindowMs);
    const std::size_t count = history.Size() - first;
    if (count < static_cast<std::size_t>(kTrendMinSamples))
        return std::nullopt;
    const int64_t spanMs = newest.TimeMs - history.At(first).TimeMs;
    if (spanMs < kTrendMinSpanMs)
        return std::nullopt;

    // Minutes before the newest sample against free bytes, both centred on
    // their means before the sums of squares: byte counts near 2^40 squared
    // would otherwise swallow the differences that make the slope.
    double meanX = 0;
    double meanY = 0;
    for (std::size_t i = first; i < history.Size(); ++i) {
        meanX += static_cast<double>(history.At(i).TimeMs - newest.TimeMs) / 60'000.0;
        meanY += static_cast<double>(history.At(i).MemFree);
    }
    meanX /= static_cast<double>(count);
    meanY /= static_cast<double>(count);
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (std::size_t i = first; i < history.Size(); ++i) {
        const double dx = static_cast<double>(history.At(i).TimeMs - newest.TimeMs) / 60'000.0 - meanX;
        const double dy = static_cast<double>(history.At(i).MemFree) - meanY;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    if (sxx <= 0)
        return std::nullopt;

    TrendEstimate trend;
    trend.BytesPerMinute = sxy / sxx;
    // The share of the movement the line explains; a flat series has none to explain.
    const double fit = syy > 0 ? (sxy * sxy) / (sxx * syy) : 0;
    if (trend.BytesPerMinute <= -kSteadyMinBytesPerMinute && fit >= kSteadyMinFit) {
        const double seconds = static_cast<double>(newest.MemFree) / (-trend.BytesPerMinute / 60.0);
        trend.SecondsToExhaustion = static_cast<int64_t>(std::llround(seconds));
    }
    return trend;
}
