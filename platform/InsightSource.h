// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The kernel's pressure stall averages of one line ("some" or "full"), in
// percent of wall time (0 to 100) over the last 10, 60 and 300 seconds.
struct PressureAverages {
    double Avg10 = 0;
    double Avg60 = 0;
    double Avg300 = 0;
};

// One memory pressure file: /proc/pressure/memory or a group's memory.pressure.
struct PressureFigures {
    PressureAverages Some;
    PressureAverages Full;
};

// What swap beyond the memory bars costs: compressed swap on zram devices.
// Byte counts; Stored is what the pages would take uncompressed, Compressed
// what they take compressed, RamUsed what the devices take of memory in all
// (compressed data, their own bookkeeping and fragmentation).
struct ZramFigures {
    uint64_t Stored = 0;
    uint64_t Compressed = 0;
    uint64_t RamUsed = 0;
    int Devices = 0; // zram devices in use as swap
};

// The figures beside the two bars, read together with each memory reading.
// Every part is empty when this kernel or machine does not have it.
struct InsightReading {
    std::optional<PressureFigures> SystemPressure; // /proc/pressure/memory
    std::optional<PressureFigures> GroupPressure;  // the program's own group, unified hierarchy only
    std::string GroupPath;                         // that group as /proc/self/cgroup names it; empty without one
    std::optional<ZramFigures> Zram;               // empty when no zram device is a swap device
};

// Where those figures come from. The program reads /proc and /sys; tests
// supply their own.
class InsightSource {
public:
    virtual ~InsightSource() = default;
    virtual InsightReading Read() = 0;
};
