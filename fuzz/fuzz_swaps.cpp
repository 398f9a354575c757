// SPDX-License-Identifier: MIT
// The /proc/swaps reader on arbitrary bytes: no crash, no overflow (the
// sanitizers stop on either), and every device it finds is one the text names
// as /dev/zramN, once, within the kernel's count, since its number is made
// into the path of a file that is then opened.
#include "platform/SwapsParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<unsigned> devices;
    devices.reserve(kMaxZramSwaps);
    const unsigned* const storage = devices.data();
    ParseZramSwaps(bytes, devices);
    if (devices.size() > kMaxZramSwaps || devices.data() != storage)
        std::abort();
    for (size_t i = 0; i < devices.size(); ++i) {
        if (std::count(devices.begin(), devices.end(), devices[i]) != 1)
            std::abort();
        if (bytes.find("/dev/zram" + std::to_string(devices[i])) == std::string_view::npos)
            std::abort();
    }
    return 0;
}
