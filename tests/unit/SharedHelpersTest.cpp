// SPDX-License-Identifier: MIT
// The small helpers every layer shares: ASCII case, the home and XDG folders, the saturating
// arithmetic of byte counts, and the call that lets no exception out.
#include "ScopedEnv.h"

#include "shared/AsciiCase.h"
#include "shared/GuardedCall.h"
#include "shared/HomeFolder.h"
#include "shared/Saturating.h"
#include "shared/XdgFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// The largest uint64_t, where every saturating operation below is expected to stop.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// The current user's home from the password database. It is empty when there is no entry, no
// folder, or a folder that is not absolute; this is the fallback HomeFolder and the XDG folders
// are expected to use.
std::string UserDatabaseHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

TEST(AsciiCaseTest, OnlyAsciiLettersChange)
{
    struct Case {
        const char* name;
        std::string text;
        std::string lower;
        std::string upper;
    };
    // In the edges row, '@', '[', '`' and '{' lie just outside 'A'-'Z' and 'a'-'z' and must not
    // change, while the letters at both ends of each range must.
    for (const Case& c : {
             Case{"letters", "Mixed Case", "mixed case", "MIXED CASE"},
             Case{"edges", "@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
             Case{"empty", "", "", ""},
             // Full-width Ａ and Ä: every byte 0x80 or above, left as it was.
             Case{"utf8", "\xEF\xBC\xA1\xC3\x84x", "\xEF\xBC\xA1\xC3\x84x", "\xEF\xBC\xA1\xC3\x84X"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsciiLower(c.text), c.lower);
        EXPECT_EQ(AsciiUpper(c.text), c.upper);
        // The lower and upper forms of each row compare equal, the empty row included.
        EXPECT_TRUE(EqualAsciiNoCase(c.lower, c.upper));
    }
    // Texts of different lengths never compare equal, even when one is a prefix of the other.
    EXPECT_FALSE(EqualAsciiNoCase("abc", "abcd"));
    EXPECT_FALSE(EqualAsciiNoCase("\xC3\xA4", "\xC3\x84")); // ä and Ä are not ASCII
    // AsciiLower is constexpr for char16_t and unsigned char as well. The full-width letter and
    // the byte 0xC4 pass through unchanged.
    static_assert(AsciiLower(u'Q') == u'q' && AsciiLower(u'\uFF21') == u'\uFF21');
    static_assert(AsciiLower(static_cast<unsigned char>(0xC4)) == 0xC4);
}

TEST(HomeFolderTest, AbsoluteHomeOnlyElseTheUserDatabase)
{
    struct Case {
        const char* name;
        const char* home;
        bool fromHome;
    };
    for (const Case& c : {Case{"absolute", "/home/someone", true}, Case{"relative", "someone", false},
                          Case{"dot", ".", false}, Case{"empty", "", false}, Case{"unset", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        ScopedEnv home("HOME", c.home);
        // Only an absolute HOME is taken as it is. A relative name, ".", an empty value or an
        // unset HOME all fall back to the password database.
        EXPECT_EQ(HomeFolder().string(), c.fromHome ? std::string(c.home) : UserDatabaseHome());
    }
}

TEST(XdgFoldersTest, AbsoluteVariableElseBelowTheHomeFolder)
{
    const std::string database = UserDatabaseHome();
    // Appends the folder to a home, or gives an empty path when no home is known. This is the
    // expected result when even the database has no usable folder.
    const auto below = [](const std::string& home, const char* folder) {
        return home.empty() ? std::string() : home + "/" + folder;
    };
    struct Case {
        const char* name;
        const char* variable;
        const char* home;
        std::string config;
        std::string data;
    };
    for (const Case& c : {
             Case{"absolute", "/xdg", "/home/u", "/xdg", "/xdg"},
             Case{"absolute without HOME", "/xdg", nullptr, "/xdg", "/xdg"},
             Case{"unset", nullptr, "/home/u", "/home/u/.config", "/home/u/.local/share"},
             Case{"empty", "", "/home/u", "/home/u/.config", "/home/u/.local/share"},
             Case{"relative", "xdg", "/home/u", "/home/u/.config", "/home/u/.local/share"},
             Case{"HOME relative", nullptr, "someone", below(database, ".config"), below(database, ".local/share")},
             Case{"HOME unset", "", nullptr, below(database, ".config"), below(database, ".local/share")},
         }) {
        SCOPED_TRACE(c.name);
        // Both XDG variables get the same value in each row, so one table covers the config and
        // the data folder.
        ScopedEnv config("XDG_CONFIG_HOME", c.variable);
        ScopedEnv data("XDG_DATA_HOME", c.variable);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(XdgConfigHome().string(), c.config);
        EXPECT_EQ(XdgDataHome().string(), c.data);
    }
}

TEST(SaturatingTest, StaysAtTheLargestCount)
{
    static_assert(SaturatingAdd(1, 2) == 3);
    static_assert(SaturatingAdd(kMax - 1, 1) == kMax);
    static_assert(SaturatingAdd(kMax - 1, 2) == kMax);
    static_assert(SaturatingAdd(kMax, kMax) == kMax);
    // 2^32 times 2^31 is 2^63 and still fits. 2^32 times 2^32 would be 2^64, which overflows, so
    // the result stays at kMax.
    static_assert(SaturatingMul(1ull << 32, 1ull << 31) == 1ull << 63);
    static_assert(SaturatingMul(1ull << 32, 1ull << 32) == kMax);
    static_assert(SaturatingMul(0, kMax) == 0);
    static_assert(SaturatingSub(5, 3) == 2);
    // Subtraction stops at 0 instead of wrapping around.
    static_assert(SaturatingSub(3, 5) == 0);
    // All the checks above run at compile time; SUCCEED gives the test a body at run time.
    SUCCEED();
}

TEST(GuardedCallTest, ReportsAndSwallowsEveryException)
{
    struct Case {
        const char* name;
        void (*call)();
        bool reported;
        std::string text;
    };
    // A call that returns reports nothing, and a std::exception reports its message. A thrown int
    // is reported with a null text, which the handler below turns into "(none)".
    for (const Case& c : {Case{"returns", [] {}, false, ""},
                          Case{"standard", [] { throw std::runtime_error("disk full"); }, true, "disk full"},
                          Case{"other", [] { throw 42; }, true, "(none)"}}) {
        SCOPED_TRACE(c.name);
        bool reported = false;
        std::string text;
        EXPECT_NO_THROW(GuardedCall(c.call, [&](const char* error) {
            reported = true;
            text = error ? error : "(none)";
        }));
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(text, c.text);
    }
}

} // namespace
