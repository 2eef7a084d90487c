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

// Reads a whole file; nothing when it is missing or unreadable.
std::optional<QByteArray> read(const QString& path);

// Creates a folder (with parents) and makes it user-only (0700).
bool makePrivateDir(const QString& path);
}
