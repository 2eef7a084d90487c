#include "SafeUnzip.h"
#include "ZipDirectory.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kReadBlock = 64 * 1024;
// Owner access always, so the caller can remove what was unpacked; never group or world write.
constexpr mode_t kOwnerFile = 0600;
constexpr mode_t kOwnerFolder = 0700;
constexpr mode_t kKeptBits = 0755;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

Reader openZip(const QString& path)
{
    Reader reader(archive_read_new(), archive_read_free);
    if (!reader || archive_read_support_format_zip(reader.get()) != ARCHIVE_OK
        || archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kReadBlock) != ARCHIVE_OK)
        return Reader(nullptr, archive_read_free);
    return reader;
}

bool harmlessName(const QByteArray& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains("..") || name.contains('\\'))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) < 0x20 || quint8(c) == 0x7f; });
}

QByteArray nameOf(archive_entry* entry)
{
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* raw = utf8 ? utf8 : archive_entry_pathname(entry);
    return raw ? QByteArray(raw) : QByteArray();
}

bool isFolderEntry(archive_entry* entry)
{
    return archive_entry_filetype(entry) == AE_IFDIR;
}

bool harmlessEntry(archive_entry* entry)
{
    const bool plain = archive_entry_filetype(entry) == AE_IFREG || isFolderEntry(entry);
    return plain && !archive_entry_hardlink(entry) && !archive_entry_symlink(entry) && harmlessName(nameOf(entry));
}

bool makeFolder(const QByteArray& path, mode_t mode)
{
    struct stat status {};
    if (::mkdir(path.constData(), kOwnerFolder) == 0)
        return ::chmod(path.constData(), kOwnerFolder | (mode & kKeptBits)) == 0;
    // Only a folder this unpacking made may be met again; we never make links.
    return errno == EEXIST && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folders above an entry, made as needed.
bool makeParents(const QByteArray& root, const QByteArray& name)
{
    for (qsizetype slash = name.indexOf('/'); slash > 0; slash = name.indexOf('/', slash + 1))
        if (!makeFolder(root + '/' + name.left(slash), kOwnerFolder | 0055))
            return false;
    return true;
}

// Writes the archive's entries below `root`, counting the bytes it really writes.
class Unpacker {
public:
    Unpacker(archive* reader, const QByteArray& root, const SafeUnzip::Limits& limits)
        : reader(reader), root(root), limits(limits)
    {
    }

    bool run()
    {
        archive_entry* entry = nullptr;
        int entries = 0;
        for (;;) {
            const int status = archive_read_next_header(reader, &entry);
            if (status == ARCHIVE_EOF)
                return true;
            if ((status != ARCHIVE_OK && status != ARCHIVE_WARN) || ++entries > limits.maxEntries || !place(entry))
                return false;
        }
    }

private:
    bool place(archive_entry* entry)
    {
        if (!harmlessEntry(entry))
            return false;
        QByteArray name = nameOf(entry);
        const bool folder = isFolderEntry(entry) || name.endsWith('/');
        while (name.endsWith('/'))
            name.chop(1);
        if (name.isEmpty() || !makeParents(root, name))
            return false;
        const QByteArray path = root + '/' + name;
        const mode_t mode = archive_entry_perm(entry);
        return folder ? makeFolder(path, mode) : writeFile(path, mode);
    }

    // A new file only: an entry named twice, or named like a folder, is refused.
    bool writeFile(const QByteArray& path, mode_t mode)
    {
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerFile);
        if (file < 0)
            return false;
        const bool written = copyData(file) && ::fchmod(file, kOwnerFile | (mode & kKeptBits)) == 0;
        return ::close(file) == 0 && written;
    }

    // The stored bytes an entry takes are what the reader consumed for it, so neither its
    // declared sizes nor its compression can hide how far it unpacks.
    bool copyData(int file)
    {
        const la_int64_t storedStart = archive_filter_bytes(reader, -1);
        qint64 entryBytes = 0;
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, buffer.data(), buffer.size());
            if (got == 0)
                return true;
            if (got < 0 || written + got > limits.maxBytes)
                return false;
            written += got;
            entryBytes += got;
            const qint64 stored = archive_filter_bytes(reader, -1) - storedStart;
            if (entryBytes > SafeUnzip::kMaxRatio * std::max<qint64>(stored, 1) || !writeAll(file, got))
                return false;
        }
    }

    bool writeAll(int file, qint64 size)
    {
        for (qint64 done = 0; done < size;) {
            const ssize_t step = ::write(file, buffer.constData() + done, size_t(size - done));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                return false;
            done += step;
        }
        return true;
    }

    archive* const reader;
    const QByteArray root;
    const SafeUnzip::Limits limits;
    QByteArray buffer = QByteArray(kReadBlock, Qt::Uninitialized);
    qint64 written = 0;
};

// The directory holds no more entries than allowed, judged from the end records and then the
// entries' fixed headers before the ZIP reader indexes the whole directory. An archive without
// end records is read as a stream and counted entry by entry while unpacking.
bool fewEnoughEntries(const QString& path, int maxEntries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto directory = ZipDirectory::read(file);
    if (!directory)
        return true;
    if (directory->declaredEntries() > maxEntries)
        return false;
    const auto counted = directory->countEntries(file, maxEntries);
    return counted && *counted <= maxEntries;
}

// Leaves `target` itself in place, empty; links inside are removed, never followed.
void empty(const QString& target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(QFile::encodeName(target).toStdString()), error), end;
         !error && entry != end; entry.increment(error))
        fs::remove_all(entry->path(), error);
}
}

QString SafeUnzip::failureText()
{
    return QStringLiteral("Das ZIP ließ sich nicht entpacken.");
}

bool SafeUnzip::unpack(const QString& archive, const QString& target, const Limits& limits)
{
    if (!fewEnoughEntries(archive, limits.maxEntries))
        return false;
    const Reader reader = openZip(archive);
    if (reader && Unpacker(reader.get(), QFile::encodeName(target), limits).run())
        return true;
    empty(target);
    return false;
}
