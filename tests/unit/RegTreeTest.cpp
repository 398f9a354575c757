// SPDX-License-Identifier: MIT
#include "platform/RegTree.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The key path as the tests pass it to RegTree: it starts with a backslash and names no root. The
// expected output in WritesRegeditText shows it written under HKEY_CURRENT_USER.
constexpr std::string_view kPref = "\\Software\\KORVAL\\Pelorin\\Pref";
// The same key written as a section header line, used to build input texts by hand. It must name
// the same key as kPref, or the parse tests would look for their values under another key.
constexpr char kPrefHeader[] = "[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]";

using Bytes = std::vector<uint8_t>;

// Serializing and then parsing again means every check made on the result tests what survives a
// save and reload, not just what the tree holds in memory.
RegTree Reparse(const RegTree& tree)
{
    return RegTree::Parse(tree.Serialize());
}

// Whatever a text parses to must write out as a file that reads back the
// same, or a damaged file would stay damaged after the next save.
void ExpectSoundOutput(std::string_view text)
{
    // once is the first rewrite. A second rewrite must equal it, so damaged input is handled the
    // same way on every later pass, whether it was dropped or kept.
    const std::string once = RegTree::Parse(text).Serialize();
    EXPECT_EQ(RegTree::Parse(once).Serialize(), once);
}

TEST(RegTreeTest, EveryTypeSurvivesARoundTrip)
{
    // The values wrap past 255; for example i = 99 gives 693, stored as 693 mod 256 = 181. This
    // gives a long hex list with many distinct bytes.
    Bytes longBinary(100);
    for (size_t i = 0; i < longBinary.size(); ++i)
        longBinary[i] = static_cast<uint8_t>(i * 7);
    // The explicit length keeps the embedded NUL. The literal alone would stop at it and give the
    // one-character string "a".
    const std::string withNul("a\0b", 3);
    // The Value fields are, in order, type, dword, text and bytes. Each entry fills only the field
    // for its type, so the field-by-field check after the reparse also proves the unrelated fields
    // come back zero or empty.
    const std::vector<std::pair<std::string, RegTree::Value>> values = {
        {"Zero", {RegTree::Type::Dword, 0, {}, {}}},
        {"Sixty", {RegTree::Type::Dword, 60, {}, {}}},
        {"AllOnes", {RegTree::Type::Dword, 0xffffffffu, {}, {}}},
        {"HighBit", {RegTree::Type::Dword, 0x80000000u, {}, {}}},
        {"Empty", {RegTree::Type::String, 0, "", {}}},
        {"Folder", {RegTree::Type::String, 0, "C:\\Program Files\\KORVAL\\", {}}},
        {"Quotes", {RegTree::Type::String, 0, "say \"hi\" \\\"", {}}},
        {"Japanese", {RegTree::Type::String, 0, "/home/ユーザー/書類/ペロリン", {}}},
        {"LineEnds", {RegTree::Type::String, 0, "one\ntwo\r\n[HKEY_CURRENT_USER\\X]", {}}},
        {"Nul", {RegTree::Type::String, 0, withNul, {}}},
        {"Tab", {RegTree::Type::String, 0, "a\tb", {}}},
        {"NoBytes", {RegTree::Type::Binary, 0, {}, {}}},
        {"Bytes", {RegTree::Type::Binary, 0, {}, {0x01, 0x02, 0xff}}},
        {"ManyBytes", {RegTree::Type::Binary, 0, {}, longBinary}},
        {"Name \"with\" \\ marks", {RegTree::Type::Dword, 7, {}, {}}},
        {"", {RegTree::Type::String, 0, "default value", {}}},
    };
    RegTree tree;
    // RegTree has one setter per type, so the table entry's type picks the call, and the Value
    // itself only serves as the expected result.
    for (const auto& [name, value] : values) {
        switch (value.type) {
        case RegTree::Type::Dword:
            tree.SetDword(kPref, name, value.dword);
            break;
        case RegTree::Type::String:
            tree.SetString(kPref, name, value.text);
            break;
        case RegTree::Type::Binary:
            tree.SetBinary(kPref, name, value.bytes);
            break;
        }
    }
    const RegTree back = Reparse(tree);
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        // Find returns null when the value is absent. ASSERT_NE then ends the whole test before
        // read is dereferenced.
        const RegTree::Value* read = back.Find(kPref, name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->type, value.type);
        EXPECT_EQ(read->dword, value.dword);
        EXPECT_EQ(read->text, value.text);
        EXPECT_EQ(read->bytes, value.bytes);
    }
    // ReadInteger gives a dword's bits as a signed 32-bit number: 0xffffffff reads as -1 and
    // 0x80000000 reads as INT32_MIN.
    EXPECT_EQ(back.ReadInteger(kPref, "AllOnes"), -1);
    EXPECT_EQ(back.ReadInteger(kPref, "HighBit"), INT32_MIN);
    // Comparing the text as well checks that value order and name spelling survive the round trip,
    // not only the contents.
    EXPECT_EQ(back.Serialize(), tree.Serialize());
}

TEST(RegTreeTest, WritesRegeditText)
{
    RegTree tree;
    tree.SetDword(kPref, "Unit", 0x3c);
    tree.SetString(kPref, "EHFolder", "C:\\a \"b\"");
    tree.SetBinary(kPref, "Blob", {0x0a, 0xff});
    tree.CreateKey("\\Software\\KORVAL\\Pelorin\\System");
    // Every ancestor of a set key gets its own empty section, even though only Pref and System
    // were touched. Sections and values keep the order they were made in, and each section ends
    // with a blank line, all with CRLF. A dword is written as eight lowercase hex digits (0x3c
    // becomes 0000003c). Backslashes and quotes in a string are escaped, and bytes are written as
    // comma-separated two-digit hex.
    EXPECT_EQ(tree.Serialize(), "REGEDIT4\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software]\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\KORVAL]\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin]\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n"
                                "\"Unit\"=dword:0000003c\r\n"
                                "\"EHFolder\"=\"C:\\\\a \\\"b\\\"\"\r\n"
                                "\"Blob\"=hex:0a,ff\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\System]\r\n"
                                "\r\n");
}

TEST(RegTreeTest, ReadingRules)
{
    RegTree tree;
    tree.SetDword(kPref, "Unit", 60);
    tree.SetDword(kPref, "Minus", 0xffffffffu);
    tree.SetString(kPref, "Folder", "abc");
    tree.SetString(kPref, "Blank", "");
    tree.SetBinary(kPref, "Blob", {1, 2});

    // An empty optional means the reader is expected to decline the value, not to return a
    // default.
    struct Case {
        std::string_view key;
        std::string_view name;
        std::optional<int32_t> integer;
        std::optional<std::string> text;
    };
    // ReadInteger accepts only dwords, and ReadString accepts only strings. A string read of a
    // missing name, or under a missing key, gives "" rather than nullopt, while a binary value
    // gives nullopt. Key and value names match regardless of letter case.
    const Case cases[] = {
        {kPref, "Unit", 60, std::nullopt},
        {kPref, "Minus", -1, std::nullopt},
        {kPref, "Folder", std::nullopt, "abc"},
        {kPref, "Blank", std::nullopt, ""},
        {kPref, "Blob", std::nullopt, std::nullopt},
        {kPref, "Missing", std::nullopt, ""},
        {"\\Software\\KORVAL\\Nothing", "Unit", std::nullopt, ""},
        {"\\SOFTWARE\\korval\\Pelorin\\PREF", "uNIT", 60, std::nullopt},
        {"\\SOFTWARE\\korval\\Pelorin\\PREF", "FOLDER", std::nullopt, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::string(c.name));
        EXPECT_EQ(tree.ReadInteger(c.key, c.name), c.integer);
        EXPECT_EQ(tree.ReadString(c.key, c.name), c.text);
    }
}

TEST(RegTreeTest, ReadsTheSameFromEveryLineEnd)
{
    // The lf text holds a dword in uppercase hex and a hex list continued by a trailing backslash
    // onto an indented line. Every variant built from it must read the same three values.
    const std::string lf = std::string("REGEDIT4\n\n") + kPrefHeader
                           + "\n\"Unit\"=dword:0000003C\n\"EHFolder\"=\"C:\\\\x\"\n\"Blob\"=hex:01,02,\\\n  03\n";
    std::string crlf;
    // Each LF becomes CR LF, including the one after the continuation backslash, so the
    // continuation is also tested with CRLF.
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"LF", lf},
        {"CR LF", crlf},
        {"BOM", "\xEF\xBB\xBF" + crlf},
        {"no final line end", lf.substr(0, lf.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RegTree tree = RegTree::Parse(c.text);
        EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), 60);
        EXPECT_EQ(tree.ReadString(kPref, "EHFolder"), "C:\\x");
        const RegTree::Value* blob = tree.Find(kPref, "Blob");
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(blob->bytes, (Bytes{1, 2, 3}));
    }
}

TEST(RegTreeTest, ReadsWhatRegeditWrites)
{
    // The text mixes lines the tree reads with lines it only keeps: a remark, a deletion section
    // with a value under it, the default value "@", the hex(2) and hex(7) types, a line padded
    // with blanks, and the Pref section given a second time.
    const std::string text = std::string("REGEDIT4\r\n\r\n") + "; exported by hand\r\n"
                             + "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n" + "\"Orphan\"=dword:00000001\r\n"
                             + kPrefHeader + "\r\n" + "@=\"default\"\r\n" + "\"Path\"=hex(2):25,00,00,00\r\n"
                             + "\"Multi\"=hex(7):61,00,\\\r\n  00,00\r\n" + "\"Unit\"=dword:00000001\r\n"
                             + "  \"Spaced\" = dword:00000002  \r\n" + "\r\n"
                             + "[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Pref]\r\n"
                             + "\"UNIT\"=dword:00000003\r\n";
    const RegTree tree = RegTree::Parse(text);
    // The "@" entry is read as the value with the empty name.
    EXPECT_EQ(tree.ReadString(kPref, ""), "default");
    // hex(2) and hex(7) lines do not become values, but the expected output below shows them kept
    // as raw lines.
    EXPECT_EQ(tree.Find(kPref, "Path"), nullptr);
    EXPECT_EQ(tree.Find(kPref, "Multi"), nullptr);
    EXPECT_EQ(tree.ReadInteger(kPref, "Spaced"), 2);
    // A repeated section adds to the first one; a repeated value replaces it.
    EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), 3);
    // A "[-...]" section creates no key, and the value line under it belongs to no key.
    EXPECT_FALSE(tree.KeyExists("\\Software\\Gone"));
    EXPECT_EQ(tree.Find("\\Software\\Gone", "Orphan"), nullptr);
    // What is not understood is written back as it was, in its place.
    EXPECT_EQ(tree.Serialize(),
              std::string("REGEDIT4\r\n\r\n; exported by hand\r\n\r\n")
                  + "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\"Orphan\"=dword:00000001\r\n\r\n" + kPrefHeader + "\r\n"
                  + "@=\"default\"\r\n\"Path\"=hex(2):25,00,00,00\r\n\"Multi\"=hex(7):61,00,\\\r\n  00,00\r\n"
                  + "\"Unit\"=dword:00000003\r\n\"Spaced\"=dword:00000002\r\n\r\n");
}

// The expected output in every case is body plus a blank line, so the byte order mark, the leading
// blank lines and the blanks around REGEDIT4 are all dropped when writing.
TEST(RegTreeTest, AByteOrderMarkAndBlankLinesMayComeBeforeTheHeader)
{
    const std::string body = std::string("REGEDIT4\r\n\r\n") + kPrefHeader + "\r\n\"Unit\"=dword:00000002\r\n";
    const std::string cases[] = {
        "\xEF\xBB\xBF" + body,
        "\r\n" + body,
        "\n \t\n\r\n" + body,
        "\xEF\xBB\xBF\r\n\r\n" + body,
        "  REGEDIT4  \n" + body.substr(10),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_TRUE(RegTree::HasHeader(text));
        const RegTree tree = RegTree::Parse(text);
        EXPECT_EQ(tree.ReadInteger(kPref, "Unit"), 2);
        EXPECT_EQ(tree.Serialize(), body + "\r\n");
    }
}

TEST(RegTreeTest, LinesNotUnderstoodSurviveEveryRewrite)
{
    // None of these lines becomes a value. They are a hex(2) list, a value deletion, a string
    // holding an unknown escape, a continued hex(7) list, a remark and a stray line.
    const std::string kept[] = {
        "\"Path\"=hex(2):25,00,55,00,00,00",
        "\"Gone\"=-",
        "\"Single\"=\"C:\\Temp\"",
        "\"Long\"=hex(7):61,00,62,00,\\\r\n  63,00,00,00",
        "; a remark",
        "  odd line with blanks  ",
    };
    std::string text = std::string("REGEDIT4\r\n\r\n") + kPrefHeader + "\r\n\"Unit\"=dword:00000002\r\n";
    for (const std::string& line : kept)
        text += line + "\r\n";
    text += "\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=dword:00000001\r\n";

    RegTree tree = RegTree::Parse(text);
    tree.SetDword(kPref, "Unit", 3);
    // The name Path is already taken by the raw hex(2) line, but that line is no value. The new
    // string is therefore added after the kept lines, and the raw line stays as it was.
    tree.SetString(kPref, "Path", "mine");
    tree.SetDword("\\Software\\Other", "Y", 4);
    const std::string written = tree.Serialize();
    // The expected section has Unit rewritten in place, the kept lines in their order, and the new
    // Path at the end before the closing blank line.
    std::string section = std::string(kPrefHeader) + "\r\n\"Unit\"=dword:00000003\r\n";
    for (const std::string& line : kept)
        section += line + "\r\n";
    section += "\"Path\"=\"mine\"\r\n\r\n";
    EXPECT_NE(written.find(section), std::string::npos) << written;
    const RegTree again = RegTree::Parse(written);
    EXPECT_EQ(again.ReadString(kPref, "Path"), "mine");
    // Neither the value deletion nor the string with the bad escape is read as a value, even after
    // a rewrite.
    EXPECT_EQ(again.Find(kPref, "Gone"), nullptr);
    EXPECT_EQ(again.Find(kPref, "Single"), nullptr);
    EXPECT_EQ(again.ReadInteger("\\Software\\Other", "Y"), 4);
    EXPECT_EQ(again.Serialize(), written);

    // Deleting the key takes its lines with it.
    tree.DeleteKey("\\Software\\KORVAL");
    // Deleting an ancestor removes the raw lines kept inside the deleted sections too, so the
    // hex(2) line named Path disappears.
    EXPECT_EQ(tree.Serialize().find("Path"), std::string::npos);
}

TEST(RegTreeTest, TextWithoutTheHeaderReadsEmpty)
{
    // HasHeader accepts only REGEDIT4 as the first text that is not blank or a byte order mark.
    // Here it rejects a missing header, a near miss, another header line, a header found only
    // after a NUL, and text in another encoding. Each of these parses to an empty tree that writes
    // out as the bare header.
    const std::string cases[] = {
        "",
        "REGEDIT",
        "REGEDIT5\r\n",
        std::string("Windows Registry Editor Version 5.00\r\n\r\n") + kPrefHeader + "\r\n\"Unit\"=dword:00000001\r\n",
        std::string(kPrefHeader) + "\r\n\"Unit\"=dword:00000001\r\n",
        std::string("\0REGEDIT4\r\n", 11),
        "\xff\xfe"
        "R\0E\0G\0",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(RegTree::HasHeader(text));
        const RegTree tree = RegTree::Parse(text);
        EXPECT_FALSE(tree.KeyExists("\\Software"));
        EXPECT_EQ(tree.Serialize(), "REGEDIT4\r\n\r\n");
    }
}

TEST(RegTreeTest, DamagedLinesAreSkippedAndTheRestKept)
{
    const struct {
        const char* label;
        std::string damage;
    } cases[] = {
        {"truncated line", "\"Bad\"=dwo"},
        {"truncated name", "\"Bad"},
        {"no equals sign", "\"Bad\" dword:00000001"},
        {"empty dword", "\"Bad\"=dword:"},
        {"overlong dword", "\"Bad\"=dword:000000001"},
        {"dword not hex", "\"Bad\"=dword:0000000g"},
        {"bad hex", "\"Bad\"=hex:01,zz,03"},
        {"hex item too long", "\"Bad\"=hex:01,002"},
        {"hex trailing comma", "\"Bad\"=hex:01,"},
        {"hex continued by nothing", "\"Bad\"=hex:01,02,\\"},
        {"hex continued after a blank line", "\"Bad\"=hex:01,02,\\  \r\n\r\n  03"},
        {"unterminated quote", "\"Bad\"=\"abc"},
        {"unknown escape", "\"Bad\"=\"a\\q\""},
        {"text after the string", "\"Bad\"=\"a\" junk"},
        {"NUL in a line", std::string("\"Bad\"=\"a\0b\"", 10)},
        {"garbage bytes", "\xff\xfe\x80\x01 \"Bad\" \x7f"},
        {"unknown type", "\"Bad\"=qword:1"},
        {"deletion of a value", "\"Bad\"=-"},
        {"damaged section header",
         "[HKEY_CURRENT_USER\\Software\\X\r\n\"Bad\"=dword:00000002\r\n" + std::string(kPrefHeader)},
        {"empty section header", "[]\r\n\"Bad\"=dword:00000002\r\n" + std::string(kPrefHeader)},
        {"deletion behind a backslash",
         "[\\-HKEY_CURRENT_USER\\X]\r\n\"Bad\"=dword:00000002\r\n" + std::string(kPrefHeader)},
        {"control character in a key",
         "[HKEY_CURRENT_USER\\So\x01]\r\n\"Bad\"=dword:00000002\r\n" + std::string(kPrefHeader)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The damaged lines are checked inside a real section, and the text has a valid header, so
        // the parser reaches them instead of rejecting the whole text.
        const std::string text = std::string("REGEDIT4\r\n\r\n") + kPrefHeader + "\r\n\"Good\"=dword:00000001\r\n"
                                 + c.damage + "\r\n\"After\"=\"x\"\r\n";
        const RegTree tree = RegTree::Parse(text);
        EXPECT_EQ(tree.ReadInteger(kPref, "Good"), 1);
        EXPECT_EQ(tree.ReadString(kPref, "After"), "x");
        EXPECT_EQ(tree.Find(kPref, "Bad"), nullptr);
        EXPECT_FALSE(tree.KeyExists("\\Software\\X"));
        // Damaged input must also rewrite to a fixed point, whatever the parser chose to keep.
        ExpectSoundOutput(text);
    }
}

// A small stand-in for the fuzzer: random mixes of the format's pieces and
// stray bytes must neither crash nor give output that reads back differently.
TEST(RegTreeTest, RandomTextNeverBreaksTheParser)
{
    // These are fragments of headers, escapes, value types and line ends, plus a NUL, a high byte
    // and a multibyte character, so random joins produce partial tokens at every position.
    const std::string_view pieces[] = {
        "REGEDIT4\r\n",
        "\r\n",
        "\n",
        "\r",
        "[",
        "]",
        "[-",
        "HKEY_CURRENT_USER",
        "HKEY_LOCAL_MACHINE",
        "\\",
        "\\\\",
        "\"",
        "\\\"",
        "=",
        "@",
        "dword:",
        "hex:",
        "hex(2):",
        "ffffffff",
        "0",
        "01,",
        ",",
        ",\\\r\n  ",
        "  ",
        "Pref",
        "ペ",
        std::string_view("\0", 1),
        "\xff",
        ";",
        "-",
        "\t",
    };
    // A fixed seed makes every failure reproducible, and the trace prints the text that failed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 3000; ++round) {
        // Each text starts with the header, so it passes HasHeader and the random rest is actually
        // parsed.
        std::string text = "REGEDIT4\r\n";
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        SCOPED_TRACE(testing::PrintToString(text));
        ExpectSoundOutput(text);
        // Stopping at the first failing text keeps the log to one trace instead of up to 3000.
        if (HasFailure())
            return;
    }
}

TEST(RegTreeTest, CreatedKeysExistWithTheirParents)
{
    RegTree tree;
    // The root "\\" exists even in an empty tree, while Software exists only once created.
    EXPECT_TRUE(tree.KeyExists("\\"));
    EXPECT_FALSE(tree.KeyExists("\\Software"));
    tree.CreateKey("\\Software\\KORVAL\\Pelorin\\ExitState");
    // CreateKey makes every ancestor. Lookups also tolerate a missing leading backslash, a
    // trailing backslash, a doubled backslash and other letter case.
    for (const char* key :
         {"\\Software", "\\Software\\KORVAL", "\\Software\\KORVAL\\Pelorin", "\\Software\\KORVAL\\Pelorin\\ExitState",
          "Software\\KORVAL\\", "\\SOFTWARE\\korval\\\\pelorin"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(tree.KeyExists(key));
        EXPECT_TRUE(Reparse(tree).KeyExists(key));
    }
    EXPECT_FALSE(tree.KeyExists("\\Software\\KORVAL\\Pelorin\\Pref"));
    // A name that is only a prefix of a key's name is not a key: KORV does not match KORVAL.
    EXPECT_FALSE(tree.KeyExists("\\Software\\KORV"));
}

TEST(RegTreeTest, DeletingAKeyTakesItsSubKeysOnly)
{
    RegTree tree;
    tree.SetDword("\\Software\\KORVAL\\Pelorin", "Top", 1);
    tree.SetDword(kPref, "Unit", 1);
    tree.SetDword("\\Software\\KORVAL\\Pelorin\\Pref\\Deeper", "X", 1);
    tree.SetDword("\\Software\\KORVAL\\Pelorin\\System", "HWND", 1);
    // PelorinX begins with the same letters as Pelorin, so deleting Pelorin must compare whole
    // path components, not text prefixes.
    tree.SetDword("\\Software\\KORVAL\\PelorinX", "Sibling", 2);
    tree.SetDword("\\Software\\KORVAL\\Other", "Sibling", 3);

    // The deletion uses other letter case than the set calls, which tests that DeleteKey matches
    // names regardless of case.
    tree.DeleteKey("\\software\\korval\\PELORIN");
    const RegTree back = Reparse(tree);
    // Both the tree and its reparse are checked, so no deleted key returns from leftover output
    // text.
    for (const RegTree* t : {static_cast<const RegTree*>(&tree), &back}) {
        EXPECT_FALSE(t->KeyExists("\\Software\\KORVAL\\Pelorin"));
        EXPECT_FALSE(t->KeyExists(kPref));
        EXPECT_FALSE(t->KeyExists("\\Software\\KORVAL\\Pelorin\\System"));
        EXPECT_EQ(t->Find(kPref, "Unit"), nullptr);
        EXPECT_TRUE(t->KeyExists("\\Software\\KORVAL"));
        EXPECT_EQ(t->ReadInteger("\\Software\\KORVAL\\PelorinX", "Sibling"), 2);
        EXPECT_EQ(t->ReadInteger("\\Software\\KORVAL\\Other", "Sibling"), 3);
    }
}

TEST(RegTreeTest, DeletingTheOnlyWrittenKeyKeepsItsParent)
{
    // A file may name only the deepest key; its parent exists through it and
    // must outlive its deletion.
    RegTree tree = RegTree::Parse(std::string("REGEDIT4\r\n\r\n") + kPrefHeader + "\r\n\"Unit\"=dword:1\r\n");
    // Only the Pref section is written, yet its ancestors exist because of it.
    ASSERT_TRUE(tree.KeyExists("\\Software\\KORVAL"));
    tree.DeleteKey("\\Software\\KORVAL\\Pelorin");
    EXPECT_TRUE(tree.KeyExists("\\Software\\KORVAL"));
    EXPECT_TRUE(Reparse(tree).KeyExists("\\Software\\KORVAL"));
    EXPECT_FALSE(tree.KeyExists("\\Software\\KORVAL\\Pelorin"));

    // Deleting a missing key or the root is expected to leave the existing keys in place.
    tree.DeleteKey("\\Software\\Missing");
    tree.DeleteKey("\\");
    EXPECT_TRUE(tree.KeyExists("\\Software\\KORVAL"));
}

TEST(RegTreeTest, NamesIgnoreLetterCase)
{
    RegTree tree;
    tree.SetDword("\\software\\korval", "unit", 1);
    tree.SetDword("\\SOFTWARE\\KORVAL", "UNIT", 2);
    tree.SetString("\\Software\\Korval", "Unit", "now text");
    // The third call replaces the dword with a string, so a set can change a value's type.
    EXPECT_EQ(tree.ReadString("\\SoftWare\\KORVAL", "uNiT"), "now text");
    // One key and one value, under the spelling first used.
    EXPECT_EQ(tree.Serialize(), "REGEDIT4\r\n\r\n"
                                "[HKEY_CURRENT_USER\\software]\r\n\r\n"
                                "[HKEY_CURRENT_USER\\software\\korval]\r\n\"unit\"=\"now text\"\r\n\r\n");
}

TEST(RegTreeTest, OtherRootsAreKept)
{
    const std::string text = std::string("REGEDIT4\r\n\r\n")
                             + "[HKEY_LOCAL_MACHINE\\Software\\Netscape]\r\n\"Path\"=\"C:\\\\nn\"\r\n\r\n" + kPrefHeader
                             + "\r\n\"Unit\"=dword:00000001\r\n\r\n"
                             + "[HKEY_DYN_DATA\\PerfStats]\r\n\"Data\"=hex:01,02\r\n\r\n";
    RegTree tree = RegTree::Parse(text);
    // Sections under other roots cannot be reached through RegTree's paths, which address only
    // HKEY_CURRENT_USER.
    EXPECT_FALSE(tree.KeyExists("\\Software\\Netscape"));
    tree.SetDword(kPref, "Unit", 2);
    // Deleting Software removes every HKEY_CURRENT_USER section, including the Pref change just
    // made. Sections under other roots are written back as they were.
    tree.DeleteKey("\\Software");
    const std::string out = tree.Serialize();
    EXPECT_NE(out.find("[HKEY_LOCAL_MACHINE\\Software\\Netscape]\r\n\"Path\"=\"C:\\\\nn\"\r\n"), std::string::npos);
    EXPECT_NE(out.find("[HKEY_DYN_DATA\\PerfStats]\r\n\"Data\"=hex:01,02\r\n"), std::string::npos);
    EXPECT_EQ(out.find("HKEY_CURRENT_USER"), std::string::npos);
}

TEST(RegTreeTest, ValuesRightUnderTheRoot)
{
    RegTree tree;
    tree.SetDword("\\", "AtRoot", 5);
    // The empty path reads the same key as "\\", and a value there is written under the bare root
    // header.
    EXPECT_EQ(Reparse(tree).ReadInteger("", "AtRoot"), 5);
    EXPECT_NE(tree.Serialize().find("[HKEY_CURRENT_USER]\r\n"), std::string::npos);
}

} // namespace
