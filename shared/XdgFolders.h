// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

// The user's base folders of the XDG rules: the variable when it holds an
// absolute path, else the default below the home folder. A relative value is
// ignored, as those rules require; without an absolute home folder the result
// is empty and the caller reads or writes nothing there.
std::filesystem::path XdgConfigHome(); // $XDG_CONFIG_HOME, else ~/.config
std::filesystem::path XdgDataHome();   // $XDG_DATA_HOME, else ~/.local/share
