// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string_view>

// UTF-8 text of the Qt-free layers as a QString. A string_view need not end
// in a NUL, so its length is passed along.
QString Utf8ToQString(std::string_view text);
