/*
 * Resolves a module's start function by name, runs it and remembers the outcome, so each name is
 * tried once per run.
 */
#include "LoadedModule.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

bool LoadedModule::load(const QString& name)
{
    static QHash<QString, bool> started;
    if (const auto known = started.constFind(name); known != started.cend())
        return *known;
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/nubrik-") + name + QStringLiteral(".so"));
    // A symbol missing from the app fails here rather than on the first call into it.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const QByteArray entry = "nubrik_" + name.toLatin1() + "_start";
    const auto start = reinterpret_cast<void (*)()>(library.resolve(entry.constData()));
    if (start)
        start();
    else
        qWarning("The module %s did not load: %s", qPrintable(name), qPrintable(library.errorString()));
    // A failure is remembered too: a missing module is searched for and logged once, and later
    // calls return false without another attempt.
    started.insert(name, start != nullptr);
    return start != nullptr;
}
