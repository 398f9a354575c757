// SPDX-License-Identifier: MIT
#include "platform/ProcInsightSource.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kFixtures = PELORIN_FIXTURES_DIR "/insight/";
const std::string kDesktopScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-pelorin-4242.scope";
const std::string kHybridScope = "/user.slice/user-1000.slice/session-3.scope";

// The trees' figures, as their files hold them.
const PressureFigures kDesktopSystem{{3.52, 1.87, 0.41}, {1.20, 0.64, 0.13}};
const PressureFigures kDesktopGroup{{2.10, 0.95, 0.20}, {0.87, 0.40, 0.08}};
const PressureFigures kHybridSystem{{0, 0.02, 0}, {0, 0, 0}};
const PressureFigures kHybridGroup{{0, 0.01, 0}, {0, 0, 0}};
const ZramFigures kDesktopZram{1459617792 + 4096000, 401862441 + 1024000, 418689024 + 2097152, 2};

void ExpectPressure(const std::optional<PressureFigures>& actual, const std::optional<PressureFigures>& expected,
                    const char* which)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << which << " present";
    if (!expected)
        return;
    EXPECT_NEAR(actual->Some.Avg10, expected->Some.Avg10, 1e-9) << which;
    EXPECT_NEAR(actual->Some.Avg60, expected->Some.Avg60, 1e-9) << which;
    EXPECT_NEAR(actual->Some.Avg300, expected->Some.Avg300, 1e-9) << which;
    EXPECT_NEAR(actual->Full.Avg10, expected->Full.Avg10, 1e-9) << which;
    EXPECT_NEAR(actual->Full.Avg60, expected->Full.Avg60, 1e-9) << which;
    EXPECT_NEAR(actual->Full.Avg300, expected->Full.Avg300, 1e-9) << which;
}

void ExpectZram(const std::optional<ZramFigures>& actual, const std::optional<ZramFigures>& expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << "zram present";
    if (!expected)
        return;
    EXPECT_EQ(actual->Stored, expected->Stored);
    EXPECT_EQ(actual->Compressed, expected->Compressed);
    EXPECT_EQ(actual->RamUsed, expected->RamUsed);
    EXPECT_EQ(actual->Devices, expected->Devices);
}

void ExpectReading(const InsightReading& actual, const InsightReading& expected)
{
    ExpectPressure(actual.SystemPressure, expected.SystemPressure, "system pressure");
    ExpectPressure(actual.GroupPressure, expected.GroupPressure, "group pressure");
    EXPECT_EQ(actual.GroupPath, expected.GroupPath);
    ExpectZram(actual.Zram, expected.Zram);
}

CgroupRoots RootsOf(const std::string& tree)
{
    return CgroupRoots{tree + "/proc", tree};
}

struct TreeCase {
    std::string name;
    std::string tree;
    InsightReading expected;
};

void PrintTo(const TreeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<TreeCase> TreeCases()
{
    return {
        {"DesktopWithZram", "desktop", InsightReading{kDesktopSystem, kDesktopGroup, kDesktopScope, kDesktopZram}},
        // The group's pressure comes from the unified mount beside the legacy ones.
        {"HybridHierarchies", "hybrid", InsightReading{kHybridSystem, kHybridGroup, kHybridScope, std::nullopt}},
        // No PSI, no cgroup2 mount, no zram: empty parts, and the memory
        // controller's group as the program's.
        {"OldKernel", "old-kernel",
         InsightReading{std::nullopt, std::nullopt, "/system.slice/lightdm.service", std::nullopt}},
    };
}

class InsightTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(InsightTree, ReadsWhatTheMachineHas)
{
    ProcInsightSource source(RootsOf(kFixtures + GetParam().tree));
    // The second and later readings run on the files kept open by the first.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectReading(source.Read(), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(InsightTrees, InsightTree, ::testing::ValuesIn(TreeCases()),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

// A copy of a fixture tree that a test may change.
class InsightScratch {
public:
    explicit InsightScratch(const std::string& tree)
    {
        std::filesystem::copy(kFixtures + tree, dir_.Path(), std::filesystem::copy_options::recursive);
    }
    const ScratchDir& Dir() const { return dir_; }
    CgroupRoots Roots() const { return RootsOf(dir_.Path()); }

private:
    ScratchDir dir_;
};

std::string Pressure(const char* someAvg10)
{
    return std::string("some avg10=") + someAvg10
           + " avg60=0.00 avg300=0.00 total=1\n"
             "full avg10=0.00 avg60=0.00 avg300=0.00 total=1\n";
}

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// New figures show at the next reading, from the files already open.
TEST(InsightOverTime, FreshFiguresFromTheKeptFiles)
{
    InsightScratch scratch("desktop");
    ProcInsightSource source(scratch.Roots());
    source.Read();
    const size_t open = OpenDescriptors();

    scratch.Dir().Write("proc/pressure/memory", Pressure("42.00"));
    scratch.Dir().Write("sys/fs/cgroup" + kDesktopScope + "/memory.pressure", Pressure("7.50"));
    scratch.Dir().Write("sys/block/zram1/mm_stat", "8192 4096 6144 0 6144 0 0 0 0\n");
    const InsightReading reading = source.Read();
    ASSERT_TRUE(reading.SystemPressure && reading.GroupPressure && reading.Zram);
    EXPECT_NEAR(reading.SystemPressure->Some.Avg10, 42, 1e-9);
    EXPECT_NEAR(reading.GroupPressure->Some.Avg10, 7.5, 1e-9);
    EXPECT_EQ(reading.Zram->Stored, 1459617792u + 8192);
    EXPECT_EQ(reading.Zram->RamUsed, 418689024u + 6144);

    for (int i = 0; i < 20; ++i)
        source.Read();
    EXPECT_EQ(OpenDescriptors(), open) << "a steady reading opened or dropped files";
}

// Swap devices turned on and off show at the next reading.
TEST(InsightOverTime, FollowsTheSwapDevices)
{
    InsightScratch scratch("desktop");
    ProcInsightSource source(scratch.Roots());
    ExpectZram(source.Read().Zram, kDesktopZram);

    scratch.Dir().Write("proc/swaps", "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
                                      "/dev/zram1                              partition\t4000\t\t4000\t\t100\n");
    ExpectZram(source.Read().Zram, ZramFigures{4096000, 1024000, 2097152, 1});

    scratch.Dir().Write("proc/swaps", "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n");
    ExpectZram(source.Read().Zram, std::nullopt);

    // A device listed whose figures cannot be read: nothing rather than a part.
    scratch.Dir().Write("proc/swaps", "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
                                      "/dev/zram0 partition 1 0 1\n/dev/zram7 partition 1 0 1\n");
    ExpectZram(source.Read().Zram, std::nullopt);
}

// Where the legacy memory controller is mounted, its limits are the ones that
// hold the figures, so the path shown is its group, not the unified one (whose
// pressure is still read).
TEST(InsightOverTime, TheLegacyMemoryGroupIsThePathWhereItsLimitsApply)
{
    InsightScratch scratch("hybrid");
    scratch.Dir().Write("proc/self/cgroup",
                        "11:memory:/limited.scope\n0::/user.slice/user-1000.slice/session-3.scope\n");
    ProcInsightSource source(scratch.Roots());
    const InsightReading reading = source.Read();
    EXPECT_EQ(reading.GroupPath, "/limited.scope");
    EXPECT_TRUE(reading.GroupPressure.has_value());
}

// A move to another group shows within the check interval; a group folder
// that goes away leaves the group's part empty, the rest stays.
TEST(InsightOverTime, FollowsAMoveToAnotherGroup)
{
    InsightScratch scratch("desktop");
    scratch.Dir().Write("sys/fs/cgroup/other.scope/memory.pressure", Pressure("9.25"));
    ProcInsightSource source(scratch.Roots());
    ExpectReading(source.Read(), InsightReading{kDesktopSystem, kDesktopGroup, kDesktopScope, kDesktopZram});

    scratch.Dir().Write("proc/self/cgroup", "0::/other.scope\n");
    bool moved = false;
    for (unsigned i = 0; i < kGroupCheckInterval && !moved; ++i)
        moved = source.Read().GroupPath == "/other.scope";
    ASSERT_TRUE(moved) << "the move did not show within the check interval";
    const InsightReading reading = source.Read();
    ASSERT_TRUE(reading.GroupPressure);
    EXPECT_NEAR(reading.GroupPressure->Some.Avg10, 9.25, 1e-9);

    std::filesystem::remove_all(scratch.Dir() / "sys/fs/cgroup/other.scope");
    scratch.Dir().Write("proc/self/cgroup", "0::/gone.scope\n");
    bool gone = false;
    for (unsigned i = 0; i < kGroupCheckInterval && !gone; ++i)
        gone = source.Read().GroupPath == "/gone.scope";
    ASSERT_TRUE(gone);
    const InsightReading after = source.Read();
    EXPECT_FALSE(after.GroupPressure.has_value());
    ExpectPressure(after.SystemPressure, kDesktopSystem, "system pressure");
}

// A file that fails is tried again after a few readings, not on every one.
TEST(InsightOverTime, AFailedFileIsTriedAgainLater)
{
    InsightScratch scratch("desktop");
    ProcInsightSource source(scratch.Roots());
    std::filesystem::remove(scratch.Dir() / "proc/pressure/memory");
    EXPECT_FALSE(source.Read().SystemPressure.has_value());

    scratch.Dir().Write("proc/pressure/memory", Pressure("1.00"));
    EXPECT_FALSE(source.Read().SystemPressure.has_value()) << "retried at once";
    bool back = false;
    for (int i = 0; i < 10 && !back; ++i)
        back = source.Read().SystemPressure.has_value();
    EXPECT_TRUE(back) << "never tried again";

    // A malformed text is no failure to read: the next reading takes the mended one.
    scratch.Dir().Write("proc/pressure/memory", "some garbage\n");
    EXPECT_FALSE(source.Read().SystemPressure.has_value());
    scratch.Dir().Write("proc/pressure/memory", Pressure("2.00"));
    ASSERT_TRUE(source.Read().SystemPressure.has_value());
}

TEST(InsightLive, ReadsThisMachine)
{
    ProcInsightSource source;
    const InsightReading reading = source.Read();
    // Whatever this machine has, what is there is in range.
    for (const std::optional<PressureFigures>& figures : {reading.SystemPressure, reading.GroupPressure}) {
        if (!figures)
            continue;
        for (const PressureAverages& line : {figures->Some, figures->Full}) {
            for (const double value : {line.Avg10, line.Avg60, line.Avg300}) {
                EXPECT_GE(value, 0);
                EXPECT_LE(value, 100);
            }
        }
    }
    if (std::filesystem::exists("/proc/pressure/memory")) {
        EXPECT_TRUE(reading.SystemPressure.has_value());
    }
    if (reading.Zram) {
        EXPECT_GT(reading.Zram->Devices, 0);
    }
}

} // namespace
