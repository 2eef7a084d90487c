#pragma once
#include "SavedShell.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// Lets AgentEnv's login-shell probe answer with chosen folders, so it finds exactly the fake
// tools placed there. Tests, look programs and benchmarks use it; the real shell is back once
// it goes away.
class FakeLoginShell {
public:
    // Answers with `folders` and waits, off the main thread, for the new probe.
    void usePath(const QStringList& folders);
    // Answers with `folders` only after `seconds`, without waiting: until then the probe is still
    // under way, as behind a slow login.
    void usePathLate(const QStringList& folders, int seconds);

    // A new folder on the search path holding the named fakes from tests/fixtures/bin.
    QString folderWith(const QStringList& tools);

private:
    void useScript(const QByteArray& body);

    // Removed after the real shell is back.
    QTemporaryDir scripts;
    int written = 0;
    SavedShell savedShell;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};
