// SPDX-License-Identifier: MIT
#include "platform/SwapsParser.h"

#include "platform/KernelText.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The kernel numbers zram devices far below this; a larger figure is not one
// of its names.
constexpr uint64_t kMaxZramNumber = 1u << 20;

// N of "/dev/zramN", without leading zeros: "/dev/zram01" must not stand for
// zram1, whose figures would then be read for a device that is not it.
std::optional<unsigned> ZramNumber(std::string_view name)
{
    constexpr std::string_view prefix = "/dev/zram";
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    const std::optional<uint64_t> number = ParseDecimal(digits);
    if (!number || *number >= kMaxZramNumber)
        return std::nullopt;
    return static_cast<unsigned>(*number);
}

} // namespace

void ParseZramSwaps(std::string_view text, std::vector<unsigned>& devices)
{
    devices.clear();
    while (!text.empty() && devices.size() < kMaxZramSwaps) {
        std::string_view line = TakeUntil(text, '\n');
        const std::optional<unsigned> number = ZramNumber(TakeField(line));
        // A swap file that happens to be called so is no device.
        if (!number || TakeField(line) != "partition")
            continue;
        if (std::find(devices.begin(), devices.end(), *number) == devices.end())
            devices.push_back(*number);
    }
}
