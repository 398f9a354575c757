// SPDX-License-Identifier: MIT
#include "settings/Figures.h"

#include "settings/Literals.h"
#include "settings/TCustomSet.h"

#include <cinttypes>
#include <cstdio>

namespace {
// A unit outside 0 to kUnitCount - 1, negative included, falls back to the Unit of a
// default-constructed TCustomSet, so UnitDivisor and UnitNameOf always pick the same unit.
int32_t UnitIndex(int32_t unit)
{
    return (unit >= 0 && unit < kUnitCount) ? unit : TCustomSet{}.Unit;
}
} // namespace

int64_t UnitDivisor(int32_t unit)
{
    int64_t d = 1;
    // One multiplication by 1024 per unit step: unit 0 leaves 1, and unit 2 gives 1024 * 1024 =
    // 1048576.
    for (int32_t i = 0; i < UnitIndex(unit); ++i)
        d *= 1024;
    return d;
}

std::string UnitNameOf(int32_t unit)
{
    return std::string(lit::UnitName[static_cast<size_t>(UnitIndex(unit))]);
}

std::string UnitLabel(int32_t unit)
{
    std::string label = "[";
    label += UnitNameOf(unit);
    label += ']';
    return label;
}

int64_t ScaledDifference(uint64_t now, uint64_t previous, int64_t divisor)
{
    // Both figures are far below 2^63, so the signed difference is exact; C++
    // division truncates toward zero.
    const int64_t change = static_cast<int64_t>(now) - static_cast<int64_t>(previous);
    // Example in KB: now 5120 and previous 2048 give a change of 3072, which divided by 1024 gives
    // 3.
    return change / divisor;
}

std::string FormatFigure(uint64_t value)
{
    char buffer[32];
    // PRIu64 gives the right conversion for uint64_t on every platform, and 32 bytes hold the 20
    // digits of the largest value plus the terminator.
    std::snprintf(buffer, sizeof buffer, "%" PRIu64, value);
    return buffer;
}

std::string FormatDifference(int64_t value)
{
    char buffer[32];
    // The "+" flag prints a sign for zero and positive values too, so 0 becomes "+0".
    std::snprintf(buffer, sizeof buffer, "%+" PRId64, value);
    return buffer;
}

std::string TitleWithFigures(const MemoryStatus& mem, int32_t unit)
{
    // Each figure is divided by the same divisor before it is formatted, and the division
    // truncates: 32617000 bytes in KB shows as 31852.
    const uint64_t d = static_cast<uint64_t>(UnitDivisor(unit));
    return FormatFigure(mem.AvailPhys / d) + "／" + FormatFigure(mem.TotalPhys / d) + UnitLabel(unit) + " - "
           + std::string(lit::Title);
}
