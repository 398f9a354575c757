// SPDX-License-Identifier: MIT
#include "watch/WatchTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view kSlash = " ／ ";

// Tenths as "12.3"; built from integers so the locale's decimal mark (which
// Qt sets from the environment) never shows up.
std::string Tenths(int64_t tenths)
{
    const bool negative = tenths < 0;
    // The magnitude is negated in unsigned arithmetic, which stays defined even for the most
    // negative int64_t. The sign is written on its own, so -5 tenths prints as "-0.5"; splitting
    // the signed value into quotient and remainder would give "0.-5".
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
    return text;
}

std::string OneDecimal(double value)
{
    // llround takes halves away from zero, so 2.25 becomes 22.5 tenths, rounds to 23 and prints as
    // "2.3".
    return Tenths(static_cast<int64_t>(std::llround(value * 10)));
}

std::string Percent(double value)
{
    return OneDecimal(value) + " %";
}

std::string PressureText(const PressureFigures& figures)
{
    return "some " + OneDecimal(figures.Some.Avg10) + "/" + OneDecimal(figures.Some.Avg60) + " %、full "
           + OneDecimal(figures.Full.Avg10) + "/" + OneDecimal(figures.Full.Avg60) + " %（10秒/60秒）";
}

std::string FreeOfTotal(uint64_t free, uint64_t total)
{
    return "空き " + FormatBytes(free) + std::string(kSlash) + FormatBytes(total);
}

} // namespace

std::string FormatBytes(uint64_t bytes)
{
    static constexpr std::array<std::string_view, 7> kUnits = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    std::size_t unit = 1;
    // Starting from KiB, the unit climbs while the count still holds at least one of the next
    // unit. For 1,572,864 bytes, a shift by 20 gives 1 but a shift by 30 gives 0, so the unit is
    // MiB and the text is "1.5 MiB".
    while (unit + 1 < kUnits.size() && bytes >> (10 * (unit + 1)) != 0)
        ++unit;
    for (;;) {
        const uint64_t divisor = uint64_t{1} << (10 * unit);
        // Whole units and the rounded tenths apart: bytes * 10 would overflow
        // for the largest counts, the remainder times ten never does.
        const uint64_t tenths = (bytes / divisor) * 10 + ((bytes % divisor) * 10 + divisor / 2) / divisor;
        // 1,048,575 bytes gives 1023 whole KiB plus 10 rounded tenths, 10240 in all, so the loop
        // retries in MiB. EiB has no unit above it and keeps its figure.
        if (tenths >= 10240 && unit + 1 < kUnits.size()) {
            ++unit; // 1023.95 KiB rounds to 1.0 MiB, not 1024.0 KiB
            continue;
        }
        return Tenths(static_cast<int64_t>(tenths)) + " " + std::string(kUnits[unit]);
    }
}

std::string FormatMiBPerMinute(double bytesPerMinute)
{
    const int64_t tenths = static_cast<int64_t>(std::llround(bytesPerMinute / (1024.0 * 1024.0) * 10));
    // The plus goes only on zero and positive tenths, and Tenths supplies the minus. A fall
    // smaller than 0.05 MiB per minute rounds to 0 tenths and shows as "+0.0".
    return (tenths >= 0 ? "+" : "") + Tenths(tenths) + " MiB/分";
}

std::string FormatTimeAhead(int64_t seconds)
{
    if (seconds < 60)
        return "1 分以内";
    // Each unit is rounded before it is compared. 3569 s is "約 59 分", but 3570 s rounds to 60
    // minutes and moves to hours as "約 1 時間". From 171,000 s, which rounds to 48 hours, days are
    // shown.
    const int64_t minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return "約 " + std::to_string(minutes) + " 分";
    const int64_t hours = (seconds + 1800) / 3600;
    if (hours < 48)
        return "約 " + std::to_string(hours) + " 時間";
    return "約 " + std::to_string((seconds + 43200) / 86400) + " 日";
}

std::optional<WatchRow> MemoryRow(const MemoryReading& memory)
{
    if (memory.Mem.TotalPhys == 0)
        return std::nullopt;
    return WatchRow{"メモリ", FreeOfTotal(memory.Mem.AvailPhys, memory.Mem.TotalPhys)};
}

std::optional<WatchRow> SwapRow(const MemoryReading& memory)
{
    if (!memory.Swap || memory.Swap->Total == 0)
        return std::nullopt;
    // InUse is clamped as in MemoryWatch::SampleOf, so the free figure cannot wrap below zero.
    const uint64_t inUse = std::min(memory.Swap->InUse, memory.Swap->Total);
    return WatchRow{"スワップ", FreeOfTotal(memory.Swap->Total - inUse, memory.Swap->Total)};
}

std::optional<WatchRow> FreeMeaningRow(const MemoryReading& memory, const InsightReading& insight)
{
    if (memory.Mem.TotalPhys == 0)
        return std::nullopt;
    // Without a group limit the row's text is fixed; with one, the row names the limit, taken from
    // TotalPhys.
    if (!memory.GroupLimited)
        return WatchRow{"空きとは", "すぐ使えるメモリ（MemAvailable）"};
    std::string text = "グループ";
    // An empty path leaves the group unnamed, so the text reads "グループの上限 …".
    if (!insight.GroupPath.empty())
        text += " " + insight.GroupPath + " ";
    text += "の上限 " + FormatBytes(memory.Mem.TotalPhys) + " までの余裕";
    return WatchRow{"空きとは", text};
}

std::optional<WatchRow> ZramRow(const InsightReading& insight)
{
    if (!insight.Zram)
        return std::nullopt;
    const ZramFigures& zram = *insight.Zram;
    std::string text = "格納 " + FormatBytes(zram.Stored) + "、圧縮後 " + FormatBytes(zram.Compressed) + "、RAM "
                       + FormatBytes(zram.RamUsed);
    // The ratio needs a non-zero divisor: Stored 3 GiB over Compressed 1 GiB reads "（3.0 倍）".
    if (zram.Compressed > 0)
        text += "（" + OneDecimal(static_cast<double>(zram.Stored) / static_cast<double>(zram.Compressed)) + " 倍）";
    return WatchRow{"zram", text};
}

std::optional<WatchRow> ZswapRow(const MemoryReading& memory)
{
    // Kernels built with zswap list its lines even while it is switched off.
    if (!memory.Zswap || (memory.Zswap->Stored == 0 && memory.Zswap->RamUsed == 0))
        return std::nullopt;
    return WatchRow{"zswap",
                    "格納 " + FormatBytes(memory.Zswap->Stored) + "、RAM " + FormatBytes(memory.Zswap->RamUsed)};
}

std::optional<WatchRow> SystemPressureRow(const InsightReading& insight)
{
    if (!insight.SystemPressure)
        return std::nullopt;
    return WatchRow{"圧迫", PressureText(*insight.SystemPressure)};
}

std::optional<WatchRow> GroupPressureRow(const InsightReading& insight)
{
    if (!insight.GroupPressure)
        return std::nullopt;
    return WatchRow{"圧迫（グループ）", PressureText(*insight.GroupPressure)};
}

std::optional<WatchRow> TrendRow(const std::optional<TrendEstimate>& trend)
{
    if (!trend)
        return std::nullopt;
    return WatchRow{"傾向", FormatMiBPerMinute(trend->BytesPerMinute)};
}

std::optional<WatchRow> ExhaustionRow(const std::optional<TrendEstimate>& trend)
{
    if (!trend || !trend->SecondsToExhaustion)
        return std::nullopt;
    const int64_t seconds = *trend->SecondsToExhaustion;
    // The particle follows the same 60-second cut as FormatTimeAhead's first branch, so "1 分以内に"
    // and "約 12 分で" each read as one phrase.
    return WatchRow{"残り時間", FormatTimeAhead(seconds) + (seconds < 60 ? "に" : "で") + "尽きる見込み"};
}

std::vector<WatchRow> CardRows(const MemoryReading& memory, const InsightReading& insight,
                               const std::optional<TrendEstimate>& trend)
{
    std::vector<WatchRow> rows;
    // Every row is built before the empty ones are dropped, and the list's order is the card's
    // order.
    for (const std::optional<WatchRow>& row :
         {MemoryRow(memory), SwapRow(memory), FreeMeaningRow(memory, insight), ZramRow(insight), ZswapRow(memory),
          SystemPressureRow(insight), GroupPressureRow(insight), TrendRow(trend), ExhaustionRow(trend)}) {
        if (row)
            rows.push_back(*row);
    }
    return rows;
}

NotificationText WarningNotification(const WarnCause& cause, const MemoryReading& memory, const InsightReading& insight,
                                     std::optional<double> fullAvg10, const TWarnSet& set)
{
    NotificationText text;
    // When both causes hold, the low-memory summary is chosen and both figures go into the body.
    text.Summary = cause.LowMemory ? "メモリが残りわずかです" : "メモリ圧迫が続いています";
    std::string body;
    // The total check guards the division. The rule cannot set LowMemory without a total anyway,
    // because FreePercent is then empty.
    if (cause.LowMemory && memory.Mem.TotalPhys > 0) {
        // Shown cut to a tenth, not rounded, so a figure below the threshold never reads as the threshold.
        const double percent = 100.0 * static_cast<double>(memory.Mem.AvailPhys)
                               / static_cast<double>(memory.Mem.TotalPhys);
        if (memory.GroupLimited)
            body += insight.GroupPath.empty() ? "グループの" : "グループ " + insight.GroupPath + " の";
        // At 9.97 %, floor(99.7) gives 99 tenths and the text "9.9 %", where rounding would show
        // "10.0 %" against a threshold of 10.
        body += FreeOfTotal(memory.Mem.AvailPhys, memory.Mem.TotalPhys) + "（"
                + Tenths(static_cast<int64_t>(std::floor(percent * 10))) + " %、しきい値 "
                + std::to_string(set.FreeThreshold) + " %）";
    }
    // The pressure line needs the figure the rule saw; when both causes hold, it goes on a second
    // line.
    if (cause.HighPressure && fullAvg10) {
        if (!body.empty())
            body += "\n";
        body += "full 圧迫 " + Percent(*fullAvg10) + "（10秒平均、しきい値 " + std::to_string(set.PressureThreshold)
                + " %）";
    }
    text.Body = body;
    return text;
}
