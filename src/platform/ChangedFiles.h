#pragma once
#include <QString>
#include <functional>

class QObject;

// What git says an agent changed in a folder: the short status, an empty line and the diff
// statistics, read through Git, which runs none of the repository's own programs.
namespace ChangedFiles {
// Reads the repository of `folder`: the joined text trimmed, empty when the folder is no
// repository or nothing changed. Blocks: never on the main thread.
QString read(const QString& folder);

// `read` on the wait pool; `done` gets the text on `context`'s thread and is dropped when
// `context` is gone by then.
void request(const QString& folder, QObject* context, std::function<void(const QString& text)> done);
}
