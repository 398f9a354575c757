// SPDX-License-Identifier: MIT
#pragma once

#include "platform/CgroupMemoryLimits.h"
#include "platform/InsightSource.h"
#include "platform/KernelFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The figures beside the bars from the kernel: memory pressure from
// /proc/pressure/memory and from the program's own group's memory.pressure
// on the unified hierarchy, and compressed swap from the zram devices that
// /proc/swaps lists, through their /sys/block/zramN/mm_stat.
//
// Every file is opened once and read again in place, so a steady reading
// opens nothing and allocates nothing but the returned group path. A file
// that is missing or unreadable (a kernel without PSI or zram) gives an empty
// part and is tried again only every few readings. The program's group is
// looked up again when /proc/self/cgroup has changed (looked at every few
// readings, as for the memory limits).
class ProcInsightSource : public InsightSource {
public:
    // The real /proc and /sys.
    ProcInsightSource();
    // /proc files below roots.Proc; /sys and the cgroup mount points named in
    // mountinfo below roots.Root.
    explicit ProcInsightSource(CgroupRoots roots);
    ~ProcInsightSource() override;
    ProcInsightSource(const ProcInsightSource&) = delete;
    ProcInsightSource& operator=(const ProcInsightSource&) = delete;

    InsightReading Read() override;

private:
    // A file this machine may not have: after a failed read it is closed and
    // left alone for a few readings.
    class SparseFile {
    public:
        explicit SparseFile(std::string path = {}) : path_(std::move(path)) {}
        // The whole text, or empty when the file is missing, unreadable or
        // waiting to be tried again.
        std::optional<std::string_view> Read(std::vector<char>& buffer);
        // Another file from now on (or none, for an empty path), tried at once.
        void Reset(std::string path);

    private:
        std::string path_;
        KeptFile file_;
        unsigned wait_ = 0;
    };

    struct ZramDevice {
        unsigned number = 0;
        SparseFile stat;
    };

    void CheckGroup();
    void FindGroup(std::string_view membership);
    std::optional<ZramFigures> ReadZram();

    CgroupRoots roots_;
    std::vector<char> buffer_;
    SparseFile systemPressure_;
    SparseFile swaps_;

    std::string selfCgroupPath_;
    KeptFile selfCgroup_;
    // The /proc/self/cgroup text the group was found for; checked_ once it
    // has been looked at (read or not).
    std::string builtFor_;
    bool checked_ = false;
    bool membershipRead_ = false;
    unsigned readingsSinceCheck_ = 0;
    std::string groupPath_;
    SparseFile groupPressure_; // no path when the group has no folder in sight

    std::vector<unsigned> listed_; // scratch for each reading of /proc/swaps
    std::vector<ZramDevice> zram_;
};
