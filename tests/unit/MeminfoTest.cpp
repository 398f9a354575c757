// SPDX-License-Identifier: MIT
#include "platform/MeminfoParser.h"
#include "platform/ProcMemorySource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/sysinfo.h>
#include <utility>
#include <vector>

using namespace std::literals;

namespace {

// Fields are stored in bytes, so every kB figure from the text is scaled by this in the
// expectations.
constexpr uint64_t KiB = 1024;
// Shorthand for an absent field in the positional Fields() calls below.
constexpr std::nullopt_t kNone = std::nullopt;

using Field = std::optional<uint64_t>;

// Expected fields in file order. Positional rather than designated
// initialisers: GCC 12 warns about every member a designated list leaves out.
MeminfoFields Fields(Field memTotal, Field memFree, Field memAvailable, Field buffers, Field cached, Field swapTotal,
                     Field swapFree)
{
    MeminfoFields f;
    f.MemTotal = memTotal;
    f.MemFree = memFree;
    f.MemAvailable = memAvailable;
    f.Buffers = buffers;
    f.Cached = cached;
    f.SwapTotal = swapTotal;
    f.SwapFree = swapFree;
    return f;
}

// A full file as a 6.x kernel writes it, with figures unlike the test
// machine's so a reading taken from it is recognisable.
const std::string& FullText()
{
    // The fixture is read once, on first use, and the same string backs every case that uses it. A
    // missing fixture gives an empty string, which the FullFile row then fails against.
    static const std::string text = [] {
        std::ifstream in(PELORIN_FIXTURES_DIR "/meminfo-6x.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

// Its zswap lines are there, with nothing in the pool.
const MeminfoFields kFullFields = [] {
    // Arguments follow the Fields() order: MemTotal, MemFree, MemAvailable, Buffers, Cached,
    // SwapTotal, SwapFree.
    MeminfoFields f = Fields(16318412 * KiB, 1203344 * KiB, 9876540 * KiB, 402112 * KiB, 8123456 * KiB, 8388604 * KiB,
                             8126460 * KiB);
    f.Zswap = 0;
    f.Zswapped = 0;
    return f;
}();
// With MemAvailable present, free memory is MemAvailable itself.
const MemoryStatus kFullMemory{.AvailPhys = 9876540 * KiB, .TotalPhys = 16318412 * KiB};
// Swap in use is SwapTotal minus SwapFree: 8388604 - 8126460 = 262144 kB.
const SwapStatus kFullSwap{.Total = 8388604 * KiB, .InUse = (8388604 - 8126460) * KiB};

// Each field is compared on its own, so a failure names the field. The zswap pair is checked too,
// although Fields() never sets it.
void ExpectFields(const MeminfoFields& actual, const MeminfoFields& expected)
{
    EXPECT_EQ(actual.MemTotal, expected.MemTotal) << "MemTotal";
    EXPECT_EQ(actual.MemFree, expected.MemFree) << "MemFree";
    EXPECT_EQ(actual.MemAvailable, expected.MemAvailable) << "MemAvailable";
    EXPECT_EQ(actual.Buffers, expected.Buffers) << "Buffers";
    EXPECT_EQ(actual.Cached, expected.Cached) << "Cached";
    EXPECT_EQ(actual.SwapTotal, expected.SwapTotal) << "SwapTotal";
    EXPECT_EQ(actual.SwapFree, expected.SwapFree) << "SwapFree";
    EXPECT_EQ(actual.Zswap, expected.Zswap) << "Zswap";
    EXPECT_EQ(actual.Zswapped, expected.Zswapped) << "Zswapped";
}

void ExpectMemory(const std::optional<MemoryStatus>& actual, const std::optional<MemoryStatus>& expected)
{
    // An ASSERT in a void helper returns from the helper only. Here it keeps the dereferences
    // below from touching an empty optional.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << "memory half present";
    if (!expected)
        return;
    EXPECT_EQ(actual->AvailPhys, expected->AvailPhys) << "AvailPhys";
    EXPECT_EQ(actual->TotalPhys, expected->TotalPhys) << "TotalPhys";
}

void ExpectSwap(const std::optional<SwapStatus>& actual, const std::optional<SwapStatus>& expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << "swap half present";
    if (!expected)
        return;
    EXPECT_EQ(actual->Total, expected->Total) << "swap Total";
    EXPECT_EQ(actual->InUse, expected->InUse) << "swap InUse";
}

// One parameterised row: the input text, the fields the parser must produce, and the memory and
// swap halves derived from those fields. text is a view, so it must point at storage that outlives
// the row: a literal or the static FullText().
struct MeminfoCase {
    std::string name;
    std::string_view text;
    MeminfoFields fields;
    std::optional<MemoryStatus> memory;
    std::optional<SwapStatus> swap;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const MeminfoCase& c, std::ostream* os)
{
    *os << c.name;
}

// Rows are built fresh for INSTANTIATE_TEST_SUITE_P. In the garbage row, the sv suffix keeps the
// embedded NULs, which a plain char pointer would cut off at the first one.
std::vector<MeminfoCase> MeminfoCases()
{
    return {
        {"FullFile", FullText(), kFullFields, kFullMemory, kFullSwap},
        {"NoTrailingNewline", "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapTotal: 512 kB\nSwapFree: 256 kB",
         Fields(2048 * KiB, kNone, 1024 * KiB, kNone, kNone, 512 * KiB, 256 * KiB),
         MemoryStatus{1024 * KiB, 2048 * KiB}, SwapStatus{512 * KiB, 256 * KiB}},
        // No swap configured: a reading of 0 of 0, not a failed one.
        {"SwapTotalZero",
         "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapTotal:             0 kB\nSwapFree:              0 kB\n",
         Fields(2048 * KiB, kNone, 1024 * KiB, kNone, kNone, 0, 0), MemoryStatus{1024 * KiB, 2048 * KiB},
         SwapStatus{0, 0}},
        // Kernels before 3.14.
        {"NoMemAvailableFallsBackToSum", "MemTotal: 8000 kB\nMemFree: 1000 kB\nBuffers: 200 kB\nCached: 3000 kB\n",
         Fields(8000 * KiB, 1000 * KiB, kNone, 200 * KiB, 3000 * KiB, kNone, kNone),
         MemoryStatus{4200 * KiB, 8000 * KiB}, std::nullopt},
        {"FallbackWithoutCached", "MemTotal: 8000 kB\nMemFree: 1000 kB\nBuffers: 200 kB\n",
         Fields(8000 * KiB, 1000 * KiB, kNone, 200 * KiB, kNone, kNone, kNone), std::nullopt, std::nullopt},
        {"NoMemTotal", "MemFree: 1000 kB\nMemAvailable: 900 kB\nSwapTotal: 100 kB\nSwapFree: 40 kB\n",
         Fields(kNone, 1000 * KiB, 900 * KiB, kNone, kNone, 100 * KiB, 40 * KiB), std::nullopt,
         SwapStatus{100 * KiB, 60 * KiB}},
        {"NoSwapLines", "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapCached: 0 kB\n",
         Fields(2048 * KiB, kNone, 1024 * KiB, kNone, kNone, kNone, kNone), MemoryStatus{1024 * KiB, 2048 * KiB},
         std::nullopt},
        {"SwapFreeWithoutSwapTotal", "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapFree: 40 kB\n",
         Fields(2048 * KiB, kNone, 1024 * KiB, kNone, kNone, kNone, 40 * KiB), MemoryStatus{1024 * KiB, 2048 * KiB},
         std::nullopt},
        // Lookalike names come first, where a prefix match would take them.
        {"KeyIsPrefixOfAnother",
         "MemTotalX: 1 kB\nMemTotal: 4096 kB\nMemAvailableX: 9 kB\nMemAvailable: 1024 kB\n"
         "Mem: 5 kB\nXMemFree: 3 kB\nSwapTotal: 100 kB\nSwapFreeX: 7 kB\nSwapFre: 6 kB\n",
         Fields(4096 * KiB, kNone, 1024 * KiB, kNone, kNone, 100 * KiB, kNone), MemoryStatus{1024 * KiB, 4096 * KiB},
         std::nullopt},
        // 2^54 kB is 2^64 bytes: one past what fits. A plain count may reach
        // the 64-bit limit itself.
        {"HugeNumbers",
         "MemTotal: 18014398509481984 kB\nMemFree: 99999999999999999999999 kB\n"
         "Buffers: 18446744073709551615\nCached: 18446744073709551616\n"
         "SwapTotal: 18014398509481983 kB\nSwapFree: 0 kB\n",
         Fields(kNone, kNone, kNone, UINT64_MAX, kNone, 18446744073709550592u, 0), std::nullopt,
         SwapStatus{18446744073709550592u, 18446744073709550592u}},
        {"MalformedValues",
         "MemTotal: abc kB\nMemFree: -5 kB\nMemAvailable: 12x kB\nBuffers: 12 MB\nCached:\n"
         "SwapTotal: 1 2 kB\nSwapFree: 12kB\n",
         {},
         std::nullopt,
         std::nullopt},
        // Binary junk must neither crash nor stop the lines after it.
        {"GarbageThenGoodLine",
         "\xff\xfe\x00garbage\x00:\x01 kB\n:::\n\n:\nMemTotal\n\x00MemFree: 1 kB\nMemTotal:\t3 kB"sv,
         Fields(3 * KiB, kNone, kNone, kNone, kNone, kNone, kNone), std::nullopt, std::nullopt},
        {"Empty", "", {}, std::nullopt, std::nullopt},
        // The fallback sum in particular can exceed the total; the bar is
        // drawn free against total, so free is held to the total.
        {"FreeAboveTotalIsClamped",
         "MemTotal: 1000 kB\nMemFree: 900 kB\nBuffers: 200 kB\nCached: 300 kB\nSwapTotal: 100 kB\nSwapFree: 300 kB\n",
         Fields(1000 * KiB, 900 * KiB, kNone, 200 * KiB, 300 * KiB, 100 * KiB, 300 * KiB),
         MemoryStatus{1000 * KiB, 1000 * KiB}, SwapStatus{100 * KiB, 0}},
        {"CrlfTabsAndUnitlessCount", "MemTotal:\t4096 kB\r\nMemAvailable: 2048\r\n",
         Fields(4096 * KiB, kNone, 2048, kNone, kNone, kNone, kNone), MemoryStatus{2048, 4096 * KiB}, std::nullopt},
        {"DuplicateKeyFirstLineWins", "MemTotal: 4096 kB\nMemAvailable: 1024 kB\nMemTotal: junk\nMemAvailable: 2 kB\n",
         Fields(4096 * KiB, kNone, 1024 * KiB, kNone, kNone, kNone, kNone), MemoryStatus{1024 * KiB, 4096 * KiB},
         std::nullopt},
    };
}

// An empty fixture, needed only because TEST_P requires a TestWithParam type.
class MeminfoText : public ::testing::TestWithParam<MeminfoCase> {};

// Parses once, then derives both halves from the same fields. A row therefore checks the parser
// and each derivation independently.
TEST_P(MeminfoText, ParsesFieldsAndBothHalves)
{
    const MeminfoCase& c = GetParam();
    const MeminfoFields fields = ParseMeminfo(c.text);
    ExpectFields(fields, c.fields);
    ExpectMemory(MemoryFromMeminfo(fields), c.memory);
    ExpectSwap(SwapFromMeminfo(fields), c.swap);
}

// Each row's name becomes the test name. Names must be unique and made only of letters, digits and
// underscores, or googletest rejects them.
INSTANTIATE_TEST_SUITE_P(MeminfoFixtures, MeminfoText, ::testing::ValuesIn(MeminfoCases()),
                         [](const ::testing::TestParamInfo<MeminfoCase>& info) { return info.param.name; });

// Reads a fixture as raw bytes, like FullText but without caching.
std::string FixtureText(const char* name)
{
    std::ifstream in(std::string(PELORIN_FIXTURES_DIR "/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A machine swapping through zswap: 1.4 GiB of pages held in a 396 MiB pool.
const ZswapFigures kZswapFixture{.Stored = 1437216 * KiB, .RamUsed = 405288 * KiB};

// text is an owning string here, not a view, because FixtureText returns a temporary that a view
// would outlive.
struct ZswapCase {
    std::string name;
    std::string text;
    std::optional<ZswapFigures> zswap;
};

void PrintTo(const ZswapCase& c, std::ostream* os)
{
    *os << c.name;
}

// Zswapped becomes Stored (pages held) and Zswap becomes RamUsed (pool size), as the
// LookalikeNames row shows. The figures need both lines; one alone, or a malformed one, gives no
// figures.
std::vector<ZswapCase> ZswapCases()
{
    return {
        {"PoolInUse", FixtureText("meminfo-6x-zswap.txt"), kZswapFixture},
        {"PoolEmpty", FullText(), ZswapFigures{0, 0}},
        // Kernels before 5.19, or built without zswap.
        {"NoZswapLines", "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", kNone},
        {"ZswapWithoutZswapped", "MemTotal: 2048 kB\nZswap: 12 kB\n", kNone},
        {"ZswappedWithoutZswap", "MemTotal: 2048 kB\nZswapped: 12 kB\n", kNone},
        {"MalformedFigure", "Zswap: 12 kB\nZswapped: many kB\n", kNone},
        // Lookalike names first; the real lines decide even when the
        // lookalike comes before them.
        {"LookalikeNames", "ZswapX: 1 kB\nZswappedOut: 2 kB\nZswap: 3 kB\nZswapped: 40 kB\n",
         ZswapFigures{.Stored = 40 * KiB, .RamUsed = 3 * KiB}},
        {"FiguresBeyond32Bits", "Zswap: 5368709120 kB\nZswapped: 21474836480 kB\n",
         ZswapFigures{.Stored = 21474836480 * KiB, .RamUsed = 5368709120 * KiB}},
    };
}

class ZswapText : public ::testing::TestWithParam<ZswapCase> {};

TEST_P(ZswapText, StoredAndRamUsed)
{
    // Zswap figures come from the same parsed fields as memory and swap, with no separate read.
    const std::optional<ZswapFigures> zswap = ZswapFromMeminfo(ParseMeminfo(GetParam().text));
    ASSERT_EQ(zswap.has_value(), GetParam().zswap.has_value());
    if (!zswap)
        return;
    EXPECT_EQ(zswap->Stored, GetParam().zswap->Stored);
    EXPECT_EQ(zswap->RamUsed, GetParam().zswap->RamUsed);
}

INSTANTIATE_TEST_SUITE_P(ZswapFixtures, ZswapText, ::testing::ValuesIn(ZswapCases()),
                         [](const ::testing::TestParamInfo<ZswapCase>& info) { return info.param.name; });

// sysinfo reports totalram in units of mem_unit. A zero unit is taken as 1, so the product is
// always a byte count.
uint64_t SysinfoTotalBytes()
{
    struct sysinfo info {};
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::sysinfo(&info), 0);
    return static_cast<uint64_t>(info.totalram) * (info.mem_unit != 0 ? info.mem_unit : 1);
}

// Each test gets its own temporary folder. mkdtemp rewrites the XXXXXX in place, which is why the
// pattern's buffer is passed.
class ProcMemorySourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-meminfo-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        // The error_code overload keeps cleanup from throwing during teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Always writes the same dir_/meminfo path and truncates it, so later calls replace what a
    // source constructed earlier will read. The stream is closed before the check so that write
    // errors from the final flush are caught.
    std::string WriteFile(std::string_view text)
    {
        const std::filesystem::path path = dir_ / "meminfo";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        EXPECT_TRUE(out) << "could not write " << path;
        return path.string();
    }

    std::filesystem::path dir_;
};

// Both halves come from one read of the file. A plain file path yields a reading that is not
// group-limited.
TEST_F(ProcMemorySourceTest, BothHalvesFromTheFile)
{
    ProcMemorySource source(WriteFile(FullText()));
    const MemoryReading reading = source.Read();
    ExpectMemory(reading.Mem, kFullMemory);
    ExpectSwap(reading.Swap, kFullSwap);
    EXPECT_FALSE(reading.GroupLimited);
}

TEST_F(ProcMemorySourceTest, ZswapFromTheSameRead)
{
    ProcMemorySource source(WriteFile(FixtureText("meminfo-6x-zswap.txt")));
    const MemoryReading reading = source.Read();
    // Memory comes from the fixture's MemTotal and MemAvailable, in the same reading that carries
    // the zswap figures.
    ExpectMemory(reading.Mem, MemoryStatus{.AvailPhys = 1204816 * KiB, .TotalPhys = 7990352 * KiB});
    ASSERT_TRUE(reading.Zswap.has_value());
    EXPECT_EQ(reading.Zswap->Stored, kZswapFixture.Stored);
    EXPECT_EQ(reading.Zswap->RamUsed, kZswapFixture.RamUsed);

    // The file of an older kernel, read by the same source, has none.
    WriteFile("MemTotal: 4096 kB\nMemAvailable: 1024 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
    // The source object is reused, so the second Read must drop the zswap figures it had before.
    EXPECT_FALSE(source.Read().Zswap.has_value());
}

TEST_F(ProcMemorySourceTest, EveryReadTakesTheFileAfresh)
{
    // The path is fixed before the source exists; rewriting it below changes what the same source
    // sees.
    const std::string path = WriteFile("MemTotal: 4096 kB\nMemAvailable: 1024 kB\n");
    ProcMemorySource source(path);
    ExpectMemory(source.Read().Mem, MemoryStatus{1024 * KiB, 4096 * KiB});

    WriteFile("MemTotal: 4096 kB\nMemAvailable: 3000 kB\nSwapTotal: 10 kB\nSwapFree: 4 kB\n");
    const MemoryReading second = source.Read();
    ExpectMemory(second.Mem, MemoryStatus{3000 * KiB, 4096 * KiB});
    // The second reading gains a swap half that the first lacked: 10 - 4 = 6 kB in use.
    ExpectSwap(second.Swap, SwapStatus{10 * KiB, 6 * KiB});
}

// The file is kept open between readings; one whose reading failed is
// opened again at the next reading, not read through the dead descriptor.
TEST_F(ProcMemorySourceTest, AFileThatFailedIsOpenedAgain)
{
    const std::filesystem::path path = dir_ / "meminfo";
    ProcMemorySource source(path.string());
    // A missing file gives a reading with no swap half.
    EXPECT_FALSE(source.Read().Swap.has_value()) << "no file yet";

    // Opens, but every read of it fails.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(source.Read().Swap.has_value()) << "a folder read as meminfo";

    std::filesystem::remove(path);
    WriteFile("MemTotal: 4096 kB\nMemAvailable: 1024 kB\nSwapTotal: 10 kB\nSwapFree: 4 kB\n");
    // Two reads after recovery show that the reopened file keeps working from one read to the
    // next.
    ExpectSwap(source.Read().Swap, SwapStatus{10 * KiB, 6 * KiB});
    ExpectSwap(source.Read().Swap, SwapStatus{10 * KiB, 6 * KiB});
}

TEST_F(ProcMemorySourceTest, MemoryFromSysinfoWhenTheFileLacksMemoryLines)
{
    // Only swap lines are present, so swap comes from the file and memory from sysinfo.
    ProcMemorySource source(WriteFile("SwapTotal: 100 kB\nSwapFree: 40 kB\n"));
    const MemoryReading reading = source.Read();
    EXPECT_EQ(reading.Mem.TotalPhys, SysinfoTotalBytes());
    // AvailPhys is checked only against the total, since it varies with the live machine.
    EXPECT_LE(reading.Mem.AvailPhys, reading.Mem.TotalPhys);
    ExpectSwap(reading.Swap, SwapStatus{100 * KiB, 60 * KiB});
}

// Sources that give no text: memory still comes (from sysinfo), swap does not.
TEST_F(ProcMemorySourceTest, UnreadableSourceFallsBackForMemoryOnly)
{
    // Each entry yields no usable text in a different way: open fails, read fails, there is
    // nothing to read, or reading never ends.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"missing file", (dir_ / "no-such-file").string()},
        {"directory", dir_.string()},
        {"empty file", WriteFile("")},
        // A never-ending device must end in a failed read, not a hang.
        {"endless device", "/dev/zero"},
    };
    for (const auto& [what, path] : sources) {
        SCOPED_TRACE(what);
        ProcMemorySource source(path);
        const MemoryReading reading = source.Read();
        EXPECT_EQ(reading.Mem.TotalPhys, SysinfoTotalBytes());
        // The live fallback must report some free memory, never zero.
        EXPECT_GT(reading.Mem.AvailPhys, 0u);
        EXPECT_LE(reading.Mem.AvailPhys, reading.Mem.TotalPhys);
        EXPECT_FALSE(reading.Swap.has_value());
    }
}

// Reads the default source on the machine running the test, so only relations between figures are
// checked, not their values.
TEST(ProcMemorySourceLive, ReadsTheRealProcMeminfo)
{
    ProcMemorySource source;
    const MemoryReading reading = source.Read();
    EXPECT_GT(reading.Mem.TotalPhys, 0u);
    EXPECT_LE(reading.Mem.AvailPhys, reading.Mem.TotalPhys);
    // The kernel always writes the swap lines, "0 kB" when there is no swap.
    ASSERT_TRUE(reading.Swap.has_value());
    // In-use swap is expected never to exceed the total.
    EXPECT_LE(reading.Swap->InUse, reading.Swap->Total);
}

} // namespace
