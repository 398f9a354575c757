// SPDX-License-Identifier: MIT
#pragma once

#include "platform/RegTree.h"

#include <atomic>
#include <filesystem>
#include <functional>

// The registry file on disk. Every change is a locked read-modify-write
// written whole, so neither two copies nor a crash can damage the file.
class RegStore {
public:
    explicit RegStore(std::filesystem::path file);

    // $XDG_CONFIG_HOME/KORVAL/Pelorin.reg, with ~/.config when the variable is
    // unset, empty or not absolute. Empty when no home folder can be found.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return file_; }

    // What could be read of the document, possibly nothing; never throws.
    // Anything but a plain file reads nothing. A lock held elsewhere costs one
    // bounded wait, then only tries until it is free again: a load never hangs.
    // An empty path reads and writes nothing.
    RegTree Load() const;

    // Applies change to the current document and writes it back; false, with
    // the old file kept, when it could not be read, locked or written.
    bool Update(const std::function<void(RegTree&)>& change);

private:
    std::filesystem::path file_;
    // Set when the lock stayed with another process through a whole wait.
    mutable std::atomic<bool> lockStuck_{false};
};
