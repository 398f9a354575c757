// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <string>
#include <string_view>

// Case of the ASCII letters only, whatever the locale: bytes of multi-byte
// UTF-8 characters pass through, so no character is split or changed.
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
