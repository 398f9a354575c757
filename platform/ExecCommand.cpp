// SPDX-License-Identifier: MIT
#include "platform/ExecCommand.h"

namespace {

constexpr std::string_view kBlanks = " \t\n\r";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";
// The old field codes, which expand to nothing.
constexpr std::string_view kRetiredCodes = "dDnNvm";

// Flatpak's forwarding markers, which ExpandExecCommand keeps only after "--file-forwarding".
bool IsMarker(const std::string& word)
{
    return word == "@@u" || word == "@@";
}

} // namespace

std::string UnescapeDesktopValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        // Unknown escapes keep the backslash, so \" reaches SplitExecValue unchanged and still
        // escapes the quote there.
        default:
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

std::optional<std::vector<std::string>> SplitExecValue(std::string_view exec)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // A blank ends the word only when one has started, so runs of blanks give no empty words.
        if (kBlanks.find(c) != std::string_view::npos) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        // Set before any quote is read, so "" yields an empty word, and quoted and plain text
        // join: a"b c"d gives "ab cd".
        inWord = true;
        if (c == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // Inside double quotes a backslash is dropped only before '"', '`', '$' or '\';
                // before anything else it stays in the word.
                if (exec[i] == '\\' && i + 1 < exec.size()
                    && kEscapedInQuotes.find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                word += exec[i];
            }
            // The scan ran off the end without a closing quote.
            if (i == exec.size())
                return std::nullopt;
        } else if (c == '\'') {
            const size_t end = exec.find('\'', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word += exec.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '\\') {
            if (++i == exec.size())
                return std::nullopt;
            word += exec[i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    if (words.empty())
        return std::nullopt;
    return words;
}

std::optional<std::vector<std::string>> ExpandExecCommand(const ExecCommand& command, const std::string& url,
                                                          const std::string& path)
{
    std::vector<std::string> out;
    bool pageGiven = false;
    bool forwarding = false;
    for (const std::string& word : command.words) {
        // Markers are kept only once "--file-forwarding" has appeared among the earlier words;
        // before it they are dropped.
        if (IsMarker(word)) {
            if (forwarding)
                out.push_back(word);
            continue;
        }
        // The flag itself still goes on to expansion and into the output.
        if (word == "--file-forwarding")
            forwarding = true;
        // Only a word that is exactly "%i" becomes the two words "--icon" and the icon; with no
        // icon it gives no word at all.
        if (word == "%i") {
            if (!command.icon.empty()) {
                out.push_back("--icon");
                out.push_back(command.icon);
            }
            continue;
        }
        // A word that is just a retired code is dropped entirely rather than left as an empty
        // word.
        if (word.size() == 2 && word[0] == '%' && kRetiredCodes.find(word[1]) != std::string_view::npos)
            continue;
        std::string expanded;
        for (size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%') {
                expanded += word[i];
                continue;
            }
            if (++i == word.size())
                return std::nullopt;
            switch (word[i]) {
            case '%':
                expanded += '%';
                break;
            case 'u':
            case 'U':
                expanded += url;
                pageGiven = true;
                break;
            case 'f':
            case 'F':
                expanded += path;
                pageGiven = true;
                break;
            case 'c':
                expanded += command.name;
                break;
            case 'k':
                expanded += command.entryFile;
                break;
            case 'i':
                break; // an icon within a word has no place
            // A retired code inside a longer word gives nothing there; any other letter makes the
            // whole command fail.
            default:
                if (kRetiredCodes.find(word[i]) == std::string_view::npos)
                    return std::nullopt;
                break;
            }
        }
        out.push_back(std::move(expanded));
    }
    if (out.empty())
        return std::nullopt;
    // With no %u, %U, %f or %F, the URL is added at the end: words {"browser"} give {"browser",
    // url}.
    if (!pageGiven)
        out.push_back(url);
    return out;
}
