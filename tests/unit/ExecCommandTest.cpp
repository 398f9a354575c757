// SPDX-License-Identifier: MIT
#include "platform/ExecCommand.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// The same page given as a URL and as a file path: %u and %U expand to kUrl, and %f and %F to
// kPath.
const std::string kUrl = "file:///usr/lib/pelorin/Pelorin.htm#Gamensetsumei";
const std::string kPath = "/usr/lib/pelorin/Pelorin.htm";

// The command line an Exec value, as written in an entry, gives for the page;
// nothing when the value cannot be used.
std::optional<Words> LineFor(const std::string& written)
{
    const std::optional<Words> words = SplitExecValue(UnescapeDesktopValue(written));
    if (!words)
        return std::nullopt;
    // The name, icon and entry path are what %c, %i and %k expand to.
    const ExecCommand command{*words, "Web Browser", "firefox-esr", "/usr/share/applications/b.desktop"};
    return ExpandExecCommand(command, kUrl, kPath);
}

// Each real Exec value must give the words shown, with its one field code replaced by the URL. The
// @@u and @@ markers stay only where --file-forwarding is present.
TEST(ExecCommandTest, RealBrowserEntries)
{
    const struct {
        const char* label;
        std::string exec;
        Words line;
    } cases[] = {
        {"Debian firefox-esr", "/usr/lib/firefox-esr/firefox-esr %u", {"/usr/lib/firefox-esr/firefox-esr", kUrl}},
        {"Debian chromium", "/usr/bin/chromium %U", {"/usr/bin/chromium", kUrl}},
        {"Flatpak export",
         "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=firefox --file-forwarding org.mozilla.firefox "
         "@@u %u @@",
         {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=firefox", "--file-forwarding",
          "org.mozilla.firefox", "@@u", kUrl, "@@"}},
        {"snap",
         "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop /snap/bin/firefox %u",
         {"env", "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop",
          "/snap/bin/firefox", kUrl}},
        {"env with a setting", "env MOZ_ENABLE_WAYLAND=0 firefox %u", {"env", "MOZ_ENABLE_WAYLAND=0", "firefox", kUrl}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LineFor(c.exec), c.line);
    }
}

TEST(ExecCommandTest, QuotingEscapesAndFieldCodes)
{
    const struct {
        const char* label;
        std::string exec;
        Words line;
    } cases[] = {
        {"blanks part words", "  a \t b  %u ", {"a", "b", kUrl}},
        {"double quotes keep blanks", "\"/opt/my browser/run\" %u", {"/opt/my browser/run", kUrl}},
        {"escapes in double quotes", R"("a\\"b\\`c\\$d\\\\e" %u)", {"a\"b`c$d\\e", kUrl}},
        {"a single-backslash escape read the same", R"("a\"b" %u)", {"a\"b", kUrl}},
        {"other backslashes stay in quotes", R"("a\\xb" %u)", {"a\\xb", kUrl}},
        {"quotes join parts of a word", "pre\"fix one\"post %u", {"prefix onepost", kUrl}},
        {"empty quotes are a word", "b \"\" %u", {"b", "", kUrl}},
        {"single quotes taken as they stand", "b 'x \"y\" $z' %u", {"b", "x \"y\" $z", kUrl}},
        {"backslash outside quotes", R"(my\\ browser %u)", {"my browser", kUrl}},
        {"string escapes", R"(b\s--x\t%u)", {"b", "--x", kUrl}},
        {"%% is a percent sign", "b --label=100%% %u", {"b", "--label=100%", kUrl}},
        {"%% inside quotes too", "\"/opt/100%%/b\" %u", {"/opt/100%/b", kUrl}},
        {"%f and %F give the file", "b %f", {"b", kPath}},
        {"%F alone", "b %F", {"b", kPath}},
        {"a code within a word", "b --url=%u", {"b", "--url=" + kUrl}},
        {"%c and %k",
         "b --class %c --entry=%k %U",
         {"b", "--class", "Web Browser", "--entry=/usr/share/applications/b.desktop", kUrl}},
        {"%i gives the icon option", "b %i %u", {"b", "--icon", "firefox-esr", kUrl}},
        {"old codes give nothing", "b %d %D %n %N %v %m --x%d %u", {"b", "--x", kUrl}},
        {"no code: the URL follows", "/usr/bin/browser --new-window", {"/usr/bin/browser", "--new-window", kUrl}},
        {"markers without flatpak's forwarding", "b @@u %u @@", {"b", kUrl}},
        {"file markers with forwarding",
         "flatpak run --file-forwarding app @@ %F @@",
         {"flatpak", "run", "--file-forwarding", "app", "@@", kPath, "@@"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LineFor(c.exec), c.line);
    }
}

TEST(ExecCommandTest, AnIconCodeWithoutAnIconGivesNothing)
{
    // With an empty icon, %i gives no words at all, not an --icon option followed by an empty
    // word.
    const ExecCommand command{{"b", "%i", "%u"}, "", "", ""};
    EXPECT_EQ(ExpandExecCommand(command, kUrl, kPath), (Words{"b", kUrl}));
}

TEST(ExecCommandTest, MalformedValuesCannotBeUsed)
{
    // Each value is refused: an unclosed double or single quote, a trailing backslash, an empty or
    // blank-only value, the unknown code %x, a lone % at the end, and "%d", whose only word
    // expands to nothing and so leaves no program to run.
    for (const std::string exec :
         {"\"/usr/bin/browser %u", "b 'x %u", "b %u\\", "", "   ", "b %x", "b 50%", "b %", "%d"}) {
        SCOPED_TRACE(exec);
        EXPECT_EQ(LineFor(exec), std::nullopt);
    }
}

} // namespace
