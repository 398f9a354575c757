// SPDX-License-Identifier: MIT
#include "settings/CmdLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each bad-form complaint is this text followed by the argument as typed, so for the empty
// argument in the "Empty" row the expected message is this text alone.
const std::string kBadForm = "オプションの記述形式が不正です。\n";
const std::string kUnknown = "このオプションは指定できません。\n";

// One table row: the arguments passed in, the flags expected back, and the complaint texts in the
// order they should be raised. The name becomes the gtest instance name, so it must stay unique
// and made of letters and digits.
struct CmdLineCase {
    const char* name;
    std::vector<std::string> args;
    CmdLineResult expected;
    std::vector<std::string> messages;
};

// kNone has every flag false, and each of the other four sets exactly one flag, which
// FlagsAndMessages compares field by field.
constexpr CmdLineResult kNone{};
constexpr CmdLineResult kMin{.Minimize = true};
constexpr CmdLineResult kQuit{.QuitOnShow = true};
constexpr CmdLineResult kClear{.ClearRegistry = true};
constexpr CmdLineResult kDelete{.DeleteShortcut = true};

// Both arguments are 10000 characters long (3 + 9997 and 2 + 9998). The first shows that the
// leading letters alone pick the option; the second shows that the complaint carries the whole
// argument, not a cut-off copy.
const std::string kLongDelete = "/SD" + std::string(9997, 'x');
const std::string kLongUnknown = "/M" + std::string(9998, 'x');

// The rows show these rules. Either "/" or "-" starts an option, and letter case does not matter.
// M and Q must stand alone, while a key that begins with SD or RC is enough. An "=" right after
// the prefix is a bad form, while "/M=1" is unknown because M is not alone. Flags only ever turn
// on, so a repeat is harmless. A bad argument raises one complaint and does not stop the arguments
// after it from being read.
std::vector<CmdLineCase> Cases()
{
    return {
        {"NoArguments", {}, kNone, {}},
        {"DashLowerM", {"-m"}, kMin, {}},
        {"SlashLowerM", {"/m"}, kMin, {}},
        {"SlashUpperM", {"/M"}, kMin, {}},
        {"LongerThanMIsUnknown", {"/MIN"}, kNone, {kUnknown + "/MIN"}},
        {"SDR", {"/SDR"}, kDelete, {}},
        {"SD", {"/SD"}, kDelete, {}},
        {"DashLowerSdrX", {"-sdrX"}, kDelete, {}},
        {"SOnlyIsUnknown", {"/S"}, kNone, {kUnknown + "/S"}},
        {"RC", {"/RC"}, kClear, {}},
        {"RCX", {"/RCX"}, kClear, {}},
        {"LowerRc", {"-rc"}, kClear, {}},
        {"EqualsAfterKeyIsIgnored", {"/RC=1"}, kClear, {}},
        {"Q", {"/Q"}, kQuit, {}},
        {"DashLowerQ", {"-q"}, kQuit, {}},
        {"QXIsUnknown", {"/QX"}, kNone, {kUnknown + "/QX"}},
        {"NoPrefix", {"M"}, kNone, {kBadForm + "M"}},
        {"Empty", {""}, kNone, {kBadForm}},
        {"EqualsSecond", {"/=1"}, kNone, {kBadForm + "/=1"}},
        {"DashEquals", {"-="}, kNone, {kBadForm + "-="}},
        {"EqualsThirdIsUnknown", {"/M=1"}, kNone, {kUnknown + "/M=1"}},
        {"LoneSlash", {"/"}, kNone, {kUnknown + "/"}},
        {"LoneDash", {"-"}, kNone, {kUnknown + "-"}},
        {"LongArgumentKeyDecides", {kLongDelete}, kDelete, {}},
        {"LongArgumentShownWhole", {kLongUnknown}, kNone, {kUnknown + kLongUnknown}},
        // Japanese text: no byte is upper-cased or split, and the message
        // shows the argument as typed.
        {"JapaneseOption", {"/メモリ"}, kNone, {kUnknown + "/メモリ"}},
        {"JapaneseNoPrefix", {"ｍ"}, kNone, {kBadForm + "ｍ"}},
        {"JapaneseAfterKey", {"-sdペロリン"}, kDelete, {}},
        {"AllFourOptions",
         {"/M", "/Q", "/RC", "/SDR"},
         {.Minimize = true, .QuitOnShow = true, .ClearRegistry = true, .DeleteShortcut = true},
         {}},
        {"OneMessagePerBadArgumentInOrder",
         {"x", "/M", "/MIN", "/=", "-q", "/Z"},
         {.Minimize = true, .QuitOnShow = true},
         {kBadForm + "x", kUnknown + "/MIN", kBadForm + "/=", kUnknown + "/Z"}},
        {"RepeatedOption", {"/M", "-m"}, kMin, {}},
    };
}

class CmdLineTest : public testing::TestWithParam<CmdLineCase> {};

TEST_P(CmdLineTest, FlagsAndMessages)
{
    const CmdLineCase& c = GetParam();
    const CmdLineResult r = AnalyzeCmdLine(c.args);

    EXPECT_EQ(r.Minimize, c.expected.Minimize);
    EXPECT_EQ(r.QuitOnShow, c.expected.QuitOnShow);
    EXPECT_EQ(r.ClearRegistry, c.expected.ClearRegistry);
    EXPECT_EQ(r.DeleteShortcut, c.expected.DeleteShortcut);
    // An empty caption: the box shows the program's title.
    Complaints expected;
    // The expected list follows c.messages in order, so the comparison also checks that complaints
    // come one per bad argument in argument order.
    for (const std::string& text : c.messages)
        expected.push_back({text, ""});
    EXPECT_EQ(r.complaints, expected);
}

// The lambda names each instance after its row, so a failure reads as
// Options/CmdLineTest.FlagsAndMessages/<name>.
INSTANTIATE_TEST_SUITE_P(Options, CmdLineTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CmdLineCase>& info) { return std::string(info.param.name); });

} // namespace
