/*
 * Works out what the drafts sheet shows by asking `DesignDrafts` and `ProjectStore` anew on each
 * call, and passes the sheet's actions on to them. `given` supplies the id, the draft paths and a
 * fallback for a project no longer stored. A change in either singleton is forwarded as `changed`,
 * after which the sheet has to read the values again.
 */
#include "DraftsSheetModel.h"
#include "platform/DesktopOpener.h"
#include "projects/ProjectStore.h"

#include <QUrl>

DraftsSheetModel::DraftsSheetModel(Project project, QObject* parent) : QObject(parent), given(std::move(project))
{
    connect(&DesignDrafts::shared(), &DesignDrafts::changed, this, &DraftsSheetModel::changed);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &DraftsSheetModel::changed);
}

Project DraftsSheetModel::project() const
{
    return ProjectStore::shared().project(given.id).value_or(given);
}

DesignDrafts::State DraftsSheetModel::state() const
{
    return DesignDrafts::shared().state(given.id);
}

QList<int> DraftsSheetModel::drafts() const
{
    return DesignDrafts::have(given);
}

DraftsSheetModel::Status DraftsSheetModel::status() const
{
    // A failed take covers the generation's state until `draw` clears it or another take reaches
    // `choose`.
    if (takeFailure)
        return {Tone::warning, *takeFailure};
    const DesignDrafts::State current = state();
    if (const auto* writing = std::get_if<DesignDrafts::Writing>(&current))
        return {Tone::busy, QStringLiteral("Entwürfe entstehen, %1 von 3 fertig. Du kannst das Fenster schließen.")
                                .arg(writing->ended)};
    if (std::holds_alternative<DesignDrafts::Checking>(current))
        return {Tone::busy, checking};
    if (const auto* failed = std::get_if<DesignDrafts::Failed>(&current))
        return {Tone::warning, failed->message};
    return {};
}

bool DraftsSheetModel::galleryShown() const
{
    const DesignDrafts::State current = state();
    // After a restart the state is `Idle` while the files remain, so the disk decides then.
    // `Failed` hides the gallery even if older drafts exist.
    return std::holds_alternative<DesignDrafts::Ready>(current)
        || (std::holds_alternative<DesignDrafts::Idle>(current) && !drafts().isEmpty());
}

std::optional<QString> DraftsSheetModel::drawTitle() const
{
    if (DesignDrafts::shared().busy(given.id))
        return std::nullopt;
    return drafts().isEmpty() ? QStringLiteral("3 Entwürfe zeichnen") : QStringLiteral("Neu zeichnen");
}

bool DraftsSheetModel::canTake() const
{
    const auto next = ProjectStore::shared().nextStep(project());
    return next && next->step == BuildStep::design;
}

QString DraftsSheetModel::takeTitle(int number)
{
    return QStringLiteral("Entwurf %1 nehmen").arg(number);
}

QString DraftsSheetModel::picture(int number) const
{
    return DesignDrafts::shot(given, number, DesignDrafts::kShotWidth);
}

void DraftsSheetModel::draw()
{
    takeFailure.reset();
    DesignDrafts::shared().generate(project());
    // Clearing the failure alters the status line even when `generate` starts nothing.
    emit changed();
}

bool DraftsSheetModel::take(int number)
{
    // The step may have moved on since the sheet last read it; then nothing is copied and no
    // signal is sent.
    if (!canTake())
        return false;
    takeFailure = DesignDrafts::shared().choose(number, project());
    emit changed();
    return !takeFailure;
}

void DraftsSheetModel::skip()
{
    ProjectStore& store = ProjectStore::shared();
    // Edits the stored project rather than `given`, which would overwrite anything saved since the
    // sheet opened.
    if (auto stored = store.project(given.id)) {
        stored->skipDrafts = true;
        store.updateProject(*stored);
    }
    // Asked after the update, so the next step is worked out with `skipDrafts` already set.
    if (const auto next = store.nextStep(project()))
        store.runner().run(*next);
}

void DraftsSheetModel::view(int number) const
{
    DesktopOpener::open(QUrl::fromLocalFile(DesignDrafts::draftFile(given, number)));
}
