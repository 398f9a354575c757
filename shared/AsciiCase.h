// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <string>
#include <string_view>

// Case of the ASCII letters only, the same whatever the locale. Bytes of
// multi-byte UTF-8 characters are all 0x80 or above and pass through, so no
// character is ever split or changed. The character forms take char,
// unsigned char and UTF-16 units (QChar::unicode()) alike.
template <std::integral Char>
constexpr Char AsciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <std::integral Char>
constexpr Char AsciiUpper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view s);
std::string AsciiUpper(std::string_view s);

// Equal but for the case of ASCII letters.
bool EqualAsciiNoCase(std::string_view a, std::string_view b);
