// Any bytes as a ZIP archive from outside: the unpacker either refuses them and leaves its
// folder empty, or unpacks only plain files and folders inside it, within the entry and byte
// limits, none of them writable by group or world.
#include "FuzzCheck.h"
#include "platform/SafeUnzip.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
const SafeUnzip::Limits kLimits{64, 1 << 20};

bool nobodyElseWrites(const fs::file_status& status)
{
    return (status.permissions() & (fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

void checkUnpacked(const fs::path& root)
{
    int files = 0;
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status status = entry.symlink_status();
        FUZZ_CHECK(fs::is_regular_file(status) || fs::is_directory(status));
        FUZZ_CHECK(nobodyElseWrites(status));
        if (fs::is_regular_file(status)) {
            bytes += entry.file_size();
            ++files;
        }
    }
    // Folders above the files may come without entries of their own, so only files count.
    FUZZ_CHECK(files <= kLimits.maxEntries);
    FUZZ_CHECK(bytes <= std::uintmax_t(kLimits.maxBytes));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("eingang.zip"));
    const QString target = work.filePath(QStringLiteral("ziel"));
    QFile file(archive);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();
    const fs::path root(QFile::encodeName(target).toStdString());
    fs::remove_all(root);
    fs::create_directory(root);

    if (SafeUnzip::unpack(archive, target, kLimits))
        checkUnpacked(root);
    else
        FUZZ_CHECK(fs::is_empty(root));
    return 0;
}
