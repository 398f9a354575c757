// SPDX-License-Identifier: MIT
#pragma once

#include "platform/InsightSource.h"

#include <optional>
#include <string_view>

// One zram device's /sys/block/zramN/mm_stat, one line of figures:
//   orig_data_size compr_data_size mem_used_total mem_limit mem_used_max ...
// The first three, in bytes, become Stored, Compressed and RamUsed, with
// Devices 1; the columns after them (their number grows with the kernel) are
// passed over. Empty when any of the three is missing or malformed. Never
// throws.
std::optional<ZramFigures> ParseMmStat(std::string_view text);
