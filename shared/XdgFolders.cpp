// SPDX-License-Identifier: MIT
#include "shared/XdgFolders.h"

#include "shared/HomeFolder.h"

#include <cstdlib>

namespace {

std::filesystem::path BaseFolder(const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / homeRelative;
}

} // namespace

std::filesystem::path XdgConfigHome()
{
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path XdgDataHome()
{
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}
