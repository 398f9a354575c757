// SPDX-License-Identifier: MIT
// The memory pressure parser on arbitrary bytes: no crash, no overflow (the
// sanitizers stop on either), and every average a percentage: the card draws
// them as such and the warning compares them with its threshold.
#include "platform/PressureParser.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

bool IsPercent(double value)
{
    return value >= 0 && value <= 100; // false for NaN too
}

bool InRange(const PressureAverages& line)
{
    return IsPercent(line.Avg10) && IsPercent(line.Avg60) && IsPercent(line.Avg300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<PressureFigures> figures = ParsePressure(bytes);
    if (figures && (!InRange(figures->Some) || !InRange(figures->Full)))
        std::abort();
    return 0;
}
