/*
 * Loads Qt's German catalogue and installs it for the whole application, at most once.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool QtTranslations::installGerman()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* german = new QTranslator(QCoreApplication::instance());
    if (!german->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      folder())
        || !QCoreApplication::installTranslator(german)) {
        delete german;
        return false;
    }
    // Set only after success, so a failed call leaves nothing behind and a later one tries again.
    installed = german;
    return true;
}

QString QtTranslations::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
