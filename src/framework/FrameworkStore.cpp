/*
 * Locates the framework's install folder, orders version texts, tells whether a project is
 * prepared and holds the installation state. compareVersions walks both texts in step and lets
 * digitRun consume whole numbers, while isPrepared looks for the root marker in the project's file
 * on disk. Listeners of changed() read the new state through the getters, so fields are set before
 * the signal goes out.
 */
#include "FrameworkStore.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"

#include <QTimer>

namespace {
const QString kRootMarker = QStringLiteral("<!-- nb-framework:root -->");
}

FrameworkStore& FrameworkStore::shared()
{
    // Never deleted, so it still exists while other statics are being destroyed.
    static FrameworkStore* store = new FrameworkStore;
    return *store;
}

QString FrameworkStore::root()
{
    return AppHome::supportDir() + QStringLiteral("/NB-PREMIUM-TAKTWERK-FRAMEWORK");
}

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The run of digits at `at`, without its leading zeros; `at` moves past it.
QStringView digitRun(QStringView text, qsizetype& at)
{
    // The last zero is kept: "000" gives "0", not an empty run.
    while (at < text.size() && text[at] == u'0' && at + 1 < text.size() && isDigit(text[at + 1]))
        ++at;
    const qsizetype begin = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.mid(begin, at - begin);
}
}

int FrameworkStore::compareVersions(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const QStringView x = digitRun(a, i), y = digitRun(b, j);
            // Without leading zeros the longer run is the larger number, so nothing is converted
            // and nothing can overflow: "10" beats "9" by two digits to one.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i, ++j;
    }
    // Equal so far, so the text with something left comes later: "1.2" before "1.2.0".
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

bool FrameworkStore::isPrepared(const QString& projectPath)
{
    const auto bytes = AtomicFile::read(projectPath + QStringLiteral("/CLAUDE.md"));
    // A file that cannot be read counts as not prepared.
    return bytes && QString::fromUtf8(*bytes).contains(kRootMarker);
}

void FrameworkStore::prepareProject(const QString& projectPath)
{
    Q_UNUSED(projectPath);
    if (!version)
        throw NubrikError(QStringLiteral("FrameworkStore"), 1,
                          QStringLiteral("Das Framework ist nicht installiert. Installiere es zuerst, dann kann das Projekt vorbereitet werden."));
}

void FrameworkStore::install(const std::function<void(bool)>& then)
{
    errorText = QStringLiteral("Das Framework lässt sich noch nicht laden.");
    emit changed();
    // Deferred to the event loop, so `then` runs after install has returned.
    if (then)
        QTimer::singleShot(0, this, [then] { then(false); });
}

std::pair<int, QStringList> FrameworkStore::linkSkills()
{
    return {0, {}};
}
