#pragma once
#include <QString>

// Qt's own German texts (standard buttons and dialogs, key names such as "Strg+Q"), from the
// translations Qt ships in QLibraryInfo::TranslationsPath (Debian: qt6-translations-l10n).
namespace QtTranslations {
// Installs the German catalogue into the running application once; false when it is missing,
// and then Qt's texts stay English. Main thread, after the application object exists.
bool installGerman();
// The folder Qt's translations are read from.
QString folder();
}
