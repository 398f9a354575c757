// SPDX-License-Identifier: MIT
#include "platform/PressureParser.h"

#include "platform/KernelText.h"

#include <algorithm>
#include <iterator>

namespace {

// The kernel writes the averages as "%lu.%02lu". More digits are taken, but
// not so many that the figure stops being a percentage of time.
std::optional<double> ParsePercent(std::string_view text)
{
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // This rejects a whole part over three digits, a fraction over six digits, and a dot with
    // nothing after it, such as "5.". Without a dot the fraction stays empty, so "7" parses as 7.
    if (whole.size() > 3 || fraction.size() > 6 || (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    const std::optional<uint64_t> wholeValue = ParseDecimal(whole);
    if (!wholeValue)
        return std::nullopt;
    double value = static_cast<double>(*wholeValue);
    if (!fraction.empty()) {
        const std::optional<uint64_t> fractionValue = ParseDecimal(fraction);
        if (!fractionValue)
            return std::nullopt;
        // For example, "0.12" has the fraction "12" of two digits, so scale becomes 100 and the
        // value is 0 + 12/100 = 0.12.
        double scale = 1;
        for (size_t i = 0; i < fraction.size(); ++i)
            scale *= 10;
        value += static_cast<double>(*fractionValue) / scale;
    }
    // Three whole digits allow up to 999.999999, so anything from 100 up is held to 100.
    return std::min(value, 100.0);
}

// The fields after "some" or "full"; empty unless avg10, avg60, avg300 and
// total are each there once and well formed.
std::optional<PressureAverages> ParseAverages(std::string_view line)
{
    PressureAverages averages;
    // The seen slots are 0 for avg10, 1 for avg60, 2 for avg300 and 3 for total. A name seen twice
    // fails the whole line, and unknown names are skipped.
    bool seen[4] = {};
    while (true) {
        std::string_view field = TakeField(line);
        if (field.empty())
            break;
        const std::string_view name = TakeUntil(field, '=');
        int index = -1;
        double* target = nullptr;
        if (name == "avg10") {
            index = 0;
            target = &averages.Avg10;
        } else if (name == "avg60") {
            index = 1;
            target = &averages.Avg60;
        } else if (name == "avg300") {
            index = 2;
            target = &averages.Avg300;
        } else if (name == "total") {
            index = 3;
        } else {
            continue;
        }
        if (seen[index])
            return std::nullopt;
        seen[index] = true;
        // Total has no target, so it is only checked to be a decimal and is then dropped.
        if (target) {
            const std::optional<double> percent = ParsePercent(field);
            if (!percent)
                return std::nullopt;
            *target = *percent;
        } else if (!ParseDecimal(field)) {
            return std::nullopt;
        }
    }
    if (!std::all_of(std::begin(seen), std::end(seen), [](bool s) { return s; }))
        return std::nullopt;
    return averages;
}

} // namespace

std::optional<PressureFigures> ParsePressure(std::string_view text)
{
    std::optional<PressureAverages> some;
    std::optional<PressureAverages> full;
    bool seenSome = false;
    bool seenFull = false;
    while (!text.empty()) {
        std::string_view line = TakeUntil(text, '\n');
        const std::string_view kind = TakeField(line);
        // Only the first line of each kind is parsed. If that line fails, its result stays empty,
        // and a later line of the same kind cannot replace it.
        if (kind == "some" && !seenSome) {
            seenSome = true;
            some = ParseAverages(line);
        } else if (kind == "full" && !seenFull) {
            seenFull = true;
            full = ParseAverages(line);
        }
    }
    if (!some || !full)
        return std::nullopt;
    return PressureFigures{*some, *full};
}
