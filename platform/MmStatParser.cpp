// SPDX-License-Identifier: MIT
#include "platform/MmStatParser.h"

#include "platform/KernelText.h"

#include <cstdint>
#include <initializer_list>

// Takes only the first line, and from it the first three blank-separated fields in order, into
// Stored, Compressed and RamUsed. It gives up at the first missing or non-decimal field. Devices
// is set to 1.
std::optional<ZramFigures> ParseMmStat(std::string_view text)
{
    std::string_view line = TakeUntil(text, '\n');
    ZramFigures figures;
    for (uint64_t* target : {&figures.Stored, &figures.Compressed, &figures.RamUsed}) {
        const std::optional<uint64_t> value = ParseDecimal(TakeField(line));
        if (!value)
            return std::nullopt;
        *target = *value;
    }
    figures.Devices = 1;
    return figures;
}
