// SPDX-License-Identifier: MIT
#pragma once

#include "watch/TWarnSet.h"

#include <string_view>

class RegStore;
class RegTree;

// The warning's own key, beside the settings key under the program's key, so
// that removing the program's key removes it too. It is not part of the
// export file.
inline constexpr std::string_view kWarnKey = "\\Software\\KORVAL\\Pelorin\\Warning";

// Reads the warning's settings. Each value is read on its own: one that is
// missing or not an integer keeps its default, and the others are still
// read; a flag is on when non-zero; a threshold out of range is brought into
// range. Nothing is created or written.
TWarnSet ReadWarnSet(const RegTree& tree);
TWarnSet ReadWarnSet(const RegStore& store);

// Writes the four values under the warning's key, flags as 0 or 1, leaving
// every other key as it was. False when the store could not be written.
bool SaveWarnSet(RegStore& store, const TWarnSet& set);
