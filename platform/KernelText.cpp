// SPDX-License-Identifier: MIT
#include "platform/KernelText.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// With no sep, find gives npos, so head is the whole text and text becomes empty; for example,
// "a:b" with ':' returns "a" and leaves "b".
std::string_view TakeUntil(std::string_view& text, char sep)
{
    const size_t at = text.find(sep);
    const std::string_view head = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    return head;
}

std::string_view TakeField(std::string_view& line)
{
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    const std::string_view field = line.substr(start, end - start);
    // Only the field is consumed, not the blanks after it, which the next call skips: "  12 kB"
    // gives "12" and leaves " kB".
    line.remove_prefix(end);
    return field;
}

std::optional<uint64_t> ParseDecimal(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests value*10+digit > UINT64_MAX by division, so the check itself cannot wrap.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
