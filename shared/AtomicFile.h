// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// What the callers of WriteFileAtomically may ask beyond the defaults, which
// suit a file the user chose (an export): it keeps its permission bits and a
// link at its path stays a link.
struct AtomicWriteOptions {
    // The bits the file ends with, whatever the umask: private settings stay
    // private under a lax one, an autostart entry readable under a strict one.
    std::optional<mode_t> mode;
    // Replace a link at path instead of writing through it (files of our own).
    bool replaceLink = false;
};

// Replaces the file at path with bytes, all or nothing (a synced temporary
// file renamed over it); on failure the old file stays as it was and false
// comes back with errno set. Only a new name or a regular file, also behind a
// link, is replaced. The temporary name is a short dot name ending in ".tmp",
// which no folder reader for a kind of file takes up half-written. A file
// nobody may write is refused (EACCES), for root too. Written as root, the new
// file keeps the old one's owner and group.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options = {});
