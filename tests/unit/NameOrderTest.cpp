// SPDX-License-Identifier: MIT
#include "shared/NameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(NameOrderTest, AsciiCaseFirstThenBytes)
{
    // Splitting "\xff" from "bad" keeps the hex escape from swallowing the hex digits b, a and d.
    // The result is the single byte 0xFF followed by bad.
    std::vector<std::string> names = {"zeta9",
                                      "a.txt",
                                      "UPPER.PLNE",
                                      "Zeta.plne",
                                      "B.txt",
                                      "zeta10",
                                      "b.txt",
                                      "\xff"
                                      "bad",
                                      "_x",
                                      "日本",
                                      "ab",
                                      "Ab",
                                      "a",
                                      ""};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    // Letters compare as small ones, so "_" (0x5F) comes before every letter;
    // bytes of other characters compare as they are.
    const std::vector<std::string> expected = {"",
                                               "_x",
                                               "a",
                                               "a.txt",
                                               "Ab",
                                               "ab",
                                               "B.txt",
                                               "b.txt",
                                               "UPPER.PLNE",
                                               "Zeta.plne",
                                               "zeta10",
                                               "zeta9",
                                               "日本",
                                               "\xff"
                                               "bad"};
    EXPECT_EQ(names, expected);
}

TEST(NameOrderTest, IsAStrictOrder)
{
    // NameLess must be irreflexive for std::sort, including for the empty name and a lone invalid
    // byte.
    for (const char* name : {"", "a", "A", "\xff"}) {
        EXPECT_FALSE(NameLess(name, name)) << name;
    }
    // The case tie between A and a breaks one way only, with A first.
    EXPECT_TRUE(NameLess("A", "a"));
    EXPECT_FALSE(NameLess("a", "A"));
}

} // namespace
