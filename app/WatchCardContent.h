// SPDX-License-Identifier: MIT
#pragma once

#include "components/CardContent.h"

#include <cstdint>

class MemoryWatch;

// How many seconds of the history the card's graph shows.
inline constexpr int kCardSpanSeconds = 600;

// The card as of nowMs (the watch's steady clock): free memory and free swap
// over the last ten minutes with the memory total as the limit, then the
// watch's rows.
CardContent WatchCardContent(const MemoryWatch& watch, int64_t nowMs);
