// SPDX-License-Identifier: MIT
#include "shared/AsciiCase.h"

#include <algorithm>

std::string AsciiLower(std::string_view s)
{
    // Each byte is copied and then changed in place through the single-character overload, so
    // bytes outside A–Z pass through unchanged.
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

std::string AsciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b)
{
    // The four-iterator form of std::equal returns false when the lengths differ, so "ab" and
    // "ABC" are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
