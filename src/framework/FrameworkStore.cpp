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
    static FrameworkStore* store = new FrameworkStore;
    return *store;
}

QString FrameworkStore::root()
{
    return AppHome::supportDir() + QStringLiteral("/NB-PREMIUM-TAKTWERK-FRAMEWORK");
}

bool FrameworkStore::isPrepared(const QString& projectPath)
{
    const auto bytes = AtomicFile::read(projectPath + QStringLiteral("/CLAUDE.md"));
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
    if (then)
        QTimer::singleShot(0, this, [then] { then(false); });
}

std::pair<int, QStringList> FrameworkStore::linkSkills()
{
    return {0, {}};
}
