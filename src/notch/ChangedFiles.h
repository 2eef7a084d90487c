#pragma once
#include <QString>
#include <functional>

class QObject;

// What `git` says an agent changed in a folder: the short status, an empty line and the diff
// statistics, read through Git, which keeps the repository's own programs from running.
namespace ChangedFiles {
// How long both git calls together may take before they are killed.
inline constexpr int kLimitMs = 10000;

// Runs git in `folder` and waits for it: the joined output trimmed, empty when the folder is
// no repository, nothing changed, git cannot start or the limit passed. Never on the main thread.
QString read(const QString& folder, int limitMs = kLimitMs);

// `read` on the wait pool; `done` gets the text on `context`'s thread and is dropped when
// `context` is gone by then.
void request(const QString& folder, QObject* context, std::function<void(const QString& text)> done);
}
