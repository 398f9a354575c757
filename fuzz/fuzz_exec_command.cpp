// SPDX-License-Identifier: MIT
// The Exec value of a desktop entry, which any installed program writes, on
// arbitrary bytes: no crash, no overflow (the sanitizers stop on either), and
// a usable command always opens the page with a program to run.
#include "platform/ExecCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::string>> words = SplitExecValue(UnescapeDesktopValue(value));
    if (!words)
        return 0;
    if (words->empty())
        std::abort();
    const std::string url = "file:///p#a";
    const std::optional<std::vector<std::string>> line = ExpandExecCommand({*words, "n", "i", "/e"}, url, "/p");
    if (!line)
        return 0;
    const bool pageGiven = std::any_of(line->begin(), line->end(), [&](const std::string& word) {
        return word.find(url) != std::string::npos || word.find("/p") != std::string::npos;
    });
    if (line->empty() || !pageGiven)
        std::abort();
    return 0;
}
