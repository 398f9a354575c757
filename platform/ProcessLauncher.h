// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ExecCommand.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How a started program fared.
enum class LaunchOutcome {
    NotStarted, // the program could not be run at all
    Running,    // it started; it had not ended within the time its caller cared about
    Succeeded,  // it ended with exit status 0 within that time
    Failed,     // it ended otherwise within that time
};

// Finding and starting other programs. The program passes the real one;
// tests pass one that records.
class ProcessLauncher {
public:
    // Told how a started program fared, once, on the thread that runs the
    // program's event loop.
    using Report = std::function<void(LaunchOutcome)>;

    virtual ~ProcessLauncher() = default;

    // The full path of the first executable file called name in the folders
    // of $PATH; a name with a "/" is taken as it is when it names an
    // executable file. Empty when there is none.
    virtual std::string FindOnPath(const std::string& name) const = 0;

    // The command of the user's default web browser, its first word the
    // program's full path; nothing when the desktop names none that can be
    // run.
    virtual std::optional<ExecCommand> DefaultWebBrowser() const = 0;

    // Starts program (a full path) with args in a session of its own. It
    // inherits none of this process's descriptors but the standard output
    // and error (its input is /dev/null) and outlives it. Returns at once:
    // NotStarted when the program could not be run, else Running; the caller
    // never waits for it. With report, report is told later, when the program
    // has ended: Succeeded or Failed when it ended within waitMs of its start,
    // Running when it ended after that.
    virtual LaunchOutcome Start(const std::string& program, const std::vector<std::string>& args, int waitMs = 0,
                                Report report = {}) = 0;
};
