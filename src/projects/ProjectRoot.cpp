/*
 * Builds folder paths and names from the stored setting and free text; everything is computed anew
 * on each call and nothing is created on disk.
 */
#include "ProjectRoot.h"
#include "core/Text.h"

#include <QDir>

const Defaults::Key ProjectRoot::kSetting{"projectRoot", Defaults::Type::String, QString()};

namespace {
// Letters keep their combining marks, so decomposed accents survive like composed ones.
bool isLetterOrDigit(char32_t c)
{
    // Works on whole code points, so letters beyond the 16-bit range are judged as one character
    // and not as two surrogate halves.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

QString fromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}
}

QString ProjectRoot::path()
{
    if (const auto stored = Defaults::shared().stored(kSetting))
        return stored->toString();
    return QDir::homePath() + QStringLiteral("/Projects");
}

QString ProjectRoot::folder(const QString& name)
{
    return QDir(path()).filePath(folderName(name));
}

// Slashes and dots are dropped, so the result is one path component: "Café Nr. 1" gives
// "café-nr-1" and "../x" gives "x".
QString ProjectRoot::folderName(const QString& name)
{
    QString result;
    for (char32_t c : name.toLower().toUcs4()) {
        if (c == U' ')
            result += QLatin1Char('-');
        else if (c == U'-' || c == U'_' || isLetterOrDigit(c))
            result += fromCodePoint(c);
    }
    return result.isEmpty() ? QStringLiteral("projekt") : result;
}

QString ProjectRoot::slug(const QString& text)
{
    QString dashed;
    for (char32_t c : text.toLower().toUcs4())
        dashed += isLetterOrDigit(c) ? fromCodePoint(c) : QStringLiteral("-");
    // Skipping empty parts merges runs and trims the ends: "Fix: Login (v2)" becomes
    // "fix--login--v2-", then "fix-login-v2".
    const QString joined = dashed.split(QLatin1Char('-'), Qt::SkipEmptyParts).join(QLatin1Char('-'));
    return Text::leftCharacters(joined, 40);
}
