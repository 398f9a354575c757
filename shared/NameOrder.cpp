// SPDX-License-Identifier: MIT
#include "shared/NameOrder.h"

#include "shared/AsciiCase.h"

#include <algorithm>

namespace {

unsigned char Folded(char c)
{
    return AsciiLower(static_cast<unsigned char>(c));
}

} // namespace

bool NameLess(std::string_view a, std::string_view b)
{
    const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Folded(x) == Folded(y); });
    if (ai != a.end() && bi != b.end())
        return Folded(*ai) < Folded(*bi);
    if (ai != a.end() || bi != b.end())
        return bi != b.end(); // the shorter one, a prefix of the other, first
    // Equal but for case: by bytes, as unsigned values.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}
