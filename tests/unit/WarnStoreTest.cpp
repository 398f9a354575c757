// SPDX-License-Identifier: MIT
// The warning's settings in the store: how each stored value reads, that a
// save writes them and nothing else, and that the key lives and dies with
// the program's key without changing how the other settings load.
#include "ScratchDir.h"
#include "SettingsSamples.h"
#include "platform/RegStore.h"
#include "settings/Literals.h"
#include "settings/SettingsRegistry.h"
#include "settings/TExitSnapshot.h"
#include "watch/WarnStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The three key paths as std::string, for RegTree calls and for string building.
const std::string kWarn(kWarnKey);
const std::string kPref(lit::PrefKey);
const std::string kEx(lit::ExitStateKey);

// Builds a TWarnSet from its four fields in the order warning, free threshold, pressure threshold,
// card.
TWarnSet Warn(bool warning, int32_t free, int32_t pressure, bool card)
{
    TWarnSet set;
    set.Warning = warning;
    set.FreeThreshold = free;
    set.PressureThreshold = pressure;
    set.Card = card;
    return set;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file read in binary, so the CR LF line ends survive the comparison. A file that
    // cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's text without the warning key's section.
std::string WithoutWarnSection(std::string text)
{
    // The header line the warning key's section is expected to start with in the file.
    const std::string header = "[HKEY_CURRENT_USER" + kWarn + "]\r\n";
    const size_t at = text.find(header);
    if (at == std::string::npos)
        return text;
    // The section ends at the first blank line after its header, and the erase takes that blank
    // line with it, hence the + 4. For example, a header at 100 and "\r\n\r\n" at 160 erase bytes
    // 100 to 163. With no blank line, everything to the end of the text is removed.
    const size_t end = text.find("\r\n\r\n", at);
    return text.erase(at, end == std::string::npos ? std::string::npos : end + 4 - at);
}

class WarnStore : public ::testing::Test {
protected:
    ScratchDir dir;
    RegStore store{dir / "KORVAL/Pelorin.reg"};
};

} // namespace

TEST(WarnKey, LiesUnderTheProgramsKey)
{
    // A path under the program's key, so removing that key can take the warning key along.
    EXPECT_TRUE(kWarn.starts_with(std::string(lit::BaseKey) + "\\"));
    EXPECT_NE(kWarn, kPref);
}

// Each row builds the stored tree from nothing and reads it.
struct ReadCase {
    const char* name;
    void (*store)(RegTree&);
    TWarnSet expected;
};

// Lets gtest print a failing row by its name instead of as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class WarnStoreRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WarnStoreRead, StoredTreeGivesTheSet)
{
    // ReadWarnSet also reads from a bare RegTree, so these rows need no file.
    RegTree tree;
    GetParam().store(tree);
    EXPECT_EQ(ReadWarnSet(tree), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WarnStoreRead,
                         ::testing::Values(ReadCase{"NothingStored", [](RegTree&) {}, TWarnSet{}},
                                           ReadCase{"EmptyKey", [](RegTree& t) { t.CreateKey(kWarn); }, TWarnSet{}},
                                           ReadCase{"EveryValue",
                                                    [](RegTree& t) {
                                                        t.SetDword(kWarn, "Warning", 0);
                                                        t.SetDword(kWarn, "FreeThreshold", 25);
                                                        t.SetDword(kWarn, "PressureThreshold", 40);
                                                        t.SetDword(kWarn, "Card", 0);
                                                    },
                                                    Warn(false, 25, 40, false)},
                                           ReadCase{"NamesInAnyLetterCase",
                                                    [](RegTree& t) {
                                                        // Both the key path and the value names are expected
                                                        // to match in any letter case.
                                                        t.SetDword("\\SOFTWARE\\korval\\PELORIN\\warning", "WARNING",
                                                                   0);
                                                        t.SetDword(kWarn, "freethreshold", 33);
                                                    },
                                                    Warn(false, 33, 10, true)},
                                           ReadCase{"AnyNonZeroFlagIsOn",
                                                    [](RegTree& t) {
                                                        // 2 and 0xffffffff both read as on, which gives the
                                                        // same result as the defaults.
                                                        t.SetDword(kWarn, "Warning", 2);
                                                        t.SetDword(kWarn, "Card", 0xffffffffu);
                                                    },
                                                    TWarnSet{}},
                                           // A bad value costs only itself: the values after it are read.
                                           ReadCase{"MissingFirstValue",
                                                    [](RegTree& t) {
                                                        // Warning is absent and keeps its default of on; the
                                                        // three values after it are still read.
                                                        t.SetDword(kWarn, "FreeThreshold", 5);
                                                        t.SetDword(kWarn, "PressureThreshold", 6);
                                                        t.SetDword(kWarn, "Card", 0);
                                                    },
                                                    Warn(true, 5, 6, false)},
                                           ReadCase{"FlagStoredAsString",
                                                    [](RegTree& t) {
                                                        // "0" stored as text is ignored, so Warning stays
                                                        // on, while Card after it is still read as off.
                                                        t.SetString(kWarn, "Warning", "0");
                                                        t.SetDword(kWarn, "Card", 0);
                                                    },
                                                    Warn(true, 10, 10, false)},
                                           ReadCase{"ThresholdStoredAsString",
                                                    [](RegTree& t) {
                                                        // FreeThreshold stored as text is ignored and stays
                                                        // 10. The pressure threshold is still read.
                                                        t.SetString(kWarn, "FreeThreshold", "30");
                                                        t.SetDword(kWarn, "PressureThreshold", 30);
                                                    },
                                                    Warn(true, 10, 30, true)},
                                           ReadCase{"ThresholdStoredAsBinary",
                                                    [](RegTree& t) {
                                                        // A binary value is ignored in the same way as text,
                                                        // so the pressure threshold keeps 10.
                                                        t.SetBinary(kWarn, "PressureThreshold", {30, 0, 0, 0});
                                                        t.SetDword(kWarn, "FreeThreshold", 30);
                                                    },
                                                    Warn(true, 30, 10, true)},
                                           ReadCase{"ThresholdsAtTheEdgesOfTheRange",
                                                    [](RegTree& t) {
                                                        t.SetDword(kWarn, "FreeThreshold", kMinThreshold);
                                                        t.SetDword(kWarn, "PressureThreshold", kMaxThreshold);
                                                    },
                                                    Warn(true, kMinThreshold, kMaxThreshold, true)},
                                           ReadCase{"ThresholdsJustOutsideTheRange",
                                                    [](RegTree& t) {
                                                        // One step outside each end of the range puts each
                                                        // threshold back to its default of 10.
                                                        t.SetDword(kWarn, "FreeThreshold", kMinThreshold - 1);
                                                        t.SetDword(kWarn, "PressureThreshold", kMaxThreshold + 1);
                                                    },
                                                    TWarnSet{}},
                                           ReadCase{"NegativeAndHugeThresholds",
                                                    [](RegTree& t) {
                                                        // 0xffffffff is -1 and 0x80000000 is the most
                                                        // negative value as signed 32-bit numbers. Both are
                                                        // out of range and fall back to the defaults.
                                                        t.SetDword(kWarn, "FreeThreshold", 0xffffffffu);
                                                        t.SetDword(kWarn, "PressureThreshold", 0x80000000u);
                                                    },
                                                    TWarnSet{}},
                                           // Only the warning's own key counts: the same names elsewhere do not.
                                           ReadCase{"SameNamesUnderOtherKeys",
                                                    [](RegTree& t) {
                                                        t.SetDword(kPref, "Warning", 0);
                                                        t.SetDword(kPref, "FreeThreshold", 50);
                                                        t.SetDword(std::string(lit::BaseKey), "Card", 0);
                                                        // Names in the settings key, in the program's own
                                                        // key and in a subkey of the warning key are all
                                                        // expected to be ignored.
                                                        t.SetDword(kWarn + "\\Sub", "PressureThreshold", 50);
                                                    },
                                                    TWarnSet{}}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(WarnStore, RoundTrip)
{
    // Each save writes over the previous set, the defaults included, and reading back must give
    // exactly the set just saved.
    for (const TWarnSet& set : {Warn(false, 1, 90, false), Warn(true, 37, 2, false), TWarnSet{}}) {
        ASSERT_TRUE(SaveWarnSet(store, set));
        EXPECT_EQ(ReadWarnSet(store), set);
    }
}

TEST_F(WarnStore, FlagsAreWrittenAsZeroOrOne)
{
    // The two flags differ from each other here, so a swapped or constant flag value would show
    // up.
    ASSERT_TRUE(SaveWarnSet(store, Warn(true, 12, 34, false)));
    const RegTree tree = store.Load();
    const struct {
        const char* name;
        uint32_t value;
    } expected[] = {{"Warning", 1}, {"FreeThreshold", 12}, {"PressureThreshold", 34}, {"Card", 0}};
    for (const auto& e : expected) {
        // Find gives a null pointer for a missing value; the ASSERT stops before that pointer is
        // used.
        const RegTree::Value* v = tree.Find(kWarn, e.name);
        ASSERT_NE(v, nullptr) << e.name;
        EXPECT_EQ(v->type, RegTree::Type::Dword) << e.name;
        EXPECT_EQ(v->dword, e.value) << e.name;
    }
}

// A save adds the warning's section and leaves every other byte of the
// file as it was: the program's other keys, another program's key and a
// line the store does not understand.
TEST_F(WarnStore, SaveLeavesTheOtherKeysBytes)
{
    // Fills the file with the program's settings, a window handle, another program's key and an
    // unknown value, before the warning save.
    SaveSetting(store, 10, 20, true, TExitState{"/home/u/exports"}, EveryFieldChanged());
    WriteWindowHandle(store, 0x400006);
    ASSERT_TRUE(store.Update([](RegTree& t) {
        t.SetString("\\Software\\Other", "Name", "value");
        t.SetDword(kPref, "Unknown", 7);
    }));
    const std::string before = FileBytes(store.Path());
    // Makes sure the unknown value really is in the file, so the byte comparison below covers it.
    ASSERT_NE(before.find("Unknown"), std::string::npos);

    ASSERT_TRUE(SaveWarnSet(store, Warn(false, 20, 30, false)));
    const std::string after = FileBytes(store.Path());
    EXPECT_NE(after, before);
    // The save must change the file, yet with the warning section cut out the file must match its
    // earlier bytes exactly.
    EXPECT_EQ(WithoutWarnSection(after), before);

    // Saved again over itself, the section only changes in place.
    ASSERT_TRUE(SaveWarnSet(store, TWarnSet{}));
    EXPECT_EQ(WithoutWarnSection(FileBytes(store.Path())), before);
}

TEST_F(WarnStore, ReadingWritesNothing)
{
    // With nothing stored, reading gives the defaults and must not create the file.
    EXPECT_EQ(ReadWarnSet(store), TWarnSet{});
    EXPECT_FALSE(std::filesystem::exists(store.Path()));
}

// Removing the program's key removes the warning's with it, whichever way
// the program ends with its settings cleared.
TEST_F(WarnStore, GoesWithTheProgramsKey)
{
    // Writes the program's settings and then the warning settings, so both keys exist before each
    // removal.
    const auto fill = [this] {
        SaveSetting(store, 1, 2, false, TExitState{}, TCustomSet{});
        ASSERT_TRUE(SaveWarnSet(store, Warn(false, 20, 30, false)));
    };
    fill();
    // Removing the program's key takes the warning key along, the KORVAL parent stays, and the
    // warning settings read back as defaults.
    DeleteRegKey(store);
    EXPECT_FALSE(store.Load().KeyExists(kWarn));
    EXPECT_FALSE(store.Load().KeyExists(lit::BaseKey));
    EXPECT_TRUE(store.Load().KeyExists("\\Software\\KORVAL"));
    EXPECT_EQ(ReadWarnSet(store), TWarnSet{});

    fill();
    // The second way out: an exit snapshot with ClearRegistry set is expected to remove the
    // program's key as well.
    TExitSnapshot snapshot;
    snapshot.ClearRegistry = true;
    WriteExitSnapshot(store, snapshot);
    EXPECT_FALSE(store.Load().KeyExists(lit::BaseKey));
}

// The warning's key neither stands in for the settings nor hides them: the
// other settings load exactly as they would without it, and store the same.
struct NeighbourCase {
    // Each row fills a store with the same content twice, once without and once with a warning
    // section added on top.
    const char* name;
    void (*store)(RegStore&);
};

void PrintTo(const NeighbourCase& c, std::ostream* out)
{
    *out << c.name;
}

class WarnStoreNeighbours : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(WarnStoreNeighbours, OtherSettingsLoadAsWithoutIt)
{
    struct Outcome {
        bool complete;
        TWindowState window;
        TExitState exitState;
        TCustomSet set;
        std::string file;
    };
    // Captures what the load read and the file bytes without the warning section afterwards, so
    // two stores can be compared as if neither had the warning key.
    const auto load = [](RegStore& store) {
        Outcome out{};
        out.complete = ReadStoredSetting(store, out.window, out.exitState, out.set);
        out.file = WithoutWarnSection(FileBytes(store.Path()));
        return out;
    };
    ScratchDir dir;
    // Two files in separate folders of one scratch directory, so neither load can see the other's
    // file.
    RegStore plain(dir / "plain/Pelorin.reg");
    RegStore withWarn(dir / "warn/Pelorin.reg");
    GetParam().store(plain);
    GetParam().store(withWarn);
    ASSERT_TRUE(SaveWarnSet(withWarn, Warn(false, 20, 30, false)));

    const Outcome a = load(plain);
    const Outcome b = load(withWarn);
    // Everything the load reads, its return value and what it writes to the file must match,
    // whether or not the warning key is present.
    EXPECT_EQ(a.complete, b.complete);
    EXPECT_EQ(a.window.Left, b.window.Left);
    EXPECT_EQ(a.window.Top, b.window.Top);
    EXPECT_EQ(a.window.Minimized, b.window.Minimized);
    EXPECT_EQ(a.exitState.EHFolder, b.exitState.EHFolder);
    EXPECT_EQ(a.set, b.set);
    EXPECT_EQ(a.file, b.file);
    // And the settings do not stand in for the warning's key either.
    EXPECT_EQ(ReadWarnSet(plain), TWarnSet{});
    EXPECT_EQ(ReadWarnSet(withWarn), Warn(false, 20, 30, false));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, WarnStoreNeighbours,
    ::testing::Values(NeighbourCase{"NothingStored", [](RegStore&) {}},
                      NeighbourCase{"EmptyExitStateAfterAFirstRun",
                                    [](RegStore& s) { ASSERT_TRUE(s.Update([](RegTree& t) { t.CreateKey(kEx); })); }},
                      NeighbourCase{"ExitStateWithoutSettings",
                                    [](RegStore& s) {
                                        // Exit state without a settings key, so the load reports
                                        // incomplete in both stores.
                                        ASSERT_TRUE(s.Update([](RegTree& t) {
                                            t.SetDword(kEx, "MWLeft", 5);
                                            t.SetDword(kEx, "MWTop", 6);
                                            t.SetDword(kEx, "Minimized", 0);
                                            t.SetString(kEx, "EHFolder", "/tmp");
                                        }));
                                    }},
                      NeighbourCase{
                          "EverySetting",
                          [](RegStore& s) { SaveSetting(s, 7, 8, true, TExitState{"/srv"}, EveryFieldChanged()); }},
                      NeighbourCase{"SettingsLackingTheLastValue",
                                    [](RegStore& s) {
                                        // The settings key cut down to BaseWinStyle alone, so both
                                        // loads stop early at the same point.
                                        SaveSetting(s, 7, 8, false, TExitState{}, EveryFieldChanged());
                                        ASSERT_TRUE(s.Update([](RegTree& t) {
                                            t.DeleteKey(kPref);
                                            t.SetDword(kPref, "BaseWinStyle", 4);
                                        }));
                                    }}),
    [](const ::testing::TestParamInfo<NeighbourCase>& info) { return std::string(info.param.name); });
