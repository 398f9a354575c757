// SPDX-License-Identifier: MIT
#include "platform/MmStatParser.h"
#include "platform/PressureParser.h"
#include "platform/SwapsParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::literals;

namespace {

// Reads a fixture file under the folder the build passes in as PELORIN_FIXTURES_DIR, in binary
// mode so every byte arrives unchanged. A file that cannot be opened is reported as a failure
// naming its path, but the case still runs on the empty string the failed stream yields.
std::string Fixture(const std::string& relative)
{
    std::ifstream in(PELORIN_FIXTURES_DIR "/insight/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Figures are compared to a hundredth, the precision the kernel writes.
void ExpectAverages(const PressureAverages& actual, const PressureAverages& expected, const char* kind)
{
    // The message names the line and the window, for example "some avg10", so a failure shows
    // which of the six figures differs.
    EXPECT_NEAR(actual.Avg10, expected.Avg10, 1e-9) << kind << " avg10";
    EXPECT_NEAR(actual.Avg60, expected.Avg60, 1e-9) << kind << " avg60";
    EXPECT_NEAR(actual.Avg300, expected.Avg300, 1e-9) << kind << " avg300";
}

// One input text and what the parser must make of it. An empty figures means the whole text must
// be rejected, with no partial result.
struct PressureCase {
    std::string name;
    std::string text;
    std::optional<PressureFigures> figures;
};

// gtest finds this overload by argument-dependent lookup and prints a case by its name alone,
// instead of dumping its multi-line text.
void PrintTo(const PressureCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<PressureCase> PressureCases()
{
    // Value-initialized, so all six averages are zero, which is what the idle text holds.
    const PressureFigures zero{};
    // Accepted texts show that the two lines may come in either order and the last one needs no
    // newline. Unknown fields are ignored, an average above 100 is held at 100 (100.01 and 250.5
    // both give 100), and only the first line of each kind counts. The rejected texts cover a
    // missing full line, average or total, a repeated field, a comma, sign, exponent, nan or bare
    // dot, and a total one past 18446744073709551615. They also cover an empty value, empty text
    // and a NUL byte, which the s literal keeps inside the string.
    return {
        {"SystemUnderLoad", Fixture("desktop/proc/pressure/memory"),
         PressureFigures{{3.52, 1.87, 0.41}, {1.20, 0.64, 0.13}}},
        {"GroupFile",
         Fixture("desktop/sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/app.slice/"
                 "app-pelorin-4242.scope/memory.pressure"),
         PressureFigures{{2.10, 0.95, 0.20}, {0.87, 0.40, 0.08}}},
        {"Idle", "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         zero},
        {"FullStall",
         "some avg10=100.00 avg60=99.99 avg300=87.05 total=18446744073709551615\n"
         "full avg10=100.00 avg60=98.00 avg300=80.50 total=1\n",
         PressureFigures{{100, 99.99, 87.05}, {100, 98, 80.5}}},
        {"NoTrailingNewline",
         "some avg10=1.00 avg60=2.00 avg300=3.00 total=4\nfull avg10=0.50 avg60=0.25 avg300=0.12 total=2",
         PressureFigures{{1, 2, 3}, {0.5, 0.25, 0.12}}},
        {"FullBeforeSome",
         "full avg10=0.50 avg60=0.25 avg300=0.12 total=2\nsome avg10=1.00 avg60=2.00 avg300=3.00 total=4\n",
         PressureFigures{{1, 2, 3}, {0.5, 0.25, 0.12}}},
        // A field a later kernel might add is passed over.
        {"UnknownFieldPassedOver",
         "some avg10=1.00 avg60=2.00 avg300=3.00 avg900=9.00 total=4\n"
         "full avg10=0.50 avg60=0.25 avg300=0.12 total=2 max=7\n",
         PressureFigures{{1, 2, 3}, {0.5, 0.25, 0.12}}},
        {"AboveHundredHeld", "some avg10=100.01 avg60=250.5 avg300=3 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n",
         PressureFigures{{100, 100, 3}, {0, 0, 0}}},
        {"DuplicateLineFirstWins",
         "some avg10=1.00 avg60=2.00 avg300=3.00 total=4\nsome avg10=x\n"
         "full avg10=0.50 avg60=0.25 avg300=0.12 total=2\nfull\n",
         PressureFigures{{1, 2, 3}, {0.5, 0.25, 0.12}}},
        // The cpu file of kernels before 5.13 has no "full" line; memory's always has.
        {"OnlySome", "some avg10=1.00 avg60=2.00 avg300=3.00 total=4\n", std::nullopt},
        {"MissingAverage", "some avg10=1.00 avg300=3.00 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"MissingTotal", "some avg10=1.00 avg60=2.00 avg300=3.00\nfull avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"RepeatedField",
         "some avg10=1.00 avg10=1.00 avg60=2.00 avg300=3.00 total=4\n"
         "full avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"CommaDecimal", "some avg10=1,00 avg60=2.00 avg300=3.00 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"NegativeOrSigned",
         "some avg10=-1.00 avg60=+2.00 avg300=3.00 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n", std::nullopt},
        {"ExponentOrNan", "some avg10=1e2 avg60=nan avg300=inf total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"DotWithoutDigits", "some avg10=1. avg60=.5 avg300=3 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"TotalBeyond64Bits",
         "some avg10=1 avg60=2 avg300=3 total=18446744073709551616\n"
         "full avg10=0 avg60=0 avg300=0 total=0\n",
         std::nullopt},
        {"NoValue", "some avg10= avg60=2 avg300=3 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n", std::nullopt},
        {"Empty", "", std::nullopt},
        {"Binary", "\x00some avg10=1 avg60=2 avg300=3 total=4\nfull avg10=0 avg60=0 avg300=0 total=0\n"s, std::nullopt},
    };
}

class PressureText : public ::testing::TestWithParam<PressureCase> {};

TEST_P(PressureText, BothLinesOrNothing)
{
    // Each case runs the parser once on its own text. The expected figures come from the same
    // parameter.
    const std::optional<PressureFigures> figures = ParsePressure(GetParam().text);
    // ASSERT stops the test when presence differs, so neither side's figures are dereferenced
    // while empty.
    ASSERT_EQ(figures.has_value(), GetParam().figures.has_value());
    // Both are empty, so the rejection was expected and there is nothing further to compare.
    if (!figures)
        return;
    ExpectAverages(figures->Some, GetParam().figures->Some, "some");
    ExpectAverages(figures->Full, GetParam().figures->Full, "full");
}

// The lambda turns each case's name into the test name suffix, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PressureFixtures, PressureText, ::testing::ValuesIn(PressureCases()),
                         [](const ::testing::TestParamInfo<PressureCase>& info) { return info.param.name; });

// A swaps text and the zram device numbers expected from it, in the order the file lists them.
struct SwapsCase {
    std::string name;
    std::string text;
    std::vector<unsigned> devices;
};

void PrintTo(const SwapsCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<SwapsCase> SwapsCases()
{
    // The column heading a swaps listing starts with. Cases built on it check that this line is
    // skipped, not read as an entry.
    constexpr const char* kHeading = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
    // Only lines naming /dev/zram followed by a plain decimal number are taken, with no leading
    // zero, no suffix and no sign. The entry must be a partition with its remaining columns
    // present, so LookalikesRefused keeps 6 alone. A number listed twice is kept once, the last
    // line needs no newline, and a heading-only or empty text gives an empty list.
    return {
        {"TwoZramBeforeADiskAndAFile", Fixture("desktop/proc/swaps"), {0, 1}},
        {"DiskOnly", Fixture("hybrid/proc/swaps"), {}},
        {"HeadingOnly", kHeading, {}},
        {"Empty", "", {}},
        {"HighNumberAndNoTrailingNewline",
         std::string(kHeading) + "/dev/zram15                             partition\t4194300\t\t0\t\t5",
         {15}},
        // A swap file named like a device, a name that only starts like one,
        // a zero-padded number that would stand for another device, and
        // numbers no kernel gives.
        {"LookalikesRefused",
         std::string(kHeading)
             + "/dev/zram2                              file\t\t1024\t\t0\t\t-2\n"
               "/dev/zram                               partition\t1024\t\t0\t\t-2\n"
               "/dev/zram3p1                            partition\t1024\t\t0\t\t-2\n"
               "/dev/zram03                             partition\t1024\t\t0\t\t-2\n"
               "/dev/zram-1                             partition\t1024\t\t0\t\t-2\n"
               "/dev/zram99999999999999999999           partition\t1024\t\t0\t\t-2\n"
               "/dev/zram1048576                        partition\t1024\t\t0\t\t-2\n"
               "/home/dev/zram4                         partition\t1024\t\t0\t\t-2\n"
               "/dev/zram5\n"
               "/dev/zram6                              partition\t1024\t\t0\t\t-2\n",
         {6}},
        {"ListedTwiceCountedOnce",
         std::string(kHeading)
             + "/dev/zram0 partition 1 0 1\n/dev/zram0 partition 1 0 1\n/dev/zram10 partition 1 0 1\n",
         {0, 10}},
        {"CappedAtTheKernelsMost",
         [] {
             // Forty zram partitions with no heading line, numbered from 0 in file order.
             std::string text;
             for (unsigned i = 0; i < 40; ++i)
                 text += "/dev/zram" + std::to_string(i) + " partition 1 0 1\n";
             return text;
         }(),
         [] {
             // The expected list is the first kMaxZramSwaps numbers, 0 up to kMaxZramSwaps - 1, so
             // the cap keeps the earliest entries.
             std::vector<unsigned> first;
             for (unsigned i = 0; i < kMaxZramSwaps; ++i)
                 first.push_back(i);
             return first;
         }()},
    };
}

class SwapsText : public ::testing::TestWithParam<SwapsCase> {};

TEST_P(SwapsText, ZramDevicesInFileOrder)
{
    // Stale numbers from an earlier reading, so the test also checks that the parser clears the
    // list rather than appending to it.
    std::vector<unsigned> devices = {99, 98}; // left over from an earlier reading
    // Capacity for the most entries the parser keeps. The pointer taken next lets the test prove
    // the parser works inside this buffer without growing or replacing it.
    devices.reserve(kMaxZramSwaps);
    const unsigned* const storage = devices.data();
    ParseZramSwaps(GetParam().text, devices);
    EXPECT_EQ(devices, GetParam().devices);
    EXPECT_EQ(devices.data(), storage) << "the reserved list was reallocated";
}

INSTANTIATE_TEST_SUITE_P(SwapsFixtures, SwapsText, ::testing::ValuesIn(SwapsCases()),
                         [](const ::testing::TestParamInfo<SwapsCase>& info) { return info.param.name; });

// An mm_stat text and the figures expected from its first three columns. An empty figures means
// rejection.
struct MmStatCase {
    std::string name;
    std::string text;
    std::optional<ZramFigures> figures;
};

void PrintTo(const MmStatCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<MmStatCase> MmStatCases()
{
    // Only the first three whitespace-separated numbers on the first line are read, so seven or
    // more columns parse and padding is skipped. Fewer than three, or a third on the next line, is
    // rejected. A minus sign, a value past UINT64_MAX or a NUL byte after the first number also
    // rejects the text, while UINT64_MAX itself is accepted.
    return {
        {"Kernel6", Fixture("desktop/sys/block/zram0/mm_stat"), ZramFigures{1459617792, 401862441, 418689024, 1}},
        {"PaddedColumns", Fixture("desktop/sys/block/zram1/mm_stat"), ZramFigures{4096000, 1024000, 2097152, 1}},
        // Kernel 4.1's seven columns, and three alone.
        {"SevenColumns", "   65536    12288    20480        0    20480        0        0\n",
         ZramFigures{65536, 12288, 20480, 1}},
        {"ThreeColumns", "1 2 3", ZramFigures{1, 2, 3, 1}},
        {"Empty", "", std::nullopt},
        {"TwoColumns", "65536 12288\n", std::nullopt},
        {"ThirdOnNextLine", "65536 12288\n20480\n", std::nullopt},
        {"NotAFigure", "65536 -12288 20480 0 0 0 0\n", std::nullopt},
        {"Beyond64Bits", "18446744073709551616 1 2\n", std::nullopt},
        {"Largest", "18446744073709551615 18446744073709551615 18446744073709551615\n",
         ZramFigures{UINT64_MAX, UINT64_MAX, UINT64_MAX, 1}},
        {"Binary", "1\x00 2 3\n"s, std::nullopt},
    };
}

class MmStatText : public ::testing::TestWithParam<MmStatCase> {};

TEST_P(MmStatText, FirstThreeColumns)
{
    const std::optional<ZramFigures> figures = ParseMmStat(GetParam().text);
    ASSERT_EQ(figures.has_value(), GetParam().figures.has_value());
    if (!figures)
        return;
    EXPECT_EQ(figures->Stored, GetParam().figures->Stored);
    EXPECT_EQ(figures->Compressed, GetParam().figures->Compressed);
    EXPECT_EQ(figures->RamUsed, GetParam().figures->RamUsed);
    // Each parsed file counts as exactly one device, whatever its columns hold.
    EXPECT_EQ(figures->Devices, 1);
}

INSTANTIATE_TEST_SUITE_P(MmStatFixtures, MmStatText, ::testing::ValuesIn(MmStatCases()),
                         [](const ::testing::TestParamInfo<MmStatCase>& info) { return info.param.name; });

} // namespace
