// SPDX-License-Identifier: MIT
#include "platform/LinuxProcessLauncher.h"

#include "platform/KernelFile.h"
#include "shared/AsciiCase.h"
#include "shared/XdgFolders.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// An XDG folder list: the variable's absolute entries, else the default.
std::vector<std::string> FolderList(const char* variable, const std::string& fallback)
{
    std::vector<std::string> folders;
    for (const std::string& folder : Split(Env(variable), ':'))
        if (!folder.empty() && folder.front() == '/')
            folders.push_back(folder);
    if (folders.empty())
        folders = Split(fallback, ':');
    return folders;
}

std::vector<std::string> DataFolders()
{
    std::vector<std::string> folders;
    if (const std::filesystem::path home = XdgDataHome(); !home.empty())
        folders.push_back(home.string());
    for (const std::string& folder : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(folder);
    return folders;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The lines of a small text file, read close-on-exec; none when it cannot be
// read or is no plain file (a FIFO in its place would hang the window).
std::vector<std::string> FileLines(const std::string& path)
{
    constexpr size_t kMaxSize = 1 << 20;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    return Split(ReadWholeFile(path, kMaxSize).value_or(""), '\n');
}

// The Exec words of a command from $BROWSER, where "%s" stands for the URL.
std::vector<std::string> BrowserVariableWords(const std::string& command)
{
    std::vector<std::string> words;
    for (const std::string& word : Split(command, ' ')) {
        if (word.empty())
            continue;
        std::string exec;
        for (size_t i = 0; i < word.size(); ++i) {
            if (word.compare(i, 2, "%s") == 0) {
                exec += "%u";
                ++i;
            } else {
                exec += word[i] == '%' ? "%%" : std::string(1, word[i]);
            }
        }
        words.push_back(exec);
    }
    return words;
}

} // namespace

struct LinuxProcessLauncher::Mailbox {
    std::mutex mutex;
    Post post;

    void Deliver(std::function<void()> task)
    {
        const std::lock_guard lock(mutex);
        if (post)
            post(std::move(task));
    }
};

LinuxProcessLauncher::LinuxProcessLauncher(Post post) : mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->post = std::move(post);
}

LinuxProcessLauncher::~LinuxProcessLauncher()
{
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->post = nullptr;
}

std::string LinuxProcessLauncher::FindOnPath(const std::string& name) const
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    // An empty or relative entry would be looked up from the current folder:
    // never start a program from wherever the monitor happened to be started.
    const char* path = std::getenv("PATH");
    for (const std::string& folder : Split(path ? path : "/usr/local/bin:/usr/bin:/bin", ':')) {
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::vector<std::string> LinuxProcessLauncher::DefaultApplications(const std::string& mimeType)
{
    // The lookup order of the XDG MIME applications associations: each
    // folder's desktop-specific list before its plain one, the user's
    // configuration first, then the system's, then the data folders.
    std::vector<std::string> desktops;
    for (const std::string& desktop : Split(Env("XDG_CURRENT_DESKTOP"), ':'))
        if (!desktop.empty())
            desktops.push_back(AsciiLower(desktop));
    std::vector<std::string> folders;
    if (const std::filesystem::path config = XdgConfigHome(); !config.empty())
        folders.push_back(config.string());
    for (const std::string& folder : FolderList("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.push_back(folder);
    for (const std::string& folder : DataFolders())
        folders.push_back(folder + "/applications");

    std::vector<std::string> ids;
    for (const std::string& folder : folders) {
        std::vector<std::string> lists;
        for (const std::string& desktop : desktops)
            lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
        for (const std::string& list : lists) {
            bool inDefaults = false;
            for (std::string line : FileLines(list)) {
                line = Trim(line);
                if (!line.empty() && line.front() == '[') {
                    inDefaults = line == "[Default Applications]";
                    continue;
                }
                const size_t equals = line.find('=');
                if (!inDefaults || equals == std::string::npos || Trim(line.substr(0, equals)) != mimeType)
                    continue;
                for (const std::string& id : Split(line.substr(equals + 1), ';'))
                    if (!Trim(id).empty())
                        ids.push_back(Trim(id));
            }
        }
    }
    return ids;
}

std::optional<ExecCommand> LinuxProcessLauncher::DesktopEntryCommand(const std::string& desktopId)
{
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return std::nullopt;
    for (const std::string& folder : DataFolders()) {
        const std::string file = folder + "/applications/" + desktopId;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        // The first entry of that id hides any later one.
        ExecCommand command;
        command.entryFile = file;
        std::optional<std::string> exec;
        bool inEntry = false;
        for (std::string line : FileLines(file)) {
            line = Trim(line);
            if (!line.empty() && line.front() == '[') {
                inEntry = line == "[Desktop Entry]";
                continue;
            }
            const size_t equals = line.find('=');
            if (!inEntry || line.empty() || line.front() == '#' || equals == std::string::npos)
                continue;
            const std::string key = Trim(line.substr(0, equals));
            const std::string value = UnescapeDesktopValue(Trim(line.substr(equals + 1)));
            if (key == "Exec" && !exec)
                exec = value;
            else if (key == "Name" && command.name.empty())
                command.name = value;
            else if (key == "Icon" && command.icon.empty())
                command.icon = value;
        }
        if (!exec)
            return std::nullopt;
        std::optional<std::vector<std::string>> words = SplitExecValue(*exec);
        if (!words)
            return std::nullopt;
        command.words = std::move(*words);
        if (!ExpandExecCommand(command, "file:///", "/"))
            return std::nullopt;
        return command;
    }
    return std::nullopt;
}

std::optional<ExecCommand> LinuxProcessLauncher::DefaultWebBrowser() const
{
    // The command's program as a full path, when it can be run.
    const auto runnable = [this](ExecCommand command) -> std::optional<ExecCommand> {
        if (command.words.empty())
            return std::nullopt;
        std::string program = FindOnPath(command.words.front());
        if (program.empty())
            return std::nullopt;
        command.words.front() = std::move(program);
        return command;
    };
    // $BROWSER is a ":"-separated list of commands, the first that runs wins.
    for (const std::string& command : Split(Env("BROWSER"), ':'))
        if (auto found = runnable(ExecCommand{BrowserVariableWords(command), {}, {}, {}}))
            return found;
    for (const std::string& id : DefaultApplications("text/html"))
        if (std::optional<ExecCommand> entry = DesktopEntryCommand(id))
            if (auto found = runnable(std::move(*entry)))
                return found;
    return runnable(ExecCommand{{"x-www-browser"}, {}, {}, {}});
}

LaunchOutcome LinuxProcessLauncher::Start(const std::string& program, const std::vector<std::string>& args, int waitMs,
                                          Report report)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // posix_spawn runs nothing of ours between the start of the child and
    // the program: no copy of this process ever holds our descriptors (the
    // single-copy lock, the X connection) for longer than that. Every
    // descriptor is opened close-on-exec anyway; those a library may have
    // opened without are closed here. A session of its own keeps the
    // terminal's signals to us away from it.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return LaunchOutcome::NotStarted;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return LaunchOutcome::NotStarted;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
        && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0
        && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)
               == 0
        && posix_spawnattr_setsigmask(&attributes, &none) == 0 && posix_spawnattr_setsigdefault(&attributes, &all) == 0;
    pid_t child = -1;
    // The exec's own failure (a missing or unrunnable file) comes back here.
    const int error = prepared ? posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ) : -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return LaunchOutcome::NotStarted;

    const auto started = std::chrono::steady_clock::now();
    auto reap = [child, started, waitMs, report = std::move(report), mailbox = mailbox_] {
        int status = 0;
        pid_t ended;
        while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (!report)
            return;
        LaunchOutcome outcome = LaunchOutcome::Running;
        if (ended == child && std::chrono::steady_clock::now() - started <= std::chrono::milliseconds(waitMs))
            outcome = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? LaunchOutcome::Succeeded
                                                                      : LaunchOutcome::Failed;
        mailbox->Deliver([report, outcome] { report(outcome); });
    };
    // The waiting thread takes no signal: they stay with the threads that
    // expect them.
    sigset_t saved;
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    try {
        std::thread(std::move(reap)).detach();
    } catch (const std::system_error&) {
        // No thread to wait: the program still runs, and is reaped when
        // this process ends.
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return LaunchOutcome::Running;
}
