// SPDX-License-Identifier: MIT
#include "settings/ExportFile.h"

#include "RecordingMessageBox.h"
#include "ScratchDir.h"
#include "SettingsSamples.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The default record as a file: a signature line, then nine one-digit value lines and 60, each
// ended by CRLF, which makes 9 + 27 + 4 = 40 bytes.
const std::string kDefaultFile = "PLNIE$2\r\n0\r\n1\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n1\r\n60\r\n";

// Each expected message is a fixed text, a newline and then the file name; the not-settings
// message adds a second fixed text after the name.
std::string CannotSave(const std::string& name)
{
    return "ファイルに保存できません。\n" + name;
}
std::string CannotAccess(const std::string& name)
{
    return "外持ファイルにアクセスできません。\n" + name;
}
std::string NotSettings(const std::string& name)
{
    return "設定を読み込むことができません。\n" + name
           + "\n\n外持ファイルでないか、またはサポートされていない外持ファイル形式です。";
}

const TCustomSet kChanged = EveryFieldChanged();

// Takes the record by value and changes only the copy, so a row can say "this constant except for"
// without altering the shared constants.
template <typename Change>
TCustomSet With(TCustomSet set, Change change)
{
    change(set);
    return set;
}

// The line end follows every line, the last one included.
std::string Join(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// The version 2 lines of kChanged, and version 1 ones without UseNN.
const std::vector<std::string> kChangedVer2 = {"PLNIE$2", "1", "0", "1", "0", "1", "1", "0", "3", "2", "5"};
// Version 1 lacks the seventh flag line (the 0 in version 2), so it has nine value lines instead
// of ten.
const std::vector<std::string> kChangedVer1 = {"PLNIE$1", "1", "0", "1", "0", "1", "1", "3", "2", "5"};

// Whether ImportSetting should show no box, or exactly one not-settings box.
enum class Shown { Nothing, NotSettings };

struct ImportCase {
    const char* name;
    std::string bytes;
    TCustomSet before;
    bool result;
    TCustomSet after;
    Shown shown;
};

class ImportSettingTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportSettingTest, ReadsTheFileIntoTheRecord)
{
    const ImportCase& c = GetParam();
    ScratchDir dir;
    const std::string file = dir.Write("in.plne", c.bytes);
    RecordingMessageBox boxes;

    TCustomSet set = c.before;
    EXPECT_EQ(ImportSetting(file, set), c.result);
    EXPECT_EQ(set, c.after);
    if (c.shown == Shown::Nothing) {
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, NotSettings(file));
        EXPECT_EQ(boxes.shown[0].caption, "ペロリン");
        EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);
    }
}

const TCustomSet kDefaults;

// These rows show the rules. The signature must match exactly, in letter case and with no blanks
// around it. CR, LF, CRLF or any mix ends a line, and the last line needs no end. Lines after the
// last value are ignored. An empty file, or one starting with NUL, fails with no box, while any
// other bad signature shows the not-settings box. Fields are stored one by one as they are read,
// so a failure keeps those already read.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportSettingTest,
    ::testing::Values(
        ImportCase{"DefaultFile", kDefaultFile, kChanged, true, kDefaults, Shown::Nothing},
        ImportCase{"Ver2", Join(kChangedVer2, "\r\n"), kDefaults, true, kChanged, Shown::Nothing},
        ImportCase{"Ver1KeepsUseNNTrue", Join(kChangedVer1, "\r\n"), kDefaults, true,
                   With(kChanged, [](TCustomSet& s) { s.UseNN = true; }), Shown::Nothing},
        ImportCase{"Ver1KeepsUseNNFalse", Join(kChangedVer1, "\r\n"),
                   With(kDefaults, [](TCustomSet& s) { s.UseNN = false; }), true, kChanged, Shown::Nothing},
        ImportCase{"LfOnlyWithExtraLines", Join(kChangedVer2, "\n") + "junk\nPLNIE$1\n", kDefaults, true, kChanged,
                   Shown::Nothing},
        ImportCase{"CrOnly", Join(kChangedVer2, "\r"), kDefaults, true, kChanged, Shown::Nothing},
        ImportCase{"MixedLineEndsNoFinalEnd", "PLNIE$2\n1\r0\r\n1\n0\r1\r\n1\n0\r3\r\n2\n5", kDefaults, true, kChanged,
                   Shown::Nothing},
        ImportCase{"LowerCaseSignature", "plnie$2\r\n0\r\n", kChanged, false, kChanged, Shown::NotSettings},
        ImportCase{"BlankAfterSignature", "PLNIE$2 \r\n0\r\n", kChanged, false, kChanged, Shown::NotSettings},
        ImportCase{"BlankBeforeSignature", " PLNIE$2\r\n", kChanged, false, kChanged, Shown::NotSettings},
        ImportCase{"UnknownVersion", "PLNIE$3\r\n", kChanged, false, kChanged, Shown::NotSettings},
        ImportCase{"OneEmptyLine", "\r\n", kChanged, false, kChanged, Shown::NotSettings},
        ImportCase{"EmptyFile", "", kChanged, false, kChanged, Shown::Nothing},
        ImportCase{"NulFirst", std::string("\0PLNIE$2\r\n", 10), kChanged, false, kChanged, Shown::Nothing},
        ImportCase{"FlagsNotZeroAreTrue", "PLNIE$2\r\n2\r\n-1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n60\r\n", kChanged,
                   true,
                   With(kDefaults,
                        [](TCustomSet& s) {
                            // 2 on the first flag line and -1 on the second both read as true. The
                            // second flag already defaults to true, so only the fields that end up
                            // differing from the defaults are listed.
                            s.InsideDesktop = true;
                            s.SDR = false;
                            s.UseNN = false;
                        }),
                   Shown::Nothing},
        // The seven flags are taken before line 9 fails; the integers stay.
        ImportCase{"LettersOnLine9", "PLNIE$2\r\n1\r\n0\r\n1\r\n0\r\n1\r\n1\r\n0\r\nabc\r\n2\r\n5\r\n", kDefaults,
                   false,
                   With(kChanged,
                        [](TCustomSet& s) {
                            // Reading stops at "abc" before these three fields, so they keep their
                            // default values while the flags take the values from kChanged.
                            s.BaseWinStyle = 0;
                            s.Unit = 1;
                            s.UpdateInterval = 60;
                        }),
                   Shown::Nothing},
        ImportCase{"LastLineMissing", Join({"PLNIE$2", "1", "0", "1", "0", "1", "1", "0", "3", "2"}, "\r\n"), kDefaults,
                   false, With(kChanged, [](TCustomSet& s) { s.UpdateInterval = 60; }), Shown::Nothing},
        ImportCase{"EmptyValueLine", "PLNIE$2\r\n1\r\r\n", kDefaults, false,
                   With(kDefaults, [](TCustomSet& s) { s.InsideDesktop = true; }), Shown::Nothing},
        ImportCase{"NulEndsTheText",
                   std::string("PLNIE$2\r\n1\r\n0\r\n1\r\n") + '\0' + "0\r\n1\r\n1\r\n0\r\n3\r\n2\r\n5\r\n", kDefaults,
                   false,
                   With(kDefaults,
                        [](TCustomSet& s) {
                            // The NUL cuts the text after the first three flag lines, so only
                            // those three are read before the text runs out.
                            s.InsideDesktop = true;
                            s.MOExpDiffe = false;
                            s.RegularUpdate = true;
                        }),
                   Shown::Nothing},
        ImportCase{"NulAfterTheLastLine", Join(kChangedVer2, "\r\n") + std::string("\0garbage", 8), kDefaults, true,
                   kChanged, Shown::Nothing},
        // Out-of-range Unit and BaseWinStyle fall back to the defaults.
        ImportCase{"OutOfRangeBroughtIn", Join({"PLNIE$2", "1", "0", "1", "0", "1", "1", "0", "9", "3", "5"}, "\r\n"),
                   kDefaults, true,
                   With(kChanged,
                        [](TCustomSet& s) {
                            // In the next row, -1 in both fields falls back the same way, and
                            // UseNN stays false from kChanged because version 1 has no line for
                            // it.
                            s.BaseWinStyle = 0;
                            s.Unit = 1;
                        }),
                   Shown::Nothing},
        ImportCase{"NegativeBroughtIn", Join({"PLNIE$1", "0", "1", "0", "1", "0", "0", "-1", "-1", "60"}, "\r\n"),
                   kChanged, true, With(kDefaults, [](TCustomSet& s) { s.UseNN = false; }), Shown::Nothing},
        ImportCase{"EdgesOfRangeKept", Join({"PLNIE$2", "0", "1", "0", "1", "0", "0", "1", "8", "0", "0"}, "\r\n"),
                   kDefaults, true,
                   With(kDefaults,
                        [](TCustomSet& s) {
                            // 8 for BaseWinStyle and 0 for Unit and UpdateInterval are the edges
                            // the import keeps.
                            s.BaseWinStyle = 8;
                            s.Unit = 0;
                            s.UpdateInterval = 0;
                        }),
                   Shown::Nothing},
        // The fix-up runs even when the reading stops early.
        ImportCase{"BroughtInAfterFailure", Join({"PLNIE$2", "0", "1", "0", "1", "0", "0", "1", "12", "x"}, "\r\n"),
                   kDefaults, false, kDefaults, Shown::Nothing}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

struct IntegerCase {
    std::string line;
    std::optional<int32_t> value;
};

// A value line is accepted only as an optional minus followed by ASCII digits, leading zeros
// included, within the 32-bit range. A sign of +, blanks, a decimal point, hex, an exponent or an
// overflow fails the read, and the 12345 sentinel shows that a refused line leaves its field
// untouched.
TEST(ExportFileIntegerTest, ValueLinesAreWholeDecimal32BitIntegers)
{
    const std::vector<IntegerCase> cases = {
        {"60", 60},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"-15", -15},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"\t1", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1e3", std::nullopt},
        {"１", std::nullopt}, // a full-width digit
    };
    for (const IntegerCase& c : cases) {
        // The line under test goes last, in the UpdateInterval position, after nine valid lines.
        std::vector<std::string> lines = {"PLNIE$2", "0", "1", "0", "1", "0", "0", "1", "0", "1", c.line};
        TCustomSet set;
        set.UpdateInterval = 12345;
        const SettingTextResult result = ReadSettingText(Join(lines, "\r\n"), set);
        if (c.value) {
            EXPECT_EQ(result, SettingTextResult::Read) << '"' << c.line << '"';
            EXPECT_EQ(set.UpdateInterval, *c.value) << '"' << c.line << '"';
        } else {
            EXPECT_EQ(result, SettingTextResult::BadValue) << '"' << c.line << '"';
            EXPECT_EQ(set.UpdateInterval, 12345) << '"' << c.line << '"';
        }
    }
}

TEST(ExportFileIntegerTest, FlagLinesUseTheSameConversion)
{
    TCustomSet set;
    // ReadSettingVer2 takes lines already split. "+1" on the second flag line fails, the first
    // flag keeps the 0 just read, and the failing flag keeps its default true.
    EXPECT_FALSE(ReadSettingVer2({"PLNIE$2", "0", "+1"}, set));
    EXPECT_FALSE(set.InsideDesktop);
    EXPECT_TRUE(set.MOExpDiffe);
}

// A missing file, a folder, a FIFO and a path under a missing folder all give the access message
// and leave the record unchanged. Opening the FIFO for a blocking read would hang the test, since
// nothing ever writes to it.
TEST(ImportSettingAccessTest, UnreadableFilesShowTheAccessMessage)
{
    ScratchDir dir;
    dir.MakeFolder("folder.plne");
    ASSERT_EQ(mkfifo((dir / "fifo.plne").c_str(), 0600), 0);
    for (const char* name : {"missing.plne", "folder.plne", "fifo.plne", "missing/x.plne"}) {
        RecordingMessageBox boxes;
        const std::string file = dir / name;
        TCustomSet set = kChanged;
        EXPECT_FALSE(ImportSetting(file, set)) << name;
        EXPECT_EQ(set, kChanged) << name;
        ASSERT_EQ(boxes.shown.size(), 1u) << name;
        EXPECT_EQ(boxes.shown[0].text, CannotAccess(file));
        EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);
    }
}

TEST(ImportSettingAccessTest, ALongFileIsReadOnlyAsFarAsItMatters)
{
    ScratchDir dir;
    // 1 MiB of junk follows the last value line, and the import still succeeds with every field
    // read.
    const std::string file = dir.Write("long.plne", Join(kChangedVer2, "\r\n") + std::string(1 << 20, 'x'));
    TCustomSet set;
    EXPECT_TRUE(ImportSetting(file, set));
    EXPECT_EQ(set, kChanged);
}

TEST(ImportSettingAccessTest, AHugeFileIsReadOnlyUpToABound)
{
    // The last value line, padded with leading zeros past 64 KiB, is only
    // read when the whole file is: a bounded read finds it cut off, and a
    // line cut off counts as missing rather than as some other number.
    ScratchDir dir;
    std::vector<std::string> lines(kChangedVer2.begin(), kChangedVer2.end());
    const std::string last = lines.back();
    // Seventy KiB of zeros before the last value push that line past the 64 KiB bound. The import
    // fails with no box, UpdateInterval keeps its value, and Unit, read earlier, takes the value
    // from kChanged.
    lines.back() = std::string(70 * 1024, '0') + last;
    const std::string file = dir.Write("huge.plne", Join(lines, "\r\n") + "\r\n");
    TCustomSet set;
    const TCustomSet before = set;
    RecordingMessageBox boxes;
    EXPECT_FALSE(ImportSetting(file, set));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(set.UpdateInterval, before.UpdateInterval);
    EXPECT_EQ(set.Unit, kChanged.Unit);
}

TEST(ImportSettingAccessTest, AFirstLineLongerThanTheReadBoundIsNoSignature)
{
    // Cut at the bound the first line still is no signature: the file is
    // not a settings file, and says so.
    ScratchDir dir;
    // The two first lines are 70 KiB of x, and the signature followed by 70 KiB of blanks. Cut at
    // the bound, neither one is an exact signature.
    for (const std::string& first : {std::string(70 * 1024, 'x'), "PLNIE$2" + std::string(70 * 1024, ' ')}) {
        const std::string file = dir.Write("long-line.plne", first + "\r\n" + Join(kChangedVer2, "\r\n"));
        TCustomSet set = kChanged;
        RecordingMessageBox boxes;
        EXPECT_FALSE(ImportSetting(file, set));
        EXPECT_EQ(set, kChanged);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  "設定を読み込むことができません。\n" + file
                      + "\n\n外持ファイルでないか、またはサポートされていない外持ファイル形式です。");
    }
}

TEST(ExportSettingTest, DefaultRecordWritesTheFortyBytes)
{
    ScratchDir dir;
    RecordingMessageBox boxes;
    ASSERT_EQ(kDefaultFile.size(), 40u);
    // SettingText gives the file's whole text. The export then writes exactly that, leaves no
    // other file, and reads back as the defaults.
    EXPECT_EQ(SettingText(TCustomSet()), kDefaultFile);

    EXPECT_TRUE(ExportSetting(dir / "out.plne", TCustomSet()));
    EXPECT_EQ(dir.Read("out.plne"), kDefaultFile);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"out.plne"}));
    EXPECT_TRUE(boxes.shown.empty());

    TCustomSet set = kChanged;
    EXPECT_TRUE(ImportSetting(dir / "out.plne", set));
    EXPECT_EQ(set, TCustomSet());
}

TEST(ExportSettingTest, WritesEveryFieldAndReadsItBack)
{
    ScratchDir dir;
    TCustomSet out = kChanged;
    // INT32_MIN is written out as a full decimal number and must read back to the same record.
    out.UpdateInterval = INT32_MIN;
    ASSERT_TRUE(ExportSetting(dir / "out.plne", out));
    EXPECT_EQ(dir.Read("out.plne"), "PLNIE$2\r\n1\r\n0\r\n1\r\n0\r\n1\r\n1\r\n0\r\n3\r\n2\r\n-2147483648\r\n");
    TCustomSet in;
    EXPECT_TRUE(ImportSetting(dir / "out.plne", in));
    EXPECT_EQ(in, out);
}

TEST(ExportSettingTest, AFlagReadAsTwoIsWrittenAsOne)
{
    ScratchDir dir;
    // The first flag line holds 2. After import and export it is written as 1, since flags are
    // stored as booleans.
    const std::string file = dir.Write("two.plne", "PLNIE$2\r\n2\r\n1\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n1\r\n60\r\n");
    TCustomSet set;
    ASSERT_TRUE(ImportSetting(file, set));
    EXPECT_TRUE(set.InsideDesktop);
    ASSERT_TRUE(ExportSetting(file, set));
    EXPECT_EQ(dir.Read("two.plne"), "PLNIE$2\r\n1\r\n1\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n1\r\n60\r\n");
}

TEST(ExportSettingTest, ReplacesAnExistingFileWholeAndKeepsItsPermissions)
{
    ScratchDir dir;
    // The old file (over 500 bytes) is longer than the 40 bytes that replace it, so stray old
    // bytes would show. Its 0640 mode must survive the replacement.
    const std::string file = dir.Write("old.plne", std::string(500, 'z') + "\r\nmore\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);

    EXPECT_TRUE(ExportSetting(file, TCustomSet()));
    EXPECT_EQ(dir.Read("old.plne"), kDefaultFile);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"old.plne"}));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ExportSettingTest, ReplacingAnotherUsersFileAsRootKeepsItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can write another user's file";
    ScratchDir dir;
    const std::string file = dir.Write("theirs.plne", "old");
    // Only root may chown to uid and gid 65534. The owner and group must survive the rewrite.
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(ExportSetting(file, TCustomSet()));
    EXPECT_EQ(dir.Read("theirs.plne"), kDefaultFile);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST(ExportSettingTest, WritesThroughALinkAndKeepsTheLink)
{
    ScratchDir dir;
    dir.Write("real/target.plne", "old");
    dir.Link("link.plne", "real/target.plne");

    // Writing through the link changes the target's text. The link stays a link, and no temporary
    // file is left beside the target.
    EXPECT_TRUE(ExportSetting(dir / "link.plne", TCustomSet()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.plne"));
    EXPECT_EQ(dir.Read("real/target.plne"), kDefaultFile);
    EXPECT_EQ(dir.Names("real"), (std::set<std::string>{"target.plne"}));
}

TEST(ExportSettingTest, OnlyARegularFileOrANewNameIsWritten)
{
    // A FIFO, a device or a link to one, a dangling link and a link loop
    // are refused with the save message and left as they were.
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.plne").c_str(), 0600), 0);
    dir.Link("to-fifo.plne", "fifo.plne");
    dir.Link("to-null.plne", "/dev/null");
    dir.Link("dangling.plne", "nowhere/x.plne");
    dir.Link("loop.plne", "loop.plne");
    for (const char* name : {"fifo.plne", "to-fifo.plne", "to-null.plne", "dangling.plne", "loop.plne"}) {
        SCOPED_TRACE(name);
        RecordingMessageBox boxes;
        const std::string file = dir / name;
        EXPECT_FALSE(ExportSetting(file, TCustomSet()));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, CannotSave(file));
    }
    // Afterwards the FIFO is still a FIFO, /dev/null is still a character device, and every link
    // is still a link.
    struct stat st {};
    ASSERT_EQ(lstat((dir / "fifo.plne").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    for (const char* link : {"to-fifo.plne", "to-null.plne", "dangling.plne", "loop.plne"})
        EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
    EXPECT_EQ(dir.Names(),
              (std::set<std::string>{"fifo.plne", "to-fifo.plne", "to-null.plne", "dangling.plne", "loop.plne"}));
}

TEST(ExportSettingTest, ANameAtTheLengthLimitIsWritten)
{
    // The temporary file beside it must not need a longer name.
    ScratchDir dir;
    // 250 + 5 gives a 255-character name, the usual name limit on Linux file systems.
    const std::string name = std::string(250, 'n') + ".plne";
    EXPECT_TRUE(ExportSetting(dir / name, TCustomSet()));
    EXPECT_EQ(dir.Read(name), kDefaultFile);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{name}));
}

TEST(ExportSettingTest, FailureShowsItsMessageAndLeavesNothingBehind)
{
    ScratchDir dir;
    dir.MakeFolder("taken.plne");
    dir.Write("taken.plne/inside", "keep");
    // The four failures are a missing folder, a folder at the name, an empty name, and a path
    // below a regular file. Each shows the save message with the name as given, and the folder
    // listing must not change.
    for (const char* name : {"missing/out.plne", "taken.plne", "", "taken.plne/inside/x.plne"}) {
        RecordingMessageBox boxes;
        // An empty name is passed as an empty string, not as dir / "", which would name the
        // scratch folder itself.
        const std::string file = *name ? dir / name : std::string();
        EXPECT_FALSE(ExportSetting(file, TCustomSet())) << name;
        ASSERT_EQ(boxes.shown.size(), 1u) << name;
        EXPECT_EQ(boxes.shown[0].text, CannotSave(file));
        EXPECT_EQ(boxes.shown[0].caption, "ペロリン");
        EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"taken.plne"})) << name;
        EXPECT_EQ(dir.Names("taken.plne"), (std::set<std::string>{"inside"})) << name;
        EXPECT_EQ(dir.Read("taken.plne/inside"), "keep");
    }
}

// Runs check as a user without privileges: in a child process that drops to
// nobody when the tests run as root, whom permissions do not stop, and right
// here otherwise. Nullopt when the child cannot become nobody.
std::optional<bool> AsUnprivileged(const std::function<bool()>& check)
{
    // A test run by a normal user already has no privileges, so the check runs in this process.
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups, then the group id, then the user id: once the user id is dropped, changing the
        // groups would no longer be allowed.
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0
            || setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(77);
        // _exit skips the atexit handlers and stdio flushing, so the child neither repeats the
        // parent's buffered output nor runs the test framework's exit code.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 77)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

TEST(ExportSettingTest, AReadOnlyFolderKeepsTheOldFile)
{
    ScratchDir dir;
    const std::string file = dir.Write("ro/old.plne", "old");
    // 0755 on the scratch folder lets nobody reach ro, and 0666 makes the file itself writable.
    // Only the folder's 0555 stands in the way of writing a temporary file there.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
    const std::optional<bool> refused = AsUnprivileged([&] {
        RecordingMessageBox boxes;
        return !ExportSetting(file, TCustomSet()) && boxes.shown.size() == 1 && boxes.shown[0].text == CannotSave(file);
    });
    // The folder's write permission is restored before the skip and the checks, so whatever path
    // the test takes, the folder is writable again afterwards.
    chmod((dir / "ro").c_str(), 0700);
    if (!refused)
        GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_TRUE(*refused);
    EXPECT_EQ(dir.Read("ro/old.plne"), "old");
    EXPECT_EQ(dir.Names("ro"), (std::set<std::string>{"old.plne"}));
}

TEST(ExportSettingTest, AReadOnlyFileIsRefusedAndKeptAsItIs)
{
    // The rule is the permission bits, so that it holds for root as well.
    for (const mode_t mode : {0444u, 0400u, 0000u, 0555u}) {
        SCOPED_TRACE(mode);
        ScratchDir dir;
        const std::string file = dir.Write("ro.plne", "old");
        // Each mode is tried on the file directly and through a link; 0555 shows that execute bits
        // do not count as write permission.
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        dir.Link("link.plne", "ro.plne");
        for (const std::string& name : {file, dir / "link.plne"}) {
            RecordingMessageBox boxes;
            EXPECT_FALSE(ExportSetting(name, TCustomSet()));
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, CannotSave(name));
        }
        // Restoring 0600 lets the test read the file back even after mode 0000. A link count of 1
        // shows that no extra hard link to the file was left.
        chmod(file.c_str(), 0600);
        EXPECT_EQ(dir.Read("ro.plne"), "old");
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"ro.plne", "link.plne"}));
        struct stat st {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
    }
}

TEST(ExportSettingTest, AFileThisUserMayNotWriteIsRefused)
{
    // Another user's file in a folder everyone may write in: the rename
    // alone would replace it.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make another user's file";
    ScratchDir dir;
    const std::string file = dir.Write("shared/theirs.plne", "theirs");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    // The file is root's, mode 0644, in a folder anyone may write in. nobody could rename a new
    // file over it but may not write the file itself, so the export must refuse, and the file
    // keeps owner 0.
    ASSERT_EQ(chmod((dir / "shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    const std::optional<bool> refused = AsUnprivileged([&] {
        RecordingMessageBox boxes;
        return !ExportSetting(file, TCustomSet()) && boxes.shown.size() == 1;
    });
    if (!refused)
        GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_TRUE(*refused);
    EXPECT_EQ(dir.Read("shared/theirs.plne"), "theirs");
    EXPECT_EQ(dir.Names("shared"), (std::set<std::string>{"theirs.plne"}));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

} // namespace
