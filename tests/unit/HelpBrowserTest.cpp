// SPDX-License-Identifier: MIT
#include "RecordingLauncher.h"
#include "RecordingMessageBox.h"
#include "ScratchDir.h"
#include "settings/HelpBrowser.h"

#include <gtest/gtest.h>

namespace {

// The third line quotes the help file name exactly as it was passed to ShowHelp. The last test
// below checks this with a name that has a folder part.
const std::string kHelpFailure = "ヘルプを表示できません。\n"
                                 "ＷＷＷブラウザ（ＮetscapeＮavigator4.5以上推奨）で\n"
                                 "\"Pelorin.htm\"\n"
                                 "をご覧下さい。";

// Members are built in declaration order. dir and launcher come before env, so they already exist
// when env's initializer uses them. messages records the boxes shown while the fixture lives.
class HelpBrowserTest : public ::testing::Test {
protected:
    HelpBrowserTest() : env(ProgramHelpEnvironment(launcher, dir.Path())) {}

    // Writes the help page into the scratch folder, which serves as the program folder, and
    // returns its path for building the expected URL.
    std::string WritePage() { return dir.Write("Pelorin.htm", "<html></html>"); }

    ScratchDir dir;
    RecordingLauncher launcher;
    RecordingMessageBox messages;
    HelpEnvironment env;
};

// A bare name is joined to the program folder, while a name starting with "/" or holding a "/" is
// kept as given. HelpSuffix adds "?query" and then "#anchor", each only when non-empty; for
// example "a" and "Windowtab" give "?a#Windowtab".
TEST(HelpPathTest, ResolvesNamesAndBuildsSuffixes)
{
    struct Case {
        std::string fileName, query, anchor, path, suffix;
    };
    const Case cases[] = {
        {"Pelorin.htm", "", "", "/opt/p/Pelorin.htm", ""},
        {"Pelorin.htm", "", "Gamensetsumei", "/opt/p/Pelorin.htm", "#Gamensetsumei"},
        {"/usr/share/doc/x.htm", "q=1", "", "/usr/share/doc/x.htm", "?q=1"},
        {"docs/x.htm", "a", "Windowtab", "docs/x.htm", "?a#Windowtab"},
        {"c:x.htm", "", "Sonotatab", "/opt/p/c:x.htm", "#Sonotatab"}, // ":" is no folder separator here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + " " + c.query + " " + c.anchor);
        EXPECT_EQ(HelpPagePath(c.fileName, "/opt/p"), c.path);
        EXPECT_EQ(HelpSuffix(c.query, c.anchor), c.suffix);
    }
    // A program in the root folder has an empty folder.
    EXPECT_EQ(HelpPagePath("Pelorin.htm", ""), "/Pelorin.htm");
}

// "IExplore" is chosen when "explore" appears anywhere in the path in any case, even in a folder
// name. Every other path gives "NSShell", including an empty one and "explor", which is one letter
// short.
TEST(HelpPathTest, ServiceWordFollowsExploreInAnyCase)
{
    EXPECT_EQ(BrowserService("/opt/IEXPLORE.EXE"), "IExplore");
    EXPECT_EQ(BrowserService("/usr/bin/iexplore"), "IExplore");
    EXPECT_EQ(BrowserService("/home/u/Explorer/browser"), "IExplore");
    EXPECT_EQ(BrowserService("/usr/bin/firefox"), "NSShell");
    EXPECT_EQ(BrowserService(""), "NSShell");
    EXPECT_EQ(BrowserService("/usr/bin/explor"), "NSShell");
}

// Slashes stay as they are. Space, "#", "?" and "%" become %XX, and each byte of a non-ASCII name
// is encoded on its own in uppercase hex.
TEST(HelpPathTest, FileUrlEncodesWhatAUrlCannotCarry)
{
    EXPECT_EQ(FileUrl("/usr/lib/pelorin/Pelorin.htm"), "file:///usr/lib/pelorin/Pelorin.htm");
    EXPECT_EQ(FileUrl("/a b/#?%/ペ"), "file:///a%20b/%23%3F%25/%E3%83%9A");
}

// The default browser gets a single argument, the page's file URL followed by the anchor. The
// launch is given a wait time of zero.
TEST_F(HelpBrowserTest, HelpGoesToTheDefaultBrowserAsAFileUrlAtTheAnchor)
{
    const std::string page = WritePage();
    launcher.defaultBrowser = "/usr/bin/default-browser";
    EXPECT_TRUE(ShowHelp(env, "Pelorin.htm", "", "Gamensetsumei", false));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/default-browser");
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{FileUrl(page) + "#Gamensetsumei"});
    EXPECT_EQ(launcher.started[0].waitMs, 0);
    EXPECT_TRUE(messages.shown.empty());
}

// With UseNN, the lineage names are searched on PATH. The /opt/sm entry wins over the other two,
// and once it is gone the plain name wins over its -esr variant.
TEST_F(HelpBrowserTest, UseNNTakesTheFirstLineageBrowserOnPath)
{
    WritePage();
    launcher.defaultBrowser = "/usr/bin/default-browser";
    launcher.onPath = {
        {"firefox", "/usr/bin/firefox"}, {"firefox-esr", "/usr/bin/firefox-esr"}, {"seamonkey", "/opt/sm/seamonkey"}};
    ExecCommand browser;
    ASSERT_TRUE(FindBrowser(env, dir / "Pelorin.htm", true, browser));
    EXPECT_EQ(browser.words, std::vector<std::string>{"/opt/sm/seamonkey"});
    // The lineage search never asks for the desktop's default browser.
    EXPECT_EQ(launcher.defaultBrowserAsked, 0);

    launcher.onPath.erase("seamonkey");
    ASSERT_TRUE(FindBrowser(env, dir / "Pelorin.htm", true, browser));
    EXPECT_EQ(browser.words, std::vector<std::string>{"/usr/bin/firefox"});
}

TEST_F(HelpBrowserTest, UseNNNeedsNoPageButFallsBackToTheDefaultBrowserWithoutALineageOne)
{
    launcher.defaultBrowser = "/usr/bin/default-browser";
    launcher.onPath = {{"firefox-esr", "/usr/bin/firefox-esr"}};
    // The page is missing: a lineage browser still gets it and says so itself.
    EXPECT_TRUE(ShowHelp(env, "Pelorin.htm", "", "Gamensetsumei", true));
    // ShowHelp returned true although no page exists, because a lineage browser was found and was
    // started.
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/firefox-esr");

    // No lineage browser: the default one, which wants the page to be there.
    launcher.onPath.clear();
    launcher.started.clear();
    // The output is preset so that the test can show a failed FindBrowser leaves it untouched.
    ExecCommand browser{{"unchanged"}, {}, {}, {}};
    // No lineage browser is on PATH and the page is missing, so the default browser is not taken
    // and the call fails.
    EXPECT_FALSE(FindBrowser(env, dir / "Pelorin.htm", true, browser));
    EXPECT_EQ(browser.words, std::vector<std::string>{"unchanged"});
    WritePage();
    ASSERT_TRUE(FindBrowser(env, dir / "Pelorin.htm", true, browser));
    EXPECT_EQ(browser.words.front(), "/usr/bin/default-browser");
}

// Without UseNN, the page is checked before any launch. Nothing is started even though a lineage
// browser is on PATH, and exactly one message appears, with its caption and the exclamation flag.
TEST_F(HelpBrowserTest, MissingPageWithoutUseNNShowsTheMessageAndStartsNothing)
{
    launcher.defaultBrowser = "/usr/bin/default-browser";
    launcher.onPath = {{"firefox", "/usr/bin/firefox"}};
    EXPECT_FALSE(ShowHelp(env, "Pelorin.htm", "", "Gamensetsumei", false));
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kHelpFailure);
    EXPECT_EQ(messages.shown[0].caption, "ペロリン");
    EXPECT_EQ(messages.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(HelpBrowserTest, NoBrowserOrAFailedStartShowsTheMessageNamingTheFileAsGiven)
{
    WritePage();
    // No default browser is set here, so nothing is started and the failure message is shown.
    EXPECT_FALSE(ShowHelp(env, "Pelorin.htm", "", "", false)); // the desktop names no browser
    EXPECT_TRUE(launcher.started.empty());

    launcher.defaultBrowser = "/usr/bin/default-browser";
    // A launch that cannot start is still recorded once, and ShowHelp answers it with the same
    // message.
    launcher.outcome = LaunchOutcome::NotStarted;
    EXPECT_FALSE(ShowHelp(env, "Pelorin.htm", "", "", false));
    EXPECT_EQ(launcher.started.size(), 1u);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kHelpFailure);
    EXPECT_EQ(messages.shown[1].text, kHelpFailure);

    // A name with a folder part is named in the message just as given.
    EXPECT_FALSE(ShowHelp(env, dir / "Other.htm", "", "", false));
    ASSERT_EQ(messages.shown.size(), 3u);
    // The message quotes the full path given, between quotes on its own line.
    EXPECT_NE(messages.shown[2].text.find("\n\"" + (dir / "Other.htm") + "\"\n"), std::string::npos);
}

// The browser entry's words are run after its program. "%u" is replaced in place by the URL, and
// every other word, including "@@u" and "@@", is passed through unchanged.
TEST_F(HelpBrowserTest, TheWholeCommandOfTheBrowserEntryIsRun)
{
    const std::string page = WritePage();
    const std::string url = FileUrl(page) + "#Gamensetsumei";
    // A snap browser behind env, a Flatpak export behind flatpak run.
    launcher.defaultBrowser = "/usr/bin/env";
    launcher.defaultBrowserWords = {
        "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop", "/snap/bin/firefox",
        "%u"};
    EXPECT_TRUE(ShowHelp(env, "Pelorin.htm", "", "Gamensetsumei", false));
    launcher.defaultBrowser = "/usr/bin/flatpak";
    launcher.defaultBrowserWords = {"run", "--branch=stable", "--file-forwarding", "org.mozilla.firefox", "@@u", "%u",
                                    "@@"};
    EXPECT_TRUE(ShowHelp(env, "Pelorin.htm", "", "Gamensetsumei", false));
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/env");
    EXPECT_EQ(
        launcher.started[0].args,
        (std::vector<std::string>{"BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop",
                                  "/snap/bin/firefox", url}));
    EXPECT_EQ(launcher.started[1].program, "/usr/bin/flatpak");
    EXPECT_EQ(launcher.started[1].args, (std::vector<std::string>{"run", "--branch=stable", "--file-forwarding",
                                                                  "org.mozilla.firefox", "@@u", url, "@@"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HelpBrowserTest, QueryAndAnchorBothFollowThePage)
{
    const std::string page = WritePage();
    launcher.defaultBrowser = "/usr/bin/default-browser";
    EXPECT_TRUE(ShowHelp(env, page, "v=2", "Windowtab", false));
    ASSERT_EQ(launcher.started.size(), 1u);
    // The query comes before the anchor.
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{FileUrl(page) + "?v=2#Windowtab"});
}

// Without an opener on PATH, OpenHomePage fails with a message, as it does when the opener cannot
// be started. A started opener returns true at once with a positive wait time and a report
// callback.
TEST_F(HelpBrowserTest, HomePageGoesToTheOpenerAndFailsWithItsMessageWhenItSaysSo)
{
    const std::string url = "https://example.org/p/";
    const std::string failure = "作者のホームページに接続できません。\n"
                                "ＷＷＷブラウザ（ＮetscapeＮavigator4.5以上推奨）で\n"
                                "\"https://example.org/p/\"\n"
                                "をご覧下さい。";
    // No opener on PATH.
    EXPECT_FALSE(OpenHomePage(env, url));
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(messages.shown.size(), 1u);

    // An opener that cannot be run at all.
    launcher.onPath = {{"xdg-open", "/usr/bin/xdg-open"}};
    launcher.outcome = LaunchOutcome::NotStarted;
    EXPECT_FALSE(OpenHomePage(env, url));
    ASSERT_EQ(messages.shown.size(), 2u);

    // A started opener: the call returns at once, before its end is known,
    // and only a refusal of the address brings the message, when it comes.
    launcher.outcome = LaunchOutcome::Running;
    launcher.started.clear();
    const struct {
        LaunchOutcome reported;
        bool message;
    } ends[] = {{LaunchOutcome::Succeeded, false}, {LaunchOutcome::Running, false}, {LaunchOutcome::Failed, true}};
    for (const auto& end : ends) {
        SCOPED_TRACE(static_cast<int>(end.reported));
        const size_t before = messages.shown.size();
        EXPECT_TRUE(OpenHomePage(env, url));
        EXPECT_EQ(messages.shown.size(), before);
        // The callback must exist for every started opener, because any message comes only through
        // it.
        ASSERT_TRUE(launcher.started.back().report);
        // Success and a still-running opener bring no message; only Failed adds one, so three
        // messages appear in all.
        launcher.started.back().report(end.reported);
        EXPECT_EQ(messages.shown.size(), before + (end.message ? 1 : 0));
    }
    ASSERT_EQ(launcher.started.size(), 3u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/xdg-open");
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{url});
    // Unlike help, the opener's launch is given a positive wait time.
    EXPECT_GT(launcher.started[0].waitMs, 0);
    ASSERT_EQ(messages.shown.size(), 3u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.text, failure);
        EXPECT_EQ(shown.flags, MB_OK | MB_ICONEXCLAMATION);
    }
}

} // namespace
