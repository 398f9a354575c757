// SPDX-License-Identifier: MIT
#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtJapanese()
{
    // Japanese whatever the locale: the program's own texts are Japanese
    // always. Kept for the rest of the run, as the application refers to it.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(loaded)) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}
