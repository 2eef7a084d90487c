/*
 * Holds the input of one new-session sheet and turns it into an agent start. The constructor fills
 * in the folder, the sheet edits the public fields, and start checks, stores and launches in that
 * order. Whether a background run came of it is read from the shared run list, not from the
 * starter's return value.
 */
#include "NewSessionModel.h"

#include "sessions/Store.h"

#include <QDir>
#include <QFileInfo>

const Defaults::Key NewSessionModel::kLastFolder{"lastFolder", Defaults::Type::String, QString()};

NewSessionModel::NewSessionModel(Store& store, Starter starter)
    : agent(standardAgent())
    , store(store)
    , starter(std::move(starter))
{
    // The stored folder is taken over unchecked; if it has since been deleted, canStart refuses
    // it.
    const std::optional<QVariant> last = Defaults::shared().stored(kLastFolder);
    folder = last ? last->toString() : QDir::homePath();
}

bool NewSessionModel::canStart() const
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

void NewSessionModel::applyTemplate(const PromptTemplate& item)
{
    prompt = item.prompt;
}

BackgroundRuns::RunPtr NewSessionModel::start()
{
    // Leaves before anything is written, so a folder that can't be used never reaches the settings
    // or the favourites.
    if (!canStart())
        return nullptr;
    Defaults::shared().set(kLastFolder, folder);
    store.setFavorites(favoritesAfter(store.favorites(), folder));
    AgentRun::Options options;
    options.prompt = prompt;
    // A background start lists its run first before it returns, on this same thread.
    const QList<BackgroundRuns::RunPtr>& runs = BackgroundRuns::shared().runs();
    // Holding the pointer keeps that run alive, so a new run can't get its address and pass for
    // it. With B first before the start and C first after it, C is returned; if B is still first,
    // nothing is.
    const BackgroundRuns::RunPtr newest = runs.isEmpty() ? nullptr : runs.first();
    starter(agent, folder, options);
    return !runs.isEmpty() && runs.first() != newest ? runs.first() : nullptr;
}

QString NewSessionModel::backgroundHint() const
{
    if (prompt.isEmpty() || !BackgroundRuns::enabled())
        return {};
    return QStringLiteral("Mit Prompt arbeitet der Agent im Hintergrund, ohne Terminal-Fenster. Verlauf, Nachfragen "
                          "und Stoppen im Fenster „Agenten-Verlauf“ (Strg+Umschalt+L).");
}

QStringList NewSessionModel::favoritesAfter(QStringList favorites, const QString& folder)
{
    // Paths are compared as plain text, so "/a" and "/a/" are two favourites. With eight entries,
    // a new folder pushes out the last one.
    if (!favorites.contains(folder))
        favorites.prepend(folder);
    return favorites.mid(0, kMaxFavorites);
}

QString NewSessionModel::favoriteTitle(const QString& folder)
{
    const QString name = QFileInfo(folder).fileName();
    // A path ending in a slash has no file name, so "/" is shown as it is.
    return name.isEmpty() ? folder : name;
}
