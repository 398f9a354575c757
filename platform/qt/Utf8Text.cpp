// SPDX-License-Identifier: MIT
#include "platform/qt/Utf8Text.h"

QString Utf8ToQString(std::string_view text)
{
    // The length is passed on, so no terminator is read and any embedded NUL stays.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
