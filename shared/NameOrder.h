// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The order in which file and folder names are shown: ASCII letters without
// regard to case (B.txt between a.txt and c.txt), and names that differ only
// in the case of their ASCII letters by their bytes (B.txt before b.txt), so
// that the order is total and the same whatever the locale. Numbers inside
// names are compared character by character (zeta10 before zeta9).
bool NameLess(std::string_view a, std::string_view b);
