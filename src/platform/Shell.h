#pragma once
#include <QString>
#include <functional>

class QObject;

// Runs command lines (git and the like) under /bin/sh in a folder, with the app's own
// environment and search path.
namespace Shell {
// Standard output of `command` run in `folder`; standard input is the null device and
// standard error is dropped. The empty text when it cannot start (say the folder is missing)
// or prints invalid UTF-8. The exit status is not looked at and there is no time limit:
// this blocks until the command ends, so never call it on the main thread for slow commands.
QString run(const QString& command, const QString& folder);

// `run` on a worker thread; `done` gets the output on `context`'s thread, and is dropped
// when `context` is gone by then. Called on `context`'s thread.
void runAsync(const QString& command, const QString& folder, QObject* context,
              std::function<void(const QString& output)> done);

// The text as one single-quoted shell word: it's becomes 'it'\''s'.
QString quote(const QString& text);
}
