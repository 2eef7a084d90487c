#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

// All-or-nothing file writes: the old content stays until the new one is complete.
namespace AtomicFile {
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes `data` to `path`; a symlinked target is resolved first so the link survives.
// `permissions` applies when given (e.g. kPrivate for files holding transcripts).
// On failure returns false and, if asked, a German reason in `error`.
bool write(const QString& path, const QByteArray& data, QString* error = nullptr,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Like write(), but a link at `path` is replaced as an entry, never followed: its target stays
// as it is. For files written into folders others may have prepared. The file gets
// `permissions`. Nothing when written, else why not (errno's text).
std::optional<QString> replaceEntry(const QString& path, const QByteArray& data,
                                    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ReadOther);

// Like write(), for a file inside `folder` (a project): written only when the file, after
// following every link on its way, still lies inside `folder`. Else nothing is written and
// `error` names the link that leads out.
bool writeInside(const QString& folder, const QString& path, const QByteArray& data, QString* error = nullptr);
// Why a write of `path` (a file or folder) would leave `folder` through a link, in German;
// nothing when it stays inside or its own folder does not exist yet.
std::optional<QString> linkOutOf(const QString& folder, const QString& path);

// Removes what writes of the JSON file `path` left behind when their process was killed
// midway: files named "<name>.XXXXXX" beside it that do not hold a complete JSON document
// (a complete one may be someone's copy, "projects.json.backup", and stays). Call it only
// while nothing writes `path`, for example when its owner loads it.
void removeLeftovers(const QString& path);

// Keeps the bytes of an undecodable state file `path` ("<name>.json") beside it as
// "<name>.unlesbar-<seconds>.json", user-only, before anything replaces it. The copy's file name, or
// nothing when no copy could be written.
std::optional<QString> setAside(const QString& path, const QByteArray& bytes);

// Reads a whole file; nothing when it is missing or unreadable.
std::optional<QByteArray> read(const QString& path);

// Creates a folder (with parents) and makes it user-only (0700).
bool makePrivateDir(const QString& path);

// Whether anything is at `path`, a link whose target is gone included: a write there would
// replace something.
bool entryExists(const QString& path);
}
