// SPDX-License-Identifier: MIT
#pragma once

#include "shared/PlainStringList.h"
#include "shared/SortedStringList.h"
#include "shared/StringList.h"

#include <string>

// Adds to list the regular files (links to them too) that match patterns, a
// comma-separated list of paths whose last part may hold "*" and "?"; each
// name keeps its pattern's folder part. Empty patterns are skipped; blanks
// belong to the pattern. With subFolders the folders below are searched too,
// depth first, skipping dot folders and any folder the same pattern has
// visited, so links never lead into a loop. Returns how much Count() grew;
// what cannot be read adds nothing.
int FindFiles(const std::string& patterns, StringList& list, bool subFolders);
