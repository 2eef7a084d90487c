#pragma once
#include "core/SerialWriter.h"
#include "projects/ChunkedTaskList.h"
#include "projects/RegistryEncoder.h"
#include "projects/RegistrySnapshot.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The registry's file, ~/.nubrik2/projects.json: reading it, setting a broken one aside, and
// saves on the serial writer thread, whose answers arrive on the main thread (this object is
// their context). Tells `changed` when its failure text changes after a save. A failed save
// is refused as a whole: the records go back to what the file holds (`rollBack`), and every
// change not yet on disk is answered with the failure, so that none of them lands later.
class RegistryFile : public QObject {
public:
    using SaveDone = std::function<void(const QString& failure)>;
    // The records as one save wrote them.
    struct Stored {
        QList<Project> projects;
        ChunkedTaskList::Chunks chunks;
    };

    RegistryFile(std::function<void()> changed, std::function<void(const Stored&)> rollBack);

    // Off: nothing is written (the self test works on the shared store with it off).
    static inline bool persist = true;

    static QString path();
    // True when the bytes decode completely as a projects file.
    static bool readable(const QByteArray& bytes);

    // Reads the file anew, forgetting earlier failures: what it holds, nothing when it is
    // missing, empty, unreadable or broken (then `lastError` says why).
    RegistrySnapshot load();
    // Hands a copy of the records to the serial writer and returns at once; nothing while
    // `persist` is off.
    void save(const QList<Project>& projectList, const ChunkedTaskList& taskChunks);
    // Calls `done` once every save asked for so far is over, or refused with a failed one; at
    // once when none is on its way.
    void whenSaved(SaveDone done);

    bool canSave() const { return !readOnly; }
    const QString& lastError() const { return error; }

private:
    RegistrySnapshot read();
    void setAside(const QByteArray& bytes, const QString& why);
    void fail(const QString& message, bool fromSave);
    void saved(const QString& why, const Stored& written);
    void refuseUnsaved();
    static QString saveFailure(const QString& why);
    void tellSaved(quint64 generation, const QString& failure);

    std::function<void()> changed;
    std::function<void(const Stored&)> rollBack;
    // Shared with the saves still waiting in the writer, which use it one after the other.
    std::shared_ptr<RegistryEncoder> encoder = std::make_shared<RegistryEncoder>();
    // Links the saves: those asked for after a failed one and before its rollback are refused.
    std::shared_ptr<SerialWriter::Chain> chain = std::make_shared<SerialWriter::Chain>();
    // What the file holds: what the last load read or the last save wrote.
    Stored onDisk;
    bool readOnly = false;
    QString error;
    bool errorFromSave = false;
    // Counts loads and rollbacks, so that answers of saves from before the last one only end waits.
    quint64 rounds = 0;
    // Saves handed to the writer, and the newest of them that is over (written or failed);
    // a save the writer replaced by a newer one is over with that one.
    quint64 savesAsked = 0;
    quint64 savesOver = 0;
    struct SaveWaiter {
        quint64 generation;
        SaveDone done;
    };
    QList<SaveWaiter> saveWaiters;
};
