#include "projects/RegistryFile.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/ProjectFile.h"
#include "core/SerialWriter.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <utility>

namespace {
RegistryFile::Stored storedOf(const RegistrySnapshot& snapshot)
{
    ChunkedTaskList tasks;
    tasks.assign(snapshot.tasks);
    return {snapshot.projects, tasks.chunks()};
}
}

RegistryFile::RegistryFile(std::function<void()> changed, std::function<void(const Stored&)> rollBack)
    : changed(std::move(changed))
    , rollBack(std::move(rollBack))
{
}

QString RegistryFile::path()
{
    return AppHome::supportDir() + QStringLiteral("/projects.json");
}

bool RegistryFile::readable(const QByteArray& bytes)
{
    try {
        RegistrySnapshot::decode(bytes);
        return true;
    } catch (const NubrikError&) {
        return false;
    }
}

RegistrySnapshot RegistryFile::load()
{
    readOnly = false;
    error.clear();
    errorFromSave = false;
    ++rounds;
    // A save still on its way lands first: the file read back is never older than memory was.
    SerialWriter::shared().flush();
    chain->reopen();
    const RegistrySnapshot snapshot = read();
    onDisk = storedOf(snapshot);
    return snapshot;
}

RegistrySnapshot RegistryFile::read()
{
    // Saves are atomic, but one killed midway leaves its temporary file behind.
    AtomicFile::removeLeftovers(path());
    const auto file = ProjectFile::readBytes(path());
    if (file.state == ProjectFile::State::missing)
        return {};
    if (file.state == ProjectFile::State::unreadable) {
        readOnly = true;
        fail(QStringLiteral("„%1“ konnte nicht gelesen werden. NUBRIK zeigt eine leere Projektliste und speichert "
                            "nichts darüber, bis die Datei wieder lesbar ist. Prüfe die Zugriffsrechte und starte "
                            "NUBRIK neu.")
                 .arg(path()),
             false);
        return {};
    }
    if (file.data.isEmpty())
        return {};
    try {
        return RegistrySnapshot::decode(file.data);
    } catch (const NubrikError& decodeError) {
        setAside(file.data, decodeError.message);
        return {};
    }
}

// Keeps the bytes of an undecodable file under a dated name before anything replaces it.
void RegistryFile::setAside(const QByteArray& bytes, const QString& why)
{
    const auto kept = AtomicFile::setAside(path(), bytes);
    if (kept) {
        fail(QStringLiteral("„projects.json“ war beschädigt (%1) und wurde als „%2“ beiseitegelegt. NUBRIK beginnt "
                            "mit einer leeren Projektliste.")
                 .arg(why, *kept),
             false);
        return;
    }
    const QString name = QStringLiteral("projects.unlesbar-%1.json").arg(QDateTime::currentSecsSinceEpoch());
    readOnly = true;
    fail(QStringLiteral("„projects.json“ ist beschädigt (%1), und die Sicherungskopie „%2“ konnte nicht geschrieben "
                        "werden. NUBRIK speichert nichts darüber, damit nichts verloren geht. Gib Speicherplatz frei "
                        "oder sichere die Datei selbst und starte NUBRIK neu.")
             .arg(why, name),
         false);
}

void RegistryFile::fail(const QString& message, bool fromSave)
{
    error = message;
    errorFromSave = fromSave;
    qWarning().noquote() << message;
}

void RegistryFile::save(const QList<Project>& projectList, const ChunkedTaskList& taskChunks)
{
    if (!persist || readOnly)
        return;
    AppHome::ensureSupportDir();
    // The records are values: the writer thread encodes this copy while the main thread goes on.
    // The tasks go as shared chunks, so that changing them meanwhile copies only one chunk, and
    // the encoder writes anew only the tasks that changed since its last save.
    const Stored written{projectList, taskChunks.chunks()};
    SerialWriter::shared().write(
        path(),
        [encoder = encoder, written] { return encoder->encode(written.projects, written.chunks); },
        this,
        [this, round = rounds, generation = ++savesAsked, written](const QString& why) {
            // An answer for what was in memory before a reload or rollback tells nothing about
            // the file now, but still ends the wait of the changes it held.
            if (round == rounds)
                saved(why, written);
            tellSaved(generation, why.isEmpty() ? QString() : saveFailure(why));
        },
        AtomicFile::kPrivate, chain);
}

void RegistryFile::saved(const QString& why, const Stored& written)
{
    if (!why.isEmpty()) {
        fail(saveFailure(why), true);
        refuseUnsaved();
        changed();
        return;
    }
    onDisk = written;
    if (errorFromSave) {
        error.clear();
        errorFromSave = false;
        changed();
    }
}

// Every change since the last save that worked rode on the failed one or on a later one that
// the chain refuses: all of them are taken back and answered with the failure.
void RegistryFile::refuseUnsaved()
{
    ++rounds;
    rollBack(onDisk);
    chain->reopen();
    savesOver = savesAsked;
    const QList<SaveWaiter> refused = std::exchange(saveWaiters, {});
    for (const SaveWaiter& waiter : refused)
        waiter.done(error);
}

QString RegistryFile::saveFailure(const QString& why)
{
    return QStringLiteral("Die Projektliste konnte nicht gespeichert werden (%1). Die Änderung wurde "
                          "zurückgenommen; die Projektliste ist unverändert.")
        .arg(why);
}

// The writer makes the saves of one file in order and drops those a newer one replaced, so
// the save that is over holds every change made before it was asked for.
void RegistryFile::tellSaved(quint64 generation, const QString& failure)
{
    savesOver = std::max(savesOver, generation);
    const auto due = std::stable_partition(saveWaiters.begin(), saveWaiters.end(),
                                           [generation](const SaveWaiter& waiter) { return waiter.generation > generation; });
    QList<SaveWaiter> told(std::make_move_iterator(due), std::make_move_iterator(saveWaiters.end()));
    saveWaiters.erase(due, saveWaiters.end());
    for (const SaveWaiter& waiter : told)
        waiter.done(failure);
}

void RegistryFile::whenSaved(SaveDone done)
{
    if (savesOver < savesAsked) {
        saveWaiters.append({savesAsked, std::move(done)});
        return;
    }
    // Nothing on its way: memory is on disk (a failed save was rolled back) unless nothing may be saved.
    done(readOnly ? error : QString());
}
