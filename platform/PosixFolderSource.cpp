// SPDX-License-Identifier: MIT
#include "platform/PosixFolderSource.h"

#include "shared/DirStream.h"
#include "shared/FileDescriptor.h"
#include "shared/WildcardMatch.h"

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// What a listing may touch: everything but the mounts that may hang, except
// the one the listed folder itself lies on, which the user opened.
// Lives no longer than the table it refers to.
struct Reach {
    const MountTable& mounts;
    std::string openedMount;

    bool MayTouch(const std::string& path) const
    {
        const std::string holding = mounts.NonFixedMountHolding(path);
        return holding.empty() || holding == openedMount;
    }
};

enum class Kind { Folder, File, Other, Untouchable };

// The most links one path may pass through, as the kernel allows.
constexpr int kMaxLinks = 40;

// The names between the "/" of a path, empty ones left out.
std::vector<std::string> PartsOf(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        if (end > at)
            parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

void PushParts(std::vector<std::string>& pending, const std::string& path)
{
    // pending is worked from its back: the first part goes last.
    const std::vector<std::string> parts = PartsOf(path);
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// An absolute path with "." and ".." resolved by text only.
std::string Lexical(const std::string& path)
{
    std::vector<std::string> kept;
    for (const std::string& part : PartsOf(path)) {
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (part != ".") {
            kept.push_back(part);
        }
    }
    std::string out;
    for (const std::string& part : kept)
        out += "/" + part;
    return out.empty() ? std::string("/") : out;
}

// Resolves path (absolute) one part at a time, reading each link on the way
// and asking the mount table before each step, so that nothing on a mount
// out of reach is stat'ed, and a loop ends after kMaxLinks links. Gives the
// kind of what the path ends on, and its resolved path.
Kind Resolve(const std::string& path, const Reach* reach, std::string* resolvedOut = nullptr)
{
    std::vector<std::string> pending;
    PushParts(pending, path);
    std::string resolved; // "" is the root
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            resolved.erase(resolved.empty() ? 0 : resolved.rfind('/'));
            continue;
        }
        const std::string candidate = resolved + "/" + part;
        if (reach != nullptr && !reach->MayTouch(candidate))
            return Kind::Untouchable;
        struct stat st {};
        if (lstat(candidate.c_str(), &st) != 0)
            return Kind::Other;
        if (!S_ISLNK(st.st_mode)) {
            resolved = candidate;
            continue;
        }
        if (++links > kMaxLinks)
            return Kind::Other;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(candidate.c_str(), buffer, sizeof buffer);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
            return Kind::Other;
        const std::string target(buffer, static_cast<size_t>(length));
        if (target.front() == '/')
            resolved.clear();
        // Where the link points as written is not touched either when it
        // lies out of reach, even before the parts on the way are looked at.
        if (reach != nullptr && !reach->MayTouch(Lexical(resolved + "/" + target)))
            return Kind::Untouchable;
        PushParts(pending, target);
    }
    if (resolved.empty())
        resolved = "/";
    if (resolvedOut != nullptr)
        *resolvedOut = resolved;
    // The end of the path, which ".." or a link may have moved back up.
    if (reach != nullptr && !reach->MayTouch(resolved))
        return Kind::Untouchable;
    struct stat st {};
    if (lstat(resolved.c_str(), &st) != 0)
        return Kind::Other;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return Kind::Other;
}

// The reach of a listing of folder: the folder itself may be anywhere, since
// the user opened it; realFolder is where it resolves to.
Reach ReachOf(const std::string& folder, const MountTable& mounts, std::string& realFolder)
{
    if (Resolve(folder, nullptr, &realFolder) != Kind::Folder)
        realFolder = folder;
    return Reach{mounts, mounts.NonFixedMountHolding(realFolder)};
}

// What an entry of the folder at realFolder is, seen through links, and
// where it resolves to. d_type answers the common cases without a stat; a
// link is followed one step at a time within reach.
Kind KindOf(DIR* dir, const std::string& realFolder, const dirent* entry, const Reach& reach, std::string& resolved)
{
    resolved = (realFolder == "/" ? std::string() : realFolder) + "/" + entry->d_name;
    if (entry->d_type == DT_DIR)
        return Kind::Folder;
    if (entry->d_type == DT_REG)
        return Kind::File;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return Kind::Other;
    // The entry itself lies in the folder being listed.
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Other;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (!S_ISLNK(st.st_mode))
        return Kind::Other;
    const std::string link = resolved;
    return Resolve(link, &reach, &resolved);
}

// One level of look-ahead: stops at the first entry that is surely a folder.
// Links and entries of unknown type need a stat each, so they are only
// looked at when the plain entries hold no folder.
// realFolder is a resolved path within reach.
bool HasSubFolder(const std::string& realFolder, const Reach& reach)
{
    DirStream dir(realFolder);
    if (dir.get() == nullptr)
        return false;
    std::vector<std::string> uncertain;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        if (entry->d_type == DT_DIR)
            return true;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            uncertain.emplace_back(entry->d_name);
    }
    for (const std::string& name : uncertain) {
        dirent probe{};
        probe.d_type = DT_UNKNOWN;
        if (name.size() >= sizeof probe.d_name)
            continue;
        name.copy(probe.d_name, name.size());
        std::string resolved;
        const Kind kind = KindOf(dir.get(), realFolder, &probe, reach, resolved);
        if (kind == Kind::Folder || kind == Kind::Untouchable)
            return true;
    }
    return false;
}

std::string AsFolder(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

} // namespace

PosixFolderSource::PosixFolderSource(std::function<MountTable()> mountTable) : mountTable_(std::move(mountTable)) {}

std::optional<std::vector<FolderSource::SubFolder>> PosixFolderSource::ListSubFolders(const std::string& path) const
{
    const std::string folder = AsFolder(path);
    DirStream dir(folder);
    if (dir.get() == nullptr)
        return std::nullopt;
    const MountTable mounts = mountTable_();
    std::string realFolder;
    const Reach reach = ReachOf(folder, mounts, realFolder);
    std::vector<SubFolder> folders;
    std::string child;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        const Kind kind = KindOf(dir.get(), realFolder, entry, reach, child);
        if (kind == Kind::Untouchable)
            folders.push_back({entry->d_name, true});
        else if (kind == Kind::Folder)
            folders.push_back({entry->d_name, mounts.IsNonFixedMount(child) || HasSubFolder(child, reach)});
    }
    return folders;
}

bool PosixFolderSource::MayHaveSubFolders(const std::string& path) const
{
    const std::string folder = AsFolder(path);
    const MountTable mounts = mountTable_();
    if (mounts.IsNonFixedMount(folder))
        return true;
    std::string realFolder;
    const Reach reach = ReachOf(folder, mounts, realFolder);
    return HasSubFolder(realFolder, reach);
}

std::vector<std::string> PosixFolderSource::ListFiles(const std::string& path, const std::string& pattern) const
{
    const std::string folder = AsFolder(path);
    std::vector<std::string> files;
    DirStream dir(folder);
    if (dir.get() == nullptr)
        return files;
    const MountTable mounts = mountTable_();
    std::string realFolder;
    const Reach reach = ReachOf(folder, mounts, realFolder);
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name) || !MatchesWildcard(entry->d_name, pattern))
            continue;
        std::string resolved;
        if (KindOf(dir.get(), realFolder, entry, reach, resolved) == Kind::File)
            files.emplace_back(entry->d_name);
    }
    return files;
}

bool PosixFolderSource::FileExists(const std::string& path) const
{
    if (path.empty() || path.front() != '/' || path.back() == '/')
        return false;
    // The folder was opened by the user; what a link there leads to is only
    // followed within reach.
    const MountTable mounts = mountTable_();
    std::string realFolder;
    const Reach reach = ReachOf(path.substr(0, path.rfind('/') + 1), mounts, realFolder);
    std::string resolved;
    const std::string name = path.substr(path.rfind('/') + 1);
    // Resolved and stat'ed first: opening a FIFO for reading would wait for
    // a writer.
    if (Resolve((realFolder == "/" ? std::string() : realFolder) + "/" + name, &reach, &resolved) != Kind::File)
        return false;
    struct stat st {};
    const FileDescriptor fd(open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    return fd.Valid() && fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
}
