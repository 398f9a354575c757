// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// More swap devices than the kernel allows (MAX_SWAPFILES is below 32).
inline constexpr size_t kMaxZramSwaps = 32;

// The zram devices in use as swap, by number (N of /dev/zramN), from the text
// of /proc/swaps ("Filename Type Size Used Priority" under a heading line):
// block devices named exactly /dev/zramN, in file order, each once, at most
// kMaxZramSwaps. devices is cleared first and, with that capacity reserved,
// never reallocated. Never throws.
void ParseZramSwaps(std::string_view text, std::vector<unsigned>& devices);
