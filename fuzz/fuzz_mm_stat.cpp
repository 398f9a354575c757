// SPDX-License-Identifier: MIT
// A zram device's mm_stat reader on arbitrary bytes: no crash, no overflow
// (the sanitizers stop on either), and a reading is always of one device.
#include "platform/MmStatParser.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<ZramFigures> figures = ParseMmStat(bytes);
    if (figures && figures->Devices != 1)
        std::abort();
    return 0;
}
