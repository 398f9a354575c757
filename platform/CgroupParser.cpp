// SPDX-License-Identifier: MIT
#include "platform/CgroupParser.h"

#include "platform/KernelText.h"

#include <iterator>

namespace {

// Splits list on commas and compares each item whole, so "cpu,memory" holds "memory" but
// "memory_x" does not; an empty list holds nothing.
bool ListHas(std::string_view list, std::string_view item)
{
    // TakeUntil consumes one item and its comma per pass, so the loop ends once the last item is
    // taken.
    while (!list.empty()) {
        if (TakeUntil(list, ',') == item)
            return true;
    }
    return false;
}

// Absolute, without empty, "." or ".." parts (a trailing "/" only for the root).
bool IsPlainGroupPath(std::string_view path)
{
    // Relative paths are refused before any part is read, so a group path can never be joined onto
    // a mount point as a relative name.
    if (path.empty() || path.front() != '/')
        return false;
    if (path == "/")
        return true;
    std::string_view rest = path.substr(1);
    while (true) {
        // Parts are taken one at a time after the leading slash; "/a//b" gives an empty part and
        // is refused, as is any "." or "..".
        const std::string_view part = TakeUntil(rest, '/');
        if (part.empty() || part == "." || part == "..")
            return false;
        // A NUL byte inside a part is refused as well.
        if (part.find('\0') != std::string_view::npos)
            return false;
        // After the last part nothing is left; if the path ended in "/" ("/a/"), the final
        // separator was consumed with it, so the last character decides.
        if (rest.empty())
            return path.back() != '/';
    }
}

// Whether path is folder or lies below it; both are plain absolute paths.
bool IsAtOrBelow(std::string_view path, std::string_view folder)
{
    // The root folder covers every path. Otherwise the byte after the prefix must be '/', so
    // "/sys/fs/cgroupx" is not below "/sys/fs/cgroup".
    if (folder == "/" || path == folder)
        return true;
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

// mountinfo writes blank, tab, line feed and backslash as \ooo.
std::optional<std::string> Unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // An escape needs the backslash and three octal digits, so fewer than four bytes left is
        // malformed.
        if (field.size() - i < 4)
            return std::nullopt;
        int value = 0;
        for (size_t k = 1; k <= 3; ++k) {
            const char c = field[i + k];
            if (c < '0' || c > '7')
                return std::nullopt;
            value = value * 8 + (c - '0');
        }
        // Three octal digits reach 0777 (511), so values above 0xff are refused, and \000 is
        // refused because it would put a NUL into a path.
        if (value == 0 || value > 0xff)
            return std::nullopt;
        out += static_cast<char>(value);
        // Skips the three digits; the loop's own increment then moves past the last one, so
        // "a\040b" gives "a b".
        i += 3;
    }
    return out;
}

} // namespace

CgroupMembership ParseProcCgroup(std::string_view text)
{
    CgroupMembership membership;
    while (!text.empty()) {
        // The path is everything after the second colon, so colons inside it survive.
        std::string_view line = TakeUntil(text, '\n');
        const size_t first = line.find(':');
        if (first == std::string_view::npos)
            continue;
        const size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        // Lines without a decimal hierarchy id or a plain path are skipped, not reported.
        if (!ParseDecimal(id) || !IsPlainGroupPath(path))
            continue;
        // The first line of a kind decides, as the kernel writes each once.
        if (id == "0" && controllers.empty()) {
            if (!membership.Unified)
                membership.Unified = std::string(path);
        } else if (ListHas(controllers, "memory")) {
            if (!membership.Memory)
                membership.Memory = std::string(path);
        }
    }
    return membership;
}

std::vector<CgroupMount> ParseCgroupMounts(std::string_view text)
{
    std::vector<CgroupMount> mounts;
    while (!text.empty()) {
        std::string_view line = TakeUntil(text, '\n');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::string_view fields[5];
        bool complete = true;
        // fields[3] is the root and fields[4] the mount point; a line with fewer than five
        // non-empty fields is skipped.
        for (std::string_view& field : fields) {
            field = TakeUntil(line, ' ');
            complete = complete && !field.empty();
        }
        if (!complete)
            continue;
        TakeUntil(line, ' '); // the mount's own options
        // The optional fields end at a lone "-".
        bool separator = false;
        // Consumes the optional fields; a line that never reaches "-" has no type and is skipped.
        while (!line.empty()) {
            if (TakeUntil(line, ' ') == "-") {
                separator = true;
                break;
            }
        }
        if (!separator)
            continue;
        const std::string_view type = TakeUntil(line, ' ');
        TakeUntil(line, ' '); // source
        const std::string_view superOptions = TakeUntil(line, ' ');

        // The mount point is decoded and checked first, because only a readable point can cover
        // earlier mounts.
        std::optional<std::string> point = Unescape(fields[4]);
        if (!point || !IsPlainGroupPath(*point))
            continue;
        // Whatever is mounted here, of any type, covers what was mounted
        // earlier at this point or below it: the kernel lists mounts in the
        // order they were made, so the visible one is the last listed.
        std::erase_if(mounts, [&](const CgroupMount& earlier) { return IsAtOrBelow(earlier.MountPoint, *point); });

        CgroupMount mount;
        if (type == "cgroup2")
            mount.Hierarchy = CgroupHierarchy::Unified;
        else if (type == "cgroup" && ListHas(superOptions, "memory"))
            mount.Hierarchy = CgroupHierarchy::LegacyMemory;
        else
            continue;
        std::optional<std::string> root = Unescape(fields[3]);
        if (!root || !IsPlainGroupPath(*root))
            continue;
        mount.Root = std::move(*root);
        mount.MountPoint = std::move(*point);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::optional<std::string> GroupFolder(const CgroupMount& mount, std::string_view group)
{
    if (!IsPlainGroupPath(group))
        return std::nullopt;
    std::string_view below;
    // Example: Root "/user.slice", MountPoint "/sys/fs/cgroup", group "/user.slice/app.scope"
    // gives below "/app.scope" and folder "/sys/fs/cgroup/app.scope"; a group outside Root gives
    // nothing.
    if (mount.Root == "/") {
        below = group;
    } else if (group == mount.Root) {
        below = "";
    } else if (group.size() > mount.Root.size() && group.substr(0, mount.Root.size()) == mount.Root
               && group[mount.Root.size()] == '/') {
        below = group.substr(mount.Root.size());
    } else {
        return std::nullopt;
    }
    // The group at the mount's root adds nothing, so the folder is the mount point itself with no
    // trailing slash.
    if (below == "/")
        below = "";
    // A mount point of "/" adds nothing before below, so "/a" stays "/a"; when both are empty the
    // result is "/".
    std::string folder = mount.MountPoint == "/" ? std::string() : mount.MountPoint;
    folder += below;
    return folder.empty() ? std::string("/") : folder;
}

MemoryStatFields ParseMemoryStat(std::string_view text)
{
    struct Key {
        std::string_view name;
        // Pointer to the member each name fills, so one loop serves every key.
        std::optional<uint64_t> MemoryStatFields::*field;
    };
    static constexpr Key kKeys[] = {
        {"inactive_file", &MemoryStatFields::InactiveFile},
        {"total_inactive_file", &MemoryStatFields::TotalInactiveFile},
        {"hierarchical_memory_limit", &MemoryStatFields::HierarchicalMemoryLimit},
        {"hierarchical_memsw_limit", &MemoryStatFields::HierarchicalMemswLimit},
    };
    bool seen[std::size(kKeys)] = {};

    MemoryStatFields fields;
    while (!text.empty()) {
        std::string_view line = TakeUntil(text, '\n');
        // The name is the text before the first blank; the rest of the line, such as "4096" in
        // "inactive_file 4096", is the figure.
        const std::string_view name = TakeUntil(line, ' ');
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            if (kKeys[i].name != name || seen[i])
                continue;
            // A malformed first line leaves the figure empty for good: a
            // later duplicate is not the kernel's.
            seen[i] = true;
            // Names match exactly, so "inactive_file" and "total_inactive_file" fill separate
            // fields.
            fields.*(kKeys[i].field) = ParseDecimal(line);
        }
    }
    return fields;
}

std::optional<uint64_t> ParseCgroupValue(std::string_view text)
{
    // Only one trailing line feed is dropped; "max\n" gives kNoCgroupLimit and "123\n" gives 123.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    if (text == "max")
        return kNoCgroupLimit;
    return ParseDecimal(text);
}
