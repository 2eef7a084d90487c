#pragma once
#include <QString>
#include <functional>

class QObject;

// What git says an agent changed in a folder: the short status, an empty line and the diff
// statistics, read through Git, which runs none of the repository's own programs.
namespace ChangedFiles {
// Each part (the short status, the diff statistics) shows at most this many lines and
// characters, whole lines only; a last line "… und N weitere" counts the lines left out, so
// that a folder with many thousand new files gives a text a screen can lay out at once.
inline constexpr int kShownLines = 300;
inline constexpr int kShownCharacters = 30000;

// Reads the repository of `folder`: the joined text trimmed and cut as above, empty when the
// folder is no repository or nothing changed. Blocks: never on the main thread.
QString read(const QString& folder);

// `read` on the wait pool; `done` gets the text on `context`'s thread and is dropped when
// `context` is gone by then.
void request(const QString& folder, QObject* context, std::function<void(const QString& text)> done);
}
