#include "SafeUnzip.h"
#include "platform/ProcessGroup.h"
#include "platform/ZipDirectory.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace {
constexpr int kUnzipTimeoutMs = 120 * 1000;
constexpr int kTerminateGraceMs = 500;

bool harmlessName(const QByteArray& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains("..") || name.contains('\\'))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) < 0x20 || quint8(c) == 0x7f; });
}

bool harmlessMode(quint32 mode)
{
    const quint32 type = mode & S_IFMT;
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

bool contentsAllowed(const QString& archive, const SafeUnzip::Limits& limits)
{
    const auto entries = ZipDirectory::read(archive, limits.maxEntries);
    if (!entries)
        return false;
    quint64 total = 0;
    for (const ZipDirectory::Entry& entry : *entries) {
        total += entry.size;
        if (!harmlessName(entry.name) || !harmlessMode(entry.unixMode) || total > quint64(limits.maxBytes))
            return false;
    }
    return true;
}

bool runUnzip(const QString& unzip, const QString& archive, const QString& target)
{
    QProcess process;
    process.setProgram(unzip);
    // Both paths are absolute, so neither can pass for an option.
    process.setArguments({QStringLiteral("-qq"), QStringLiteral("-o"), archive, QStringLiteral("-d"), target});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    return ProcessGroup::finishWithin(process, kUnzipTimeoutMs, kTerminateGraceMs)
           && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Walks the whole tree without following links; folders are made usable by their owner on
// the way, so the caller can always remove what was unpacked.
bool treeAllowed(const QString& target, const SafeUnzip::Limits& limits)
{
    namespace fs = std::filesystem;
    const fs::path root(QFile::encodeName(target).toStdString());
    std::error_code error;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, error);
    fs::recursive_directory_iterator walk(root, error);
    if (error)
        return false;
    bool allowed = true;
    int entries = 0;
    quint64 total = 0;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error)
            return false;
        std::error_code entryError;
        const fs::file_status status = walk->symlink_status(entryError);
        const fs::path relative = walk->path().lexically_relative(root);
        if (fs::is_directory(status))
            fs::permissions(walk->path(), fs::perms::owner_all, fs::perm_options::add, entryError);
        else if (fs::is_regular_file(status))
            total += walk->file_size(entryError);
        else
            allowed = false;
        allowed = allowed && !entryError && !relative.empty() && *relative.begin() != ".."
                  && ++entries <= limits.maxEntries && total <= quint64(limits.maxBytes);
    }
    return allowed && !error;
}
}

QString SafeUnzip::failureText()
{
    return QStringLiteral("Das ZIP ließ sich nicht entpacken.");
}

bool SafeUnzip::unpack(const QString& unzip, const QString& archive, const QString& target, const Limits& limits)
{
    return contentsAllowed(archive, limits) && runUnzip(unzip, archive, target) && treeAllowed(target, limits);
}
