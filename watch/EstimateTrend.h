// SPDX-License-Identifier: MIT
#pragma once

#include "watch/MemoryHistory.h"
#include "watch/TrendEstimate.h"

#include <cstdint>
#include <optional>

// The window the trend looks back over, and what it needs to say anything.
inline constexpr int64_t kTrendWindowMs = 120'000;
inline constexpr int kTrendMinSamples = 4;
inline constexpr int64_t kTrendMinSpanMs = 60'000; // the samples must cover half the window
inline constexpr int64_t kTrendMaxAgeMs = 30'000;  // and the newest be this recent
// A fall is steady when the fitted line explains most of the movement
// (coefficient of determination at least this) and it is not negligible.
inline constexpr double kSteadyMinFit = 0.8;
inline constexpr double kSteadyMinBytesPerMinute = 1024.0 * 1024.0;

// The least-squares slope of free memory over the samples of the last two
// minutes before nowMs; empty with fewer than kTrendMinSamples samples, a
// span under kTrendMinSpanMs or a newest sample older than kTrendMaxAgeMs.
// SecondsToExhaustion is set only for a steady fall: the newest free memory
// divided by the fall per second.
std::optional<TrendEstimate> EstimateTrend(const MemoryHistory& history, int64_t nowMs);
