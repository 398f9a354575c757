// SPDX-License-Identifier: MIT
#include "platform/RegStore.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Key path under which every test reads and writes its values; the file shows it below
// HKEY_CURRENT_USER.
constexpr std::string_view kPref = "\\Software\\KORVAL\\Pelorin\\Pref";

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file and writes the text unchanged, with no line-ending translation.
void WriteText(const fs::path& file, std::string_view text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Lists the names directly inside a folder, so tests can prove that no temporary or stray file is
// left behind.
std::set<std::string> FolderEntries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Each test gets its own folder under /tmp. The store's file sits one folder deeper, in a folder
// that does not exist yet, so tests can see whether the store creates it.
class RegStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/regstore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        file_ = root_ / "KORVAL" / "Pelorin.reg";
    }
    void TearDown() override
    {
        // The error_code overload keeps cleanup from throwing, even when a test has left odd
        // entries behind.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
    fs::path file_;
};

TEST_F(RegStoreTest, MissingFileLoadsEmptyAndCreatesNothing)
{
    // Load on a missing file gives an empty tree and must not create the parent folder.
    const RegTree tree = RegStore(file_).Load();
    EXPECT_FALSE(tree.KeyExists("\\Software"));
    EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), std::nullopt);
    EXPECT_FALSE(fs::exists(file_.parent_path()));
}

TEST_F(RegStoreTest, AnEmptyPathReadsAndWritesNothing)
{
    // No home folder gives no path; the store must not fall back on the
    // working folder for its file or its lock.
    const fs::path cwd = fs::current_path();
    // The working folder becomes the test folder, so any file or lock written relative to it would
    // show up in FolderEntries below.
    fs::current_path(root_);
    RegStore store{fs::path()};
    EXPECT_FALSE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); }));
    EXPECT_FALSE(store.Load().KeyExists("\\Software"));
    // Restored before the check, so later tests run in the original working folder.
    fs::current_path(cwd);
    EXPECT_TRUE(FolderEntries(root_).empty());
}

TEST_F(RegStoreTest, UpdateWritesAFileThatLoadsBack)
{
    RegStore store(file_);
    ASSERT_TRUE(store.Update([](RegTree& tree) {
        // 0xffffffff is written as a dword, and ReadInteger reads it back as -1, a signed view of
        // the same 32 bits.
        tree.SetDword(kPref, "Unit", 0xffffffffu);
        // Quotes, a trailing backslash and non-ASCII text must survive escaping and come back byte
        // for byte.
        tree.SetString(kPref, "EHFolder", "/home/ユーザー/\"x\"\\");
    }));
    // A second Update must keep the first one's values, since the Load below sees all three.
    ASSERT_TRUE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "UpdateInterval", 60); }));

    const RegTree tree = RegStore(file_).Load();
    EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), -1);
    EXPECT_EQ(tree.ReadString(kPref, "EHFolder"), "/home/ユーザー/\"x\"\\");
    EXPECT_EQ(tree.ReadInteger(kPref, "UpdateInterval"), 60);
    // rfind from position 0 checks that the file starts with the REGEDIT4 header and a blank line,
    // both with CRLF endings.
    EXPECT_EQ(ReadText(file_).rfind("REGEDIT4\r\n\r\n", 0), 0u);
    // No temporary file is left behind beside the file and its lock.
    EXPECT_EQ(FolderEntries(file_.parent_path()), (std::set<std::string>{"Pelorin.reg", "Pelorin.reg.lock"}));
    // The folder the store created is owner-only: its permissions, masked to all bits, equal 0700.
    EXPECT_EQ(fs::status(file_.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(RegStoreTest, FileIsPrivateAndPlainWhateverWasThere)
{
    // The settings are the user's own: no umask and no old file's bits make
    // them readable by others, and a link at the path is replaced rather
    // than written through.
    const fs::path elsewhere = root_ / "elsewhere.reg";
    const struct {
        const char* label;
        mode_t umask;
        std::function<void()> arrange;
    } cases[] = {
        {"new file, no umask", 0, [] {}},
        {"old file readable by all", 022,
         [this] {
             WriteText(file_, "REGEDIT4\r\n\r\n");
             fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                        | fs::perms::others_read);
         }},
        {"link to another file", 022, [&] { fs::create_symlink(elsewhere, file_); }},
    };
    // Each round starts from a fresh folder and a fresh elsewhere file, so no case sees another's
    // leftovers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        const std::string keep = "REGEDIT4\r\n\r\n; elsewhere\r\n";
        WriteText(elsewhere, keep);
        c.arrange();

        // The umask is changed only around the Update and restored right after, so nothing else in
        // the process runs under it.
        const mode_t saved = ::umask(c.umask);
        const bool written = RegStore(file_).Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 2); });
        ::umask(saved);

        EXPECT_TRUE(written);
        struct stat st {};
        // lstat rather than stat, so a link left at the path would show as a link instead of as
        // its target.
        ASSERT_EQ(::lstat(file_.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // Mode 0600, whatever the umask or the old file's bits were.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(RegStore(file_).Load().ReadInteger(kPref, "Unit"), 2);
        // The link's target is untouched, because the link was replaced rather than written
        // through.
        EXPECT_EQ(ReadText(elsewhere), keep);
        EXPECT_EQ(FolderEntries(file_.parent_path()), (std::set<std::string>{"Pelorin.reg", "Pelorin.reg.lock"}));
    }
}

TEST_F(RegStoreTest, DamagedFileIsReplacedByASoundOne)
{
    fs::create_directories(file_.parent_path());
    // The damage is LF endings, a hex value holding byte 0xFF and a NUL, and an unterminated
    // string at the end.
    std::string damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\n"
                          "\"Unit\"=dword:00000002\n\"Broken\"=hex:0,\xff";
    damaged += '\0';
    damaged += "zz\n\"Cut\"=\"abc";
    WriteText(file_, damaged);
    RegStore store(file_);
    // The damage after Unit does not cost the earlier, sound value.
    EXPECT_EQ(store.Load().ReadInteger(kPref, "Unit"), 2);
    ASSERT_TRUE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "SDR", 1); }));
    const std::string text = ReadText(file_);
    // Parse followed by Serialize reproduces the written text exactly, so Update wrote the tree's
    // canonical form.
    EXPECT_EQ(RegTree::Parse(text).Serialize(), text);
    const RegTree tree = store.Load();
    EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), 2);
    EXPECT_EQ(tree.ReadInteger(kPref, "SDR"), 1);
    // The cut-off string is dropped rather than kept as a partial value.
    EXPECT_EQ(tree.Find(kPref, "Cut"), nullptr);
}

TEST_F(RegStoreTest, AFileThatCannotBeReadAtAllIsKeptAsideBeforeItIsReplaced)
{
    fs::create_directories(file_.parent_path());
    // Where an unreadable file is copied before it is overwritten.
    const fs::path aside = file_.native() + ".bad";
    const struct {
        const char* label;
        std::string text;
        bool readable;
    } cases[] = {
        {"another format", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n", false},
        {"no header", "[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n\"Unit\"=dword:00000002\r\n", false},
        {"byte-order mark",
         "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n\"Unit\"=dword:"
         "00000002\r\n",
         true},
        {"blank lines first",
         "\r\n\r\nREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n\"Unit\"=dword:00000002\r\n",
         true},
        {"empty", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(aside);
        WriteText(file_, c.text);
        RegStore store(file_);
        ASSERT_TRUE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "SDR", 1); }));
        const RegTree tree = store.Load();
        EXPECT_EQ(tree.ReadInteger(kPref, "SDR"), 1);
        // The byte-order mark, leading blank lines and empty cases count as readable. No .bad copy
        // is made, and Unit survives wherever the text had it.
        if (c.readable) {
            EXPECT_FALSE(fs::exists(aside));
            if (!c.text.empty()) {
                EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), 2);
            }
        } else {
            // An unreadable file is kept byte for byte in the .bad file before the new one
            // replaces it.
            EXPECT_EQ(ReadText(aside), c.text);
        }
    }
}

TEST_F(RegStoreTest, LinesNotUnderstoodAreWrittenBack)
{
    fs::create_directories(file_.parent_path());
    // A hex(2) value, a removal line and a string with a lone backslash are lines the tree keeps
    // but does not read as values.
    WriteText(file_, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\n"
                     "\"Path\"=hex(2):25,00,00,00\n\"Gone\"=-\n\"Single\"=\"C:\\Temp\"\n");
    ASSERT_TRUE(RegStore(file_).Update([](RegTree& tree) { tree.SetDword(kPref, "SDR", 1); }));
    // Those lines come back verbatim but with CRLF endings. The new value is appended after them
    // in the same key, and the key ends with a blank line.
    EXPECT_EQ(ReadText(file_),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n"
              "\"Path\"=hex(2):25,00,00,00\r\n\"Gone\"=-\r\n\"Single\"=\"C:\\Temp\"\r\n\"SDR\"=dword:00000001\r\n\r\n");
}

TEST_F(RegStoreTest, FailedUpdateLeavesTheOldFileAndReturnsFalse)
{
    // The tests may run as root, so the failures come from the shape of the
    // file system instead of from permissions.
    const std::string sound = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"Old\"=dword:00000001\r\n\r\n";
    const struct {
        const char* label;
        std::function<fs::path(const fs::path& folder)> arrange; // gives the path to update
        std::function<void(RegTree&)> change;
    } cases[] = {
        {"the file is a folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "Pelorin.reg");
             return folder / "Pelorin.reg";
         },
         nullptr},
        {"the folder is a file",
         [&](const fs::path& folder) {
             WriteText(folder / "KORVAL", sound);
             return folder / "KORVAL" / "Pelorin.reg";
         },
         nullptr},
        {"the lock file is a folder",
         [&](const fs::path& folder) {
             WriteText(folder / "Pelorin.reg", sound);
             fs::create_directories(folder / "Pelorin.reg.lock");
             return folder / "Pelorin.reg";
         },
         nullptr},
        {"the change throws",
         [&](const fs::path& folder) {
             WriteText(folder / "Pelorin.reg", sound);
             return folder / "Pelorin.reg";
         },
         [](RegTree& tree) {
             tree.SetDword(kPref, "Unit", 1);
             throw std::runtime_error("out of memory, say");
         }},
    };
    // Each case gets a numbered folder of its own, so no case sees another's files.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = root_ / std::to_string(++round);
        fs::create_directories(folder);
        const fs::path file = c.arrange(folder);
        const std::set<std::string> before = FolderEntries(folder);
        // Keeps the old text where there is a regular file to compare against afterwards.
        const std::string oldText = fs::is_regular_file(file) ? ReadText(file) : std::string();

        RegStore store(file);
        // Cases without their own change use a plain SetDword, so the failure comes from the shape
        // of the file system alone.
        const auto change = c.change ? c.change : [](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); };
        EXPECT_FALSE(store.Update(change));
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(ReadText(file), oldText);
        }
        // The failed attempt may or may not have created the lock file, so it is left out of both
        // sets. Any other new entry would be a leftover temporary file.
        std::set<std::string> after = FolderEntries(folder);
        after.erase("Pelorin.reg.lock");
        std::set<std::string> expected = before;
        expected.erase("Pelorin.reg.lock");
        EXPECT_EQ(after, expected);
        // The failed change is not visible to a later Load either.
        EXPECT_EQ(store.Load().ReadInteger(kPref, "Unit"), std::nullopt);
    }
}

TEST_F(RegStoreTest, TwoWritersLoseNothing)
{
    constexpr int kUpdates = 200;
    // Each thread sets 200 names under its own prefix, and all 400 must be present at the end. No
    // Update may therefore overwrite a value another store added meanwhile.
    auto writer = [this](const std::string& prefix) {
        RegStore store(file_); // one store each, as two running copies have
        for (int i = 0; i < kUpdates; ++i) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_TRUE(store.Update([&](RegTree& tree) { tree.SetDword(kPref, name, static_cast<uint32_t>(i)); }));
        }
    };
    std::thread first(writer, "A");
    std::thread second(writer, "B");
    first.join();
    second.join();

    const std::string text = ReadText(file_);
    const RegTree tree = RegTree::Parse(text);
    // The final file is in canonical form as well.
    EXPECT_EQ(tree.Serialize(), text);
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < kUpdates; ++i)
            EXPECT_EQ(tree.ReadInteger(kPref, prefix + std::to_string(i)), i) << prefix << i;
    EXPECT_EQ(FolderEntries(file_.parent_path()), (std::set<std::string>{"Pelorin.reg", "Pelorin.reg.lock"}));
}

// Runs work on its own thread and waits a bounded time for it; when it is
// still running then, unstick() is called so that the thread can end and the
// test fail instead of hanging. True when work finished in time.
bool FinishesInTime(const std::function<void()>& work, const std::function<void()>& unstick)
{
    // std::launch::async forces a thread of its own, so a blocked work call cannot hang the
    // waiting test thread.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    unstick();
    // Waits for work to end after unsticking it, because work refers to the caller's locals.
    done.wait();
    return false;
}

TEST_F(RegStoreTest, AStoreThatIsNotAPlainFileIsUnreadableAndNeverWaitedOn)
{
    // A FIFO would block the open until some writer came along.
    fs::create_directories(file_.parent_path());
    // A FIFO at the store's path; opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    RegStore store(file_);
    RegTree loaded;
    bool updated = true;
    const bool inTime = FinishesInTime(
        [&] {
            loaded = store.Load();
            updated = store.Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); });
        },
        [&] {
            // Writers release the blocked open; each gets an empty text.
            for (int i = 0; i < 2; ++i) {
                // O_NONBLOCK makes this open fail at once when no reader is waiting, so unsticking
                // never blocks itself. The two rounds cover both the Load and the Update.
                const int fd = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    EXPECT_TRUE(inTime);
    EXPECT_FALSE(loaded.KeyExists("\\Software"));
    EXPECT_FALSE(updated);
    struct stat st {};
    ASSERT_EQ(::lstat(file_.c_str(), &st), 0);
    // The FIFO is left in place, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(RegStoreTest, ALockHeldElsewhereIsWaitedOnOnlyBriefly)
{
    fs::create_directories(file_.parent_path());
    WriteText(file_,
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n\"Unit\"=dword:00000002\r\n");
    const std::string before = ReadText(file_);
    // flock locks belong to the open file, so a second open of the lock file
    // in this process stands for another process holding it.
    const int holder = ::open((file_.native() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(holder, 0);
    // The lock is held for the whole wait, so the store must give up rather than block.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    RegStore store(file_);
    RegTree loaded;
    bool updated = true;
    const bool inTime = FinishesInTime(
        [&] {
            loaded = store.Load();
            updated = store.Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); });
        },
        [&] { ::flock(holder, LOCK_UN); });
    ::close(holder);
    EXPECT_TRUE(inTime);
    // Past the wait, loading is a failed read and saving a failed write.
    EXPECT_EQ(loaded.ReadInteger(kPref, "Unit"), std::nullopt);
    EXPECT_FALSE(updated);
    // The file keeps its old bytes after the failed update.
    EXPECT_EQ(ReadText(file_), before);
    // Once the holder lets go, both work again, although the store no longer
    // waits for the lock after the first wait ran out.
    EXPECT_EQ(store.Load().ReadInteger(kPref, "Unit"), 2);
    EXPECT_TRUE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); }));
}

TEST_F(RegStoreTest, ALinkAtTheLockFileIsNotFollowed)
{
    fs::create_directories(file_.parent_path());
    const fs::path elsewhere = root_ / "elsewhere";
    // The lock path is a dangling symlink, so following it would create elsewhere.
    fs::create_symlink(elsewhere, file_.native() + ".lock");
    RegStore store(file_);
    EXPECT_FALSE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); }));
    EXPECT_FALSE(fs::exists(elsewhere));
    // Having refused the lock, Update writes no store file either.
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(RegStoreTest, AStoreWithoutWriteBitsIsReadAndLeftAsItIs)
{
    // The rule is the permission bits, not what this user may do, so that
    // root leaves such a file alone as well.
    fs::create_directories(file_.parent_path());
    const std::string text =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\n\"Unit\"=dword:00000002\n";
    // The modes are read-only for all, owner-read only, and no bits at all.
    for (const mode_t mode : {0444u, 0400u, 0000u}) {
        SCOPED_TRACE(mode);
        fs::remove(file_);
        WriteText(file_, text);
        ASSERT_EQ(::chmod(file_.c_str(), mode), 0);
        RegStore store(file_);
        // Mode 0000 cannot be read except by root, so Load is checked only where reading is
        // possible.
        if (mode != 0 || ::geteuid() == 0) {
            EXPECT_EQ(store.Load().ReadInteger(kPref, "Unit"), 2);
        }
        // Update refuses under every mode, root included, because the file has no write bits.
        EXPECT_FALSE(store.Update([](RegTree& tree) { tree.SetDword(kPref, "Unit", 1); }));
        EXPECT_EQ(ReadText(file_), text);
        struct stat st {};
        ASSERT_EQ(::stat(file_.c_str(), &st), 0);
        // The mode bits are left as they were.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST(RegStoreDefaultPathTest, FollowsTheConfigFolder)
{
    // A trailing slash on XDG_CONFIG_HOME is normalized away. An unset, empty or relative value
    // falls back to HOME/.config.
    const struct {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/KORVAL/Pelorin.reg"},
        {"/cfg/", "/home/u", "/cfg/KORVAL/Pelorin.reg"},
        {nullptr, "/home/u", "/home/u/.config/KORVAL/Pelorin.reg"},
        {"", "/home/u", "/home/u/.config/KORVAL/Pelorin.reg"},
        {"relative/cfg", "/home/u", "/home/u/.config/KORVAL/Pelorin.reg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        // lexically_normal makes the doubled slash from a trailing slash compare equal.
        EXPECT_EQ(RegStore::DefaultPath().lexically_normal(), c.expected);
    }
}

TEST(RegStoreDefaultPathTest, WithoutAnAbsoluteHomeUsesThePasswordEntry)
{
    // A relative HOME would put the store wherever the program was started.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        const ScopedEnv home("HOME", value);
        // Whatever HOME holds, the result must be absolute, with the same file name in a folder
        // inside .config.
        const fs::path path = RegStore::DefaultPath();
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), "Pelorin.reg");
        EXPECT_EQ(path.parent_path().parent_path().filename(), ".config");
    }
}

} // namespace
