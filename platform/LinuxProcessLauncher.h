// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProcessLauncher.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Programs started with posix_spawn, looked up on $PATH, and the default
// web browser as a Linux desktop names it: $BROWSER, else the desktop's
// default application for text/html (the XDG mimeapps.list files and the
// application's Desktop Entry), else Debian's x-www-browser alternative.
// A started program is a child of this process until it ends; a thread of
// its own waits for it, so that it never lingers as a zombie, and hands its
// report to the event loop.
class LinuxProcessLauncher : public ProcessLauncher {
public:
    // Runs a task on the thread of the event loop; called from other threads.
    using Post = std::function<void(std::function<void()>)>;

    // Reports reach their callers through post; without one none is made.
    explicit LinuxProcessLauncher(Post post = {});
    // Reports that come later are dropped.
    ~LinuxProcessLauncher() override;
    LinuxProcessLauncher(const LinuxProcessLauncher&) = delete;
    LinuxProcessLauncher& operator=(const LinuxProcessLauncher&) = delete;

    std::string FindOnPath(const std::string& name) const override;
    std::optional<ExecCommand> DefaultWebBrowser() const override;
    LaunchOutcome Start(const std::string& program, const std::vector<std::string>& args, int waitMs = 0,
                        Report report = {}) override;

    // The Desktop Entry ids the XDG mimeapps.list files name as the default
    // for mimeType, most preferred first, read from the config and data
    // folders of the XDG base directory variables.
    static std::vector<std::string> DefaultApplications(const std::string& mimeType);
    // The command of the Desktop Entry with that id, looked for in the
    // applications folders of the XDG data folders: its whole Exec value
    // split into words (the program not looked up yet), its Name and Icon.
    // Nothing when there is no such entry or its Exec cannot be used.
    static std::optional<ExecCommand> DesktopEntryCommand(const std::string& desktopId);

private:
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
};
