// SPDX-License-Identifier: MIT
#include "settings/CmdLine.h"

#include "shared/AsciiCase.h"
#include "shared/StrUtil.h"

namespace {

constexpr const char* kBadForm = "オプションの記述形式が不正です。\n";
constexpr const char* kUnknownOption = "このオプションは指定できません。\n";

void Complain(CmdLineResult& result, const char* text, const std::string& arg)
{
    result.complaints.push_back({text + arg, ""});
}

} // namespace

CmdLineResult AnalyzeCmdLine(const std::vector<std::string>& args)
{
    CmdLineResult result;
    for (const std::string& arg : args) {
        const std::string u = AsciiUpper(arg);
        if (u.empty() || (u[0] != '/' && u[0] != '-')) {
            Complain(result, kBadForm, arg);
            continue;
        }
        // "/=..." and "-x=..." read as a value without a name.
        const int eq = PosFrom(arg, "=", 1);
        if (eq == 1 || eq == 2) {
            Complain(result, kBadForm, arg);
            continue;
        }
        // Only the two characters after the prefix decide; a two-character
        // argument has a one-character key, so "/M" is "M" but "/MIN" is "MI".
        const std::string key = u.substr(1, 2);
        if (key == "M")
            result.Minimize = true;
        else if (key == "Q")
            result.QuitOnShow = true;
        else if (key == "RC")
            result.ClearRegistry = true;
        else if (key == "SD")
            result.DeleteShortcut = true;
        else
            Complain(result, kUnknownOption, arg);
    }
    return result;
}
