// SPDX-License-Identifier: MIT
#pragma once

// Qt's own texts (the buttons of message boxes, the edits' context menus) in
// Japanese, like every other text of the program, from the translations the
// system's Qt ships. Call once the application object exists; false when
// they are not installed, and Qt's texts stay English.
bool InstallQtJapanese();
