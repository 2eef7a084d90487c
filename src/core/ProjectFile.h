#pragma once
#include <QByteArray>
#include <QString>

// Files that the user and the agents edit as well (CLAUDE.md, AGENTS.md, BRIEFING.md, the
// agents' own settings files).
// Only a missing file counts as empty; one that exists but cannot be read, or is not
// UTF-8 text, must be left alone.
namespace ProjectFile {
enum class State { missing, readable, unreadable };

struct Bytes {
    State state = State::missing;
    QByteArray data;
    QString error;  // why an unreadable file could not be read
};
struct Text {
    State state = State::missing;
    QString text;
};

// True only when the path names nothing at all, not even a dangling link.
bool isMissing(const QString& path);
Bytes readBytes(const QString& path);
// Unreadable also when the bytes are not valid UTF-8.
Text readText(const QString& path);
// Atomic UTF-8 write of a file in the project folder `folder`; refused when a link leads
// the file out of that folder. A German reason in `error` on failure.
bool writeText(const QString& folder, const QString& path, const QString& text, QString* error = nullptr);
}
