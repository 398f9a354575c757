// SPDX-License-Identifier: MIT
#include "platform/ProcInsightSource.h"

#include "platform/CgroupParser.h"
#include "platform/MmStatParser.h"
#include "platform/PressureParser.h"
#include "platform/SwapsParser.h"
#include "shared/Saturating.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Every file read here is far below this; /proc/swaps, the largest, holds at
// most a few dozen lines.
constexpr size_t kBufferSize = 16 * 1024;
constexpr size_t kMaxMountinfoSize = 16 * 1024 * 1024;
// How many readings a missing or failing file is left alone: PSI and zram do
// not come and go, but a file may fail once (a device being set up).
constexpr unsigned kRetryInterval = 8;

} // namespace

std::optional<std::string_view> ProcInsightSource::SparseFile::Read(std::vector<char>& buffer)
{
    if (path_.empty())
        return std::nullopt;
    if (wait_ > 0) {
        --wait_;
        return std::nullopt;
    }
    std::string_view text;
    if (file_.Read(-1, path_.c_str(), buffer, text) == KeptFile::Status::Read)
        return text;
    file_.Close();
    wait_ = kRetryInterval;
    return std::nullopt;
}

void ProcInsightSource::SparseFile::Reset(std::string path)
{
    file_.Close();
    path_ = std::move(path);
    wait_ = 0;
}

ProcInsightSource::ProcInsightSource() : ProcInsightSource(CgroupRoots{}) {}

ProcInsightSource::ProcInsightSource(CgroupRoots roots)
    : roots_(std::move(roots)),
      buffer_(kBufferSize),
      systemPressure_(roots_.Proc + "/pressure/memory"),
      swaps_(roots_.Proc + "/swaps"),
      selfCgroupPath_(roots_.Proc + "/self/cgroup")
{
    listed_.reserve(kMaxZramSwaps);
    zram_.reserve(kMaxZramSwaps);
}

ProcInsightSource::~ProcInsightSource() = default;

InsightReading ProcInsightSource::Read()
{
    InsightReading reading;
    try {
        if (const std::optional<std::string_view> text = systemPressure_.Read(buffer_))
            reading.SystemPressure = ParsePressure(*text);
        CheckGroup();
        if (const std::optional<std::string_view> text = groupPressure_.Read(buffer_))
            reading.GroupPressure = ParsePressure(*text);
        reading.GroupPath = groupPath_;
        reading.Zram = ReadZram();
    } catch (const std::bad_alloc&) {
        // Only a change of group or of swap devices allocates; a reading
        // must not throw, and the next one looks again.
        checked_ = false;
        membershipRead_ = false;
        zram_.clear();
        return InsightReading{};
    }
    return reading;
}

void ProcInsightSource::CheckGroup()
{
    if (checked_ && ++readingsSinceCheck_ < kGroupCheckInterval)
        return;
    readingsSinceCheck_ = 0;
    checked_ = true;
    std::string_view membership;
    if (selfCgroup_.Read(-1, selfCgroupPath_.c_str(), buffer_, membership) != KeptFile::Status::Read) {
        // No groups to be found (or none for now): tried again at the next check.
        selfCgroup_.Close();
        membershipRead_ = false;
        builtFor_.clear();
        groupPath_.clear();
        groupPressure_.Reset({});
        return;
    }
    if (membershipRead_ && membership == builtFor_)
        return;
    FindGroup(membership);
}

void ProcInsightSource::FindGroup(std::string_view membership)
{
    builtFor_.assign(membership);
    membershipRead_ = true;
    const CgroupMembership groups = ParseProcCgroup(membership);
    // The path shown is that of the group whose limits hold the figures: the
    // memory controller's where it is mounted on a legacy hierarchy, else the
    // unified one. The pressure is read on the unified hierarchy either way.
    groupPath_ = groups.Unified.value_or(groups.Memory.value_or(std::string()));
    groupPressure_.Reset({});
    if (!groups.Unified && !groups.Memory)
        return;
    const std::optional<std::string> mountinfo = ReadWholeFile(roots_.Proc + "/self/mountinfo", kMaxMountinfoSize);
    if (!mountinfo)
        return;
    const std::vector<CgroupMount> mounts = ParseCgroupMounts(*mountinfo);
    const bool legacyMemory = std::any_of(mounts.begin(), mounts.end(), [](const CgroupMount& mount) {
        return mount.Hierarchy == CgroupHierarchy::LegacyMemory;
    });
    if (legacyMemory && groups.Memory)
        groupPath_ = *groups.Memory;
    if (!groups.Unified)
        return;
    for (const CgroupMount& mount : mounts) {
        if (mount.Hierarchy != CgroupHierarchy::Unified)
            continue;
        if (const std::optional<std::string> folder = GroupFolder(mount, *groups.Unified)) {
            const std::string file = *folder == "/" ? "/memory.pressure" : *folder + "/memory.pressure";
            groupPressure_.Reset(UnderRoot(roots_.Root, file));
            return;
        }
    }
}

std::optional<ZramFigures> ProcInsightSource::ReadZram()
{
    const std::optional<std::string_view> swaps = swaps_.Read(buffer_);
    if (!swaps)
        return std::nullopt;
    ParseZramSwaps(*swaps, listed_);
    const bool same = std::equal(listed_.begin(), listed_.end(), zram_.begin(), zram_.end(),
                                 [](unsigned number, const ZramDevice& device) { return number == device.number; });
    if (!same) {
        zram_.clear();
        for (const unsigned number : listed_) {
            ZramDevice& device = zram_.emplace_back();
            device.number = number;
            device.stat.Reset(UnderRoot(roots_.Root, "/sys/block/zram" + std::to_string(number) + "/mm_stat"));
        }
    }
    if (zram_.empty())
        return std::nullopt;

    // All or nothing: the figures of some devices alone would understate
    // what compressed swap costs.
    ZramFigures total;
    for (ZramDevice& device : zram_) {
        const std::optional<std::string_view> text = device.stat.Read(buffer_);
        const std::optional<ZramFigures> figures = text ? ParseMmStat(*text) : std::nullopt;
        if (!figures)
            return std::nullopt;
        total.Stored = SaturatingAdd(total.Stored, figures->Stored);
        total.Compressed = SaturatingAdd(total.Compressed, figures->Compressed);
        total.RamUsed = SaturatingAdd(total.RamUsed, figures->RamUsed);
        ++total.Devices;
    }
    return total;
}
