// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A program's command as a Desktop Entry gives it: the words of its Exec
// value with the field codes still in them, and the entry's values that
// field codes stand for.
struct ExecCommand {
    std::vector<std::string> words; // words[0] names the program
    std::string name;               // Name, for %c
    std::string icon;               // Icon, for %i
    std::string entryFile;          // the entry's own path, for %k
};

// A Desktop Entry string value with its escapes undone: \s \n \t \r \\. A
// backslash before any other character stays, with that character, for the
// Exec quoting to read (entries often write \" where \\" is meant).
std::string UnescapeDesktopValue(std::string_view value);

// The words of an Exec value whose string escapes are undone. Blanks part
// the words; a double-quoted part keeps its blanks, and a backslash in it
// makes the next '"', '`', '$' or '\' plain. As GLib's and KDE's launchers
// do, a single-quoted part is taken as it stands and a backslash outside
// quotes makes the next character plain. Nothing when a quote is left open,
// a backslash ends the value or there is no word.
std::optional<std::vector<std::string>> SplitExecValue(std::string_view exec);

// The command line that opens one URL whose local file is path: %u and %U
// give the URL, %f and %F the path, %c the name, %k the entry's path, %i
// the words "--icon" and the icon (nothing without an icon), %% a '%'; the
// old codes %d %D %n %N %v %m give nothing, and a word that was only a code
// that gives nothing is left out. Flatpak's forwarding markers "@@u" and
// "@@" stay for flatpak run --file-forwarding and are left out anywhere
// else. A command with no code for the URL or the file gets the URL at its
// end: a browser is never started without the page. Nothing for an unknown
// code or a '%' at the end of a word.
std::optional<std::vector<std::string>> ExpandExecCommand(const ExecCommand& command, const std::string& url,
                                                          const std::string& path);
