// SPDX-License-Identifier: MIT
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "platform/LinuxProcessLauncher.h"
#include "shared/FileDescriptor.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

namespace {

std::string Script(const ScratchDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir.Write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls for the file a started program writes, for at most ten seconds.
bool WaitForFile(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path) && !ReadFile(path).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(LinuxProcessLauncherTest, FindsExecutablesOnPathOnly)
{
    ScratchDir dir;
    const std::string first = Script(dir, "a/tool", "true");
    Script(dir, "b/tool", "true");
    dir.Write("a/plain", "not executable");
    Script(dir, "b/plain", "true");
    std::filesystem::create_directories(dir / "a/folder");
    // Empty and relative entries name the current folder, which is never searched.
    Script(dir, "rel/tool", "true");
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir / "rel");
    const ScopedEnv path("PATH", (":.:" + (dir / "a") + "::" + (dir / "b")).c_str());
    LinuxProcessLauncher launcher;
    EXPECT_EQ(launcher.FindOnPath("tool"), first);
    EXPECT_EQ(launcher.FindOnPath("plain"), dir / "b/plain");
    EXPECT_EQ(launcher.FindOnPath("folder"), "");
    EXPECT_EQ(launcher.FindOnPath("missing"), "");
    EXPECT_EQ(launcher.FindOnPath(""), "");
    EXPECT_EQ(launcher.FindOnPath(first), first);
    EXPECT_EQ(launcher.FindOnPath(dir / "a/plain"), "");
    std::filesystem::remove(first);
    std::filesystem::remove(dir / "b/tool");
    EXPECT_EQ(launcher.FindOnPath("tool"), "");
    std::filesystem::current_path(cwd);
}

// The words of the default browser's command, none when there is none.
std::vector<std::string> DefaultBrowserWords(const LinuxProcessLauncher& launcher)
{
    const std::optional<ExecCommand> command = launcher.DefaultWebBrowser();
    return command ? command->words : std::vector<std::string>{};
}

TEST(LinuxProcessLauncherTest, DefaultBrowserComesFromBrowserThenMimeAppsThenTheAlternative)
{
    ScratchDir dir;
    Script(dir, "bin/env-browser", "true");
    Script(dir, "bin/desktop-browser", "true");
    Script(dir, "bin/x-www-browser", "true");
    Script(dir, "bin/env", "true");
    const ScopedEnv path("PATH", (dir / "bin").c_str());
    const ScopedEnv home("HOME", dir.Path().c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    const ScopedEnv configDirs("XDG_CONFIG_DIRS", (dir / "etc").c_str());
    const ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    const ScopedEnv dataDirs("XDG_DATA_DIRS", (dir / "share").c_str());
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "Test:Other");
    LinuxProcessLauncher launcher;

    const ScopedEnv noBrowser("BROWSER", nullptr);
    EXPECT_EQ(DefaultBrowserWords(launcher), std::vector<std::string>{dir / "bin/x-www-browser"});

    dir.Write("share/applications/desk.desktop",
              "[Desktop Entry]\nType=Application\nName=Desk\nIcon=desk\nExec=\"desktop-browser\" --new %u\n"
              "[Desktop Action new]\nExec=other\n");
    dir.Write("share/applications/gone.desktop", "[Desktop Entry]\nExec=not-installed %u\n");
    dir.Write("share/applications/broken.desktop", "[Desktop Entry]\nExec=\"desktop-browser %u\n");
    dir.Write("etc/mimeapps.list", "[Added Associations]\ntext/html=gone.desktop\n"
                                   "[Default Applications]\ntext/html=gone.desktop;broken.desktop;desk.desktop;\n");
    EXPECT_EQ(LinuxProcessLauncher::DefaultApplications("text/html"),
              (std::vector<std::string>{"gone.desktop", "broken.desktop", "desk.desktop"}));
    const std::optional<ExecCommand> entry = LinuxProcessLauncher::DesktopEntryCommand("desk.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->words, (std::vector<std::string>{"desktop-browser", "--new", "%u"}));
    EXPECT_EQ(entry->name, "Desk");
    EXPECT_EQ(entry->icon, "desk");
    EXPECT_EQ(entry->entryFile, dir / "share/applications/desk.desktop");
    // An unclosed quote makes the entry unusable: the next one is taken.
    EXPECT_FALSE(LinuxProcessLauncher::DesktopEntryCommand("broken.desktop"));
    EXPECT_EQ(DefaultBrowserWords(launcher), (std::vector<std::string>{dir / "bin/desktop-browser", "--new", "%u"}));

    // A wrapper is kept with all its words, its program looked up on PATH.
    dir.Write("data/applications/snap.desktop",
              "[Desktop Entry]\nExec=env BAMF_DESKTOP_FILE_HINT=/x.desktop /snap/bin/firefox %u\n");
    dir.Write("config/mimeapps.list", "[Default Applications]\ntext/html=snap.desktop\n");
    EXPECT_EQ(
        DefaultBrowserWords(launcher),
        (std::vector<std::string>{dir / "bin/env", "BAMF_DESKTOP_FILE_HINT=/x.desktop", "/snap/bin/firefox", "%u"}));

    // The user's desktop-specific list comes before everything else.
    dir.Write("config/test-mimeapps.list", "[Default Applications]\ntext/html=mine.desktop\n");
    EXPECT_EQ(LinuxProcessLauncher::DefaultApplications("text/html").front(), "mine.desktop");

    // $BROWSER's "%s" stands for the URL.
    const ScopedEnv browser("BROWSER", "not-there:env-browser --x=50% %s");
    EXPECT_EQ(DefaultBrowserWords(launcher), (std::vector<std::string>{dir / "bin/env-browser", "--x=50%%", "%u"}));
}

// The event loop of a test: reports the launcher posts wait here until the
// test runs them.
class TaskQueue {
public:
    LinuxProcessLauncher::Post Post()
    {
        return [this](std::function<void()> task) {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            arrived_.notify_all();
        };
    }
    // Runs the next task; false when none came within ten seconds.
    bool RunNext()
    {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, std::chrono::seconds(10), [this] { return !tasks_.empty(); }))
            return false;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        return true;
    }
    bool Empty()
    {
        const std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> tasks_;
};

std::set<int> OpenDescriptors(pid_t pid)
{
    std::set<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        fds.insert(std::stoi(entry.path().filename().string()));
    return fds;
}

TEST(LinuxProcessLauncherTest, AStartedProgramHoldsNoDescriptorOfOursAndNoLock)
{
    ScratchDir dir;
    const std::string out = dir / "out";
    const std::string lockFile = dir.Write("lock", "");
    // The program's own lock, opened as the program opens it, and a
    // descriptor a library left inheritable.
    FileDescriptor lock(open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(flock(lock.Get(), LOCK_EX | LOCK_NB), 0);
    FileDescriptor leaked(open("/dev/null", O_RDONLY));
    ASSERT_GE(leaked.Get(), 3);
    // The program records its arguments, then stays, as a browser does.
    const std::string program = Script(dir, "record",
                                       "printf '%s|' \"$@\" > \"" + out + ".tmp\"; echo $$ > \"" + out + ".pid\"; mv \""
                                           + out + ".tmp\" \"" + out + "\"; exec sleep 60");
    LinuxProcessLauncher launcher;
    EXPECT_EQ(launcher.Start(program, {"file:///a b#c", "two"}), LaunchOutcome::Running);
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadFile(out), "file:///a b#c|two|");
    const pid_t started = std::stoi(ReadFile(out + ".pid"));

    // Once this process lets go of the lock, a new copy can take it at once.
    lock = FileDescriptor();
    FileDescriptor again(open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
    EXPECT_EQ(flock(again.Get(), LOCK_EX | LOCK_NB), 0) << "a started process keeps the lock";
    // The program itself, once the script has become it, has the standard
    // streams alone, its input /dev/null.
    const std::string comm = "/proc/" + std::to_string(started) + "/comm";
    for (int i = 0; i < 1000 && ReadFile(comm) != "sleep\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ReadFile(comm), "sleep\n");
    EXPECT_EQ(OpenDescriptors(started), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(started) + "/fd/0"), "/dev/null");
    kill(started, SIGTERM);
}

TEST(LinuxProcessLauncherTest, ReportsTheEndThroughTheEventLoopWithoutWaitingForIt)
{
    ScratchDir dir;
    TaskQueue loop;
    LinuxProcessLauncher launcher(loop.Post());
    std::vector<LaunchOutcome> reports;
    const auto record = [&reports](LaunchOutcome outcome) { reports.push_back(outcome); };

    EXPECT_EQ(launcher.Start(dir / "missing", {}, 10000, record), LaunchOutcome::NotStarted);
    EXPECT_EQ(launcher.Start(dir.Write("plain", "x"), {}, 10000, record), LaunchOutcome::NotStarted);
    EXPECT_EQ(launcher.Start(Script(dir, "ok", "exit 0"), {}, 10000, record), LaunchOutcome::Running);
    ASSERT_TRUE(loop.RunNext());
    EXPECT_EQ(reports, std::vector<LaunchOutcome>{LaunchOutcome::Succeeded});

    // A program that ends only when the test lets it: Start has returned
    // while it still runs, and its end comes later.
    const std::string gate = dir / "gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    const std::string waits = Script(dir, "waits", "read line < \"" + gate + "\"; exit 3");
    reports.clear();
    EXPECT_EQ(launcher.Start(waits, {}, 10000, record), LaunchOutcome::Running);
    EXPECT_TRUE(loop.Empty());
    EXPECT_TRUE(reports.empty());
    std::ofstream(gate) << "go\n";
    ASSERT_TRUE(loop.RunNext());
    EXPECT_EQ(reports, std::vector<LaunchOutcome>{LaunchOutcome::Failed});

    // An end after the time the caller cared about says only that it ran.
    reports.clear();
    EXPECT_EQ(launcher.Start(waits, {}, 0, record), LaunchOutcome::Running);
    std::ofstream(gate) << "go\n";
    ASSERT_TRUE(loop.RunNext());
    EXPECT_EQ(reports, std::vector<LaunchOutcome>{LaunchOutcome::Running});
}

} // namespace
