#pragma once
#include <QString>
#include <functional>

class QObject;

// What git says an agent changed in a folder: the short status, an empty line and the diff
// statistics, read through Git, which runs none of the repository's own programs.
namespace ChangedFiles {
// Reads the repository of `folder`: the joined text trimmed, empty when the folder is no
// repository or nothing changed. Each part (the short status, the diff statistics) keeps its
// first 200 lines, whole and together at most 20,000 characters, and a last line "… und N
// weitere" counts the lines left out, so that a folder with many thousand new files gives a
// text a screen lays out at once. Blocks: never on the main thread.
QString read(const QString& folder);

// `read` on the wait pool; `done` gets the text on `context`'s thread and is dropped when
// `context` is gone by then.
void request(const QString& folder, QObject* context, std::function<void(const QString& text)> done);
}
