// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProcessLauncher.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Finds the programs the test names and records what would be started.
class RecordingLauncher : public ProcessLauncher {
public:
    struct Started {
        std::string program;
        std::vector<std::string> args;
        int waitMs;
        Report report;
    };

    std::map<std::string, std::string> onPath;    // name -> full path
    std::string defaultBrowser;                   // its program; none when empty
    std::vector<std::string> defaultBrowserWords; // the words of its Exec after the program
    LaunchOutcome outcome = LaunchOutcome::Running;
    std::vector<Started> started;
    mutable int defaultBrowserAsked = 0;

    std::string FindOnPath(const std::string& name) const override
    {
        const auto found = onPath.find(name);
        return found == onPath.end() ? std::string() : found->second;
    }
    std::optional<ExecCommand> DefaultWebBrowser() const override
    {
        ++defaultBrowserAsked;
        if (defaultBrowser.empty())
            return std::nullopt;
        ExecCommand command{{defaultBrowser}, "Browser", "browser-icon", "/usr/share/applications/b.desktop"};
        command.words.insert(command.words.end(), defaultBrowserWords.begin(), defaultBrowserWords.end());
        return command;
    }
    // The report is kept for the test to give when it likes.
    LaunchOutcome Start(const std::string& program, const std::vector<std::string>& args, int waitMs,
                        Report report) override
    {
        started.push_back({program, args, waitMs, std::move(report)});
        return outcome;
    }
};
