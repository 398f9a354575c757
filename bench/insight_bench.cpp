// SPDX-License-Identifier: MIT
// The cost of one whole reading (the memory figures held to the program's
// group, with pressure and compressed swap beside them) against the bare
// open, read and close of /proc/meminfo.
#include "platform/ProcInsightSource.h"
#include "platform/ProcMemorySource.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// The yardstick: the file's bytes and nothing else, no parsing.
void BM_MeminfoOpenReadClose(benchmark::State& state)
{
    char buffer[8192];
    for (auto _ : state) {
        const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd >= 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (fd >= 0)
            ::close(fd);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_MeminfoOpenReadClose);

// One reading as the program takes it on this machine: whatever pressure
// files, group and zram devices it has.
void BM_FullReading(benchmark::State& state)
{
    ProcMemorySource memory;
    ProcInsightSource insight;
    for (auto _ : state) {
        MemoryReading reading = memory.Read();
        InsightReading beside = insight.Read();
        benchmark::DoNotOptimize(reading);
        benchmark::DoNotOptimize(beside);
    }
}
BENCHMARK(BM_FullReading);

// This machine's /proc, /sys and control groups, but the swap list and the
// devices' mm_stat of the desktop fixture (two zram devices, a disk and a
// swap file), for machines without zram: the pressure files and the group
// are the real ones through links.
class ZramStandIn {
public:
    ZramStandIn()
    {
        namespace fs = std::filesystem;
        std::error_code error;
        root_ = fs::temp_directory_path() / ("pelorin-bench-zram-" + std::to_string(::getpid()));
        const std::string fixture = PELORIN_FIXTURES_DIR "/insight/desktop";
        fs::create_directories(root_ + "/proc", error);
        fs::create_directories(root_ + "/sys/fs", error);
        fs::create_directory_symlink("/proc/self", root_ + "/proc/self", error);
        fs::create_directory_symlink("/proc/pressure", root_ + "/proc/pressure", error);
        fs::copy_file(fixture + "/proc/swaps", root_ + "/proc/swaps", error);
        fs::copy(fixture + "/sys/block", root_ + "/sys/block", fs::copy_options::recursive, error);
        fs::create_directory_symlink("/sys/fs/cgroup", root_ + "/sys/fs/cgroup", error);
        made_ = !error;
    }
    ~ZramStandIn()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ZramStandIn(const ZramStandIn&) = delete;
    ZramStandIn& operator=(const ZramStandIn&) = delete;

    bool Made() const { return made_; }
    CgroupRoots Roots() const { return CgroupRoots{root_ + "/proc", root_}; }

private:
    std::string root_;
    bool made_ = false;
};

void BM_FullReadingWithZram(benchmark::State& state)
{
    ZramStandIn standIn;
    if (!standIn.Made()) {
        state.SkipWithError("could not lay out the stand-in tree");
        return;
    }
    ProcMemorySource memory;
    ProcInsightSource insight(standIn.Roots());
    const InsightReading first = insight.Read();
    if (!first.Zram || first.Zram->Devices != 2) {
        state.SkipWithError("the stand-in's zram devices did not show in the reading");
        return;
    }
    for (auto _ : state) {
        MemoryReading reading = memory.Read();
        InsightReading beside = insight.Read();
        benchmark::DoNotOptimize(reading);
        benchmark::DoNotOptimize(beside);
    }
}
BENCHMARK(BM_FullReadingWithZram);

// The part beside the memory figures alone.
void BM_InsightReading(benchmark::State& state)
{
    ProcInsightSource insight;
    for (auto _ : state) {
        InsightReading beside = insight.Read();
        benchmark::DoNotOptimize(beside);
    }
}
BENCHMARK(BM_InsightReading);

} // namespace
