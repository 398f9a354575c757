// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

// Byte counts of one reading. 64-bit throughout: machines have more than 4 GiB.
struct MemoryStatus {
    uint64_t AvailPhys = 0; // what programs can still get without swapping
    uint64_t TotalPhys = 0;
};

struct SwapStatus {
    uint64_t Total = 0;
    uint64_t InUse = 0; // never more than Total
};

// zswap, the compressed cache in front of the swap devices: Stored is what
// the pages it holds would take uncompressed ("Zswapped:" in /proc/meminfo),
// RamUsed what its pool takes of memory ("Zswap:"). Kernels from 5.19.
struct ZswapFigures {
    uint64_t Stored = 0;
    uint64_t RamUsed = 0;
};

struct MemoryReading {
    MemoryStatus Mem;
    std::optional<SwapStatus> Swap;    // empty when the swap figures could not be read
    std::optional<ZswapFigures> Zswap; // empty when /proc/meminfo has no zswap lines
    // Mem.TotalPhys is a control group's limit (below the machine's memory)
    // and Mem.AvailPhys the room under it.
    bool GroupLimited = false;
};

// Where readings come from. The program reads /proc/meminfo; tests supply
// their own figures.
class MemorySource {
public:
    virtual ~MemorySource() = default;
    virtual MemoryReading Read() = 0;
};
