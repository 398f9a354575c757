// SPDX-License-Identifier: MIT
#include "watch/MemoryWatch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr uint64_t MiB = 1024 * 1024;

MemoryReading Reading(int64_t step)
{
    MemoryReading reading;
    // Free memory wanders between 4 and 6 GiB so the trend has work to do.
    reading.Mem = MemoryStatus{.AvailPhys = (4096 + static_cast<uint64_t>(step % 2048)) * MiB,
                               .TotalPhys = 16384 * MiB};
    reading.Swap = SwapStatus{.Total = 8192 * MiB, .InUse = 512 * MiB};
    return reading;
}

InsightReading Insight()
{
    InsightReading insight;
    insight.SystemPressure = PressureFigures{};
    insight.Zram = ZramFigures{.Stored = 3000 * MiB, .Compressed = 1000 * MiB, .RamUsed = 1100 * MiB, .Devices = 1};
    return insight;
}

// A watch that has taken an hour of one-second readings: a full ring.
std::unique_ptr<MemoryWatch> FullWatch(int64_t& step)
{
    auto watch = std::make_unique<MemoryWatch>();
    const InsightReading insight = Insight();
    for (step = 0; step < 3600; ++step)
        watch->Take(step * 1000, Reading(step), insight);
    return watch;
}

// One reading handed on as the window's refresh does, every second.
void BM_MemoryWatchTake(benchmark::State& state)
{
    int64_t step = 0;
    std::unique_ptr<MemoryWatch> watch = FullWatch(step);
    const InsightReading insight = Insight();
    for (auto _ : state) {
        auto note = watch->Take(step * 1000, Reading(step), insight);
        benchmark::DoNotOptimize(note);
        ++step;
    }
}
BENCHMARK(BM_MemoryWatchTake);

// The card's texts, made while the card is open.
void BM_MemoryWatchCardRows(benchmark::State& state)
{
    int64_t step = 0;
    std::unique_ptr<MemoryWatch> watch = FullWatch(step);
    for (auto _ : state) {
        auto rows = watch->CardRows();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_MemoryWatchCardRows);

} // namespace
