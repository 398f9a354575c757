// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The small pieces every reader of the kernel's text files needs. All work on
// views and never allocate or throw.

// Splits text at the first sep: returns the part before it and moves text
// past it (to empty when there is no sep).
std::string_view TakeUntil(std::string_view& text, char sep);

// The next field of a line whose fields are set apart by blanks or tabs (any
// number of them), moving line past it; empty at the end of the line.
std::string_view TakeField(std::string_view& line);

// Plain decimal digits, nothing else; empty when there are none or the
// figure does not fit 64 bits.
std::optional<uint64_t> ParseDecimal(std::string_view digits);
