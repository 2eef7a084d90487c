#include "TestEnv.h"
#include "TestRegistry.h"
#include "ZipMaker.h"
#include "platform/ExclusiveFolder.h"
#include "platform/SafeUnzip.h"
#include "platform/ZipDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>
#include <limits>
#include <sys/inotify.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ZipMaker)

namespace {
const SafeUnzip::Limits kLimits{10, 1000};

// What the unpacker left in `folder`, relative paths in order.
QStringList contents(const QString& folder)
{
    QStringList names;
    const QDir root(folder);
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        names.append(root.relativeFilePath(walk.next()));
    names.sort();
    return names;
}

// Text that deflate shrinks only a little, so its ratio stays ordinary.
QByteArray plainText(int size)
{
    QByteArray text;
    while (text.size() < size)
        text += QByteArray::number(QRandomGenerator::global()->generate(), 36) + ' ';
    return text.left(size);
}

// A real archive from the zip tool: `files` (name and content) packed from a scratch folder.
QByteArray packed(const QList<std::pair<QString, QByteArray>>& files)
{
    const QString folder = TestEnv::home() + "/packen";
    for (const auto& [name, content] : files)
        TestEnv::writeFile(folder + "/" + name, content);
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start("zip", QStringList{"-q", "-X", "-r", "../gepackt.zip"} + QStringList{"."});
    if (!zip.waitForFinished(30000) || zip.exitCode() != 0)
        return {};
    QDir(folder).removeRecursively();
    return TestEnv::readBytes(TestEnv::home() + "/gepackt.zip");
}

// How often a file is opened while this watches it, as the kernel tells it: the pre-check opens
// an archive once, the ZIP reader a second time.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : queue(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Closes are watched too, so that two opens in a row are not merged into one event.
        inotify_add_watch(queue, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenWatch() { ::close(queue); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    int takeOpens() const
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(queue, buffer, sizeof buffer)) > 0;)
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                opens += (event->mask & IN_OPEN) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        return opens;
    }

private:
    const int queue;
};

void put(QByteArray& zip, qsizetype at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        zip[at + i] = char(value >> (8 * i));
}

// Eleven stored entries, one past the cap; the first holds an empty end record as its data.
ZipMaker elevenEntries()
{
    ZipMaker zip;
    zip.add("top/ende", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    for (int i = 1; i < 11; ++i)
        zip.add("top/" + QByteArray::number(i));
    return zip;
}

// End records that send other readers to another directory than the one the counts speak of.
enum class Forgery { unsignedZip64, longZip64, plainOffsetElsewhere };

QByteArray forged(Forgery forgery)
{
    QByteArray zip = (forgery == Forgery::plainOffsetElsewhere ? elevenEntries() : elevenEntries().zip64()).bytes();
    const qsizetype end = zip.size() - 22;
    const qsizetype record = end - 20 - 56;
    const auto plain = [&](quint16 entries, quint32 size, quint32 offset) {
        put(zip, end + 8, entries, 2), put(zip, end + 10, entries, 2), put(zip, end + 12, size, 4), put(zip, end + 16, offset, 4);
    };
    switch (forgery) {
    case Forgery::unsignedZip64:
        // The plain record says none; the locator names a ZIP64 record without its signature.
        put(zip, record, 0, 4);
        plain(0, 0, quint32(end));
        break;
    case Forgery::longZip64: {
        // The ZIP64 record says none but claims more than 16 KiB; the plain one names them all.
        const qsizetype directory = qsizetype(qFromLittleEndian<quint64>(zip.constData() + record + 48));
        put(zip, record + 4, 20000, 8), put(zip, record + 24, 0, 8), put(zip, record + 32, 0, 8);
        put(zip, record + 40, 0, 8), put(zip, record + 48, quint64(record), 8);
        plain(11, quint32(end - directory), quint32(directory));
        break;
    }
    case Forgery::plainOffsetElsewhere:
        // The offset names the empty end record in the first entry's data, the size the directory.
        plain(0, qFromLittleEndian<quint32>(zip.constData() + end + 12), 30 + 8);
        break;
    }
    return zip;
}

// The archive with every file's unpacked size declared as `declared`, in its local header and in
// the central directory, as a hostile packer would write it.
QByteArray understated(QByteArray zip, quint32 declared)
{
    const auto u16 = [&](qsizetype at) { return qsizetype(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto u32 = [&](qsizetype at) { return qsizetype(qFromLittleEndian<quint32>(zip.constData() + at)); };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    qsizetype entry = u32(end + 16);
    for (qsizetype i = 0, count = u16(end + 10); i < count; ++i) {
        if (!zip.mid(entry + 46, u16(entry + 28)).endsWith('/')) {
            qToLittleEndian(declared, zip.data() + entry + 24);
            qToLittleEndian(declared, zip.data() + u32(entry + 42) + 22);
        }
        entry += 46 + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
    }
    return zip;
}
}

class SafeUnzipTests : public QObject {
    Q_OBJECT
    QString archive;
    QString target;

    const QString& writeArchive(const QByteArray& bytes) const
    {
        TestEnv::writeFile(archive, bytes);
        return archive;
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        archive = TestEnv::home() + "/a.zip";
        target = TestEnv::home() + "/ziel";
        QVERIFY(QDir().mkpath(target));
    }

    void harmlessArchiveUnpacks()
    {
        ZipMaker().add("top/", {}, ZipMaker::kFolder).add("top/a.md", "# A\n").add("top/sub/b.txt", "b").write(archive);
        QVERIFY(SafeUnzip::unpack(archive, target, kLimits));
        QCOMPARE(contents(target), QStringList({"top", "top/a.md", "top/sub", "top/sub/b.txt"}));
        QCOMPARE(TestEnv::readBytes(target + "/top/a.md"), QByteArray("# A\n"));
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<ZipMaker>("zip");
        const auto one = [](const QByteArray& name, quint32 mode = ZipMaker::kFile, const QByteArray& data = "x") {
            return ZipMaker().add("top/ok.md", "ok").add(name, data, mode);
        };
        QTest::newRow("parent step") << one("../x");
        QTest::newRow("parent inside") << one("top/../../x");
        QTest::newRow("absolute") << one("/tmp/x");
        QTest::newRow("control character") << one("top/a\nb");
        QTest::newRow("link") << one("top/link", ZipMaker::kLink, "/etc/passwd");
        QTest::newRow("device") << one("top/dev", 0020644);
        QTest::newRow("too big") << one("top/big", ZipMaker::kFile, QByteArray(999, 'x'));
        QTest::newRow("named twice") << one("top/ok.md");
        QTest::newRow("file below a file") << one("top/ok.md/x");
        ZipMaker many;
        for (int i = 0; i < 11; ++i)
            many.add("top/" + QByteArray::number(i));
        QTest::newRow("too many entries") << many;
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(ZipMaker, zip);
        zip.write(archive);
        QVERIFY(!SafeUnzip::unpack(archive, target, kLimits));
        QCOMPARE(contents(target), QStringList());
        QVERIFY(!QFileInfo::exists(TestEnv::home() + "/x"));
    }

    // The entry count is judged before the ZIP reader indexes the directory: from the end
    // records (ZIP64's past 65535), then by walking the entries' fixed headers no further than
    // one past the cap, so that a count that understates the directory does not get through.
    void entryCountIsJudgedBeforeTheDirectoryIsRead_data()
    {
        QTest::addColumn<ZipMaker>("zip");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qint64>("walked");
        ZipMaker huge;
        for (int i = 0; i < 100000; ++i)
            huge.add("top/" + QByteArray::number(i));
        QTest::newRow("100000 entries") << huge << qint64(100000) << qint64(kLimits.maxEntries + 1);
        QTest::newRow("one declaring 100000") << ZipMaker().add("top/a", "a").declare(100000) << qint64(100000) << qint64(1);
        QTest::newRow("one declaring 2^64 - 1") << ZipMaker().add("top/a", "a").declare(~quint64(0))
                                                << std::numeric_limits<qint64>::max() << qint64(1);
        ZipMaker hiding;
        for (int i = 0; i < 11; ++i)
            hiding.add("top/" + QByteArray::number(i));
        QTest::newRow("eleven declaring five") << hiding.declare(5) << qint64(5) << qint64(kLimits.maxEntries + 1);
    }
    void entryCountIsJudgedBeforeTheDirectoryIsRead()
    {
        QFETCH(ZipMaker, zip);
        QFETCH(qint64, declared);
        QFETCH(qint64, walked);
        zip.write(archive);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto directory = ZipDirectory::read(file);
        QVERIFY(directory);
        QCOMPARE(directory->declaredEntries(), declared);
        QCOMPARE(directory->countEntries(file, kLimits.maxEntries), walked);
        QVERIFY(!SafeUnzip::unpack(archive, target, kLimits));
        QCOMPARE(contents(target), QStringList());
    }

    // End records that disagree about the directory are refused before the ZIP reader opens the
    // archive, so it never indexes a directory the walk did not count; agreeing ones reach it.
    void forgedEndRecordsNeverReachTheReader_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("ZIP64 record without its signature") << forged(Forgery::unsignedZip64) << false;
        QTest::newRow("ZIP64 record over 16 KiB") << forged(Forgery::longZip64) << false;
        QTest::newRow("plain offset elsewhere than its size says") << forged(Forgery::plainOffsetElsewhere) << false;
        QTest::newRow("plain records") << ZipMaker().add("top/a", "a").bytes() << true;
        QTest::newRow("ZIP64 records") << ZipMaker().add("top/a", "a").zip64().bytes() << true;
    }
    void forgedEndRecordsNeverReachTheReader()
    {
        QFETCH(QByteArray, zip);
        QFETCH(bool, agreed);
        writeArchive(zip);
        {
            QFile file(archive);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto directory = ZipDirectory::read(file);
            QVERIFY(directory);
            QCOMPARE(directory->countEntries(file, kLimits.maxEntries).has_value(), agreed);
        }
        const OpenWatch watch(archive);
        QCOMPARE(SafeUnzip::unpack(archive, target, kLimits), agreed);
        QCOMPARE(watch.takeOpens(), agreed ? 2 : 1);
        QCOMPARE(contents(target), agreed ? QStringList({"top", "top/a"}) : QStringList());
    }

    // A real archive of the zip tool, its end records and directory read as they are.
    void realArchiveIsCountedExactly()
    {
        const QByteArray zip = packed({{"top/a.md", "# A\n"}, {"top/b.md", "# B\n"}});
        QVERIFY(!zip.isEmpty());
        QFile file(writeArchive(zip));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto directory = ZipDirectory::read(file);
        QVERIFY(directory);
        QCOMPARE(directory->declaredEntries(), 3);
        QCOMPARE(directory->countEntries(file, kLimits.maxEntries), 3);
        QVERIFY(SafeUnzip::unpack(archive, target, kLimits));
        QCOMPARE(contents(target), QStringList({"top", "top/a.md", "top/b.md"}));
    }

    void unreadableArchivesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html>404</html>");
        QTest::newRow("cut off") << ZipMaker().add("top/a.md", QByteArray(200, 'a')).bytes().left(150);
    }
    void unreadableArchivesFail()
    {
        QFETCH(QByteArray, bytes);
        TestEnv::writeFile(archive, bytes);
        QVERIFY(!SafeUnzip::unpack(archive, target, kLimits));
    }

    // Only the bytes really written count, never the sizes an archive declares.
    void understatedSizesStopAtTheCap_data()
    {
        QTest::addColumn<int>("realSize");
        QTest::newRow("over the cap") << 50000;
        QTest::newRow("under the cap") << 800;
    }
    void understatedSizesStopAtTheCap()
    {
        QFETCH(int, realSize);
        const QByteArray zip = packed({{"top/a.md", "# A\n"}, {"top/big.txt", plainText(realSize)}});
        QVERIFY(!zip.isEmpty());
        QVERIFY(SafeUnzip::unpack(writeArchive(zip), target, {10, 100000}));
        QDir(target).removeRecursively();
        QVERIFY(QDir().mkpath(target));
        const QByteArray lying = understated(zip, 10);
        QVERIFY(!lying.isEmpty());
        QVERIFY(!SafeUnzip::unpack(writeArchive(lying), target, kLimits));
        QCOMPARE(contents(target), QStringList());
    }

    // Zeros deflate at about 1030:1; ordinary text far below the limit.
    void absurdRatiosAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zeros") << QByteArray(8 << 20, '\0') << false;
        QTest::newRow("text") << plainText(1 << 20) << true;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void absurdRatiosAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        const QByteArray zip = packed({{"top/inhalt", content}});
        QVERIFY(!zip.isEmpty());
        QCOMPARE(SafeUnzip::unpack(writeArchive(zip), target, {10, 64 << 20}), accepted);
        QCOMPARE(contents(target), accepted ? QStringList({"top", "top/inhalt"}) : QStringList());
    }

    void nobodyElseMayWrite()
    {
        ZipMaker()
            .add("top/", {}, 0040777)
            .add("top/run.sh", "#!/bin/sh\n", 0100777)
            .add("top/setuid", "x", 0104775)
            .add("top/nur-lesen", "x", 0100444)
            .write(archive);
        QVERIFY(SafeUnzip::unpack(archive, target, kLimits));
        QCOMPARE(TestEnv::mode(target + "/top"), 0755);
        QCOMPARE(TestEnv::mode(target + "/top/run.sh"), 0755);
        QCOMPARE(TestEnv::mode(target + "/top/setuid"), 0755);
        QCOMPARE(TestEnv::mode(target + "/top/nur-lesen"), 0644);
    }

    // The reader turns what a Unix tool could not unpack safely into plain names and files: a
    // NUL ends a name, a backslash separates folders, a pipe's entry is a file. All stay inside.
    void oddEntriesArriveAsPlainFilesInside_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<quint32>("mode");
        QTest::addColumn<QString>("arrives");
        QTest::newRow("NUL") << QByteArray("top/a\0/../../../x", 17) << ZipMaker::kFile << "top/a";
        QTest::newRow("backslash") << QByteArray("top\\x") << ZipMaker::kFile << "top/x";
        QTest::newRow("pipe") << QByteArray("top/fifo") << ZipMaker::kFifo << "top/fifo";
    }
    void oddEntriesArriveAsPlainFilesInside()
    {
        QFETCH(QByteArray, name);
        QFETCH(quint32, mode);
        QFETCH(QString, arrives);
        ZipMaker().add("top/ok.md", "ok").add(name, "x", mode).write(archive);
        QVERIFY(SafeUnzip::unpack(archive, target, kLimits));
        QStringList expected{"top", "top/ok.md", arrives};
        expected.sort();
        QCOMPARE(contents(target), expected);
        QVERIFY(QFileInfo(target + "/" + arrives).isFile());
        QCOMPARE(TestEnv::readBytes(target + "/" + arrives), QByteArray("x"));
        QVERIFY(!QFileInfo::exists(TestEnv::home() + "/x"));
    }

    void foldersAreMadeOnlyOnceAndLeaveNothing()
    {
        QString path;
        {
            const auto folder = ExclusiveFolder::make(TestEnv::home(), "nbf-");
            QVERIFY(folder);
            path = folder->path();
            QVERIFY(QFileInfo(path).fileName().startsWith("nbf-"));
            QCOMPARE(QFileInfo(path).fileName().size(), 4 + 36);
            QCOMPARE(TestEnv::mode(path), 0700);
            TestEnv::writeFile(folder->file("sub/a"), "a");
        }
        QVERIFY(!QFileInfo::exists(path));
    }
};

NUBRIK_TEST(SafeUnzipTests);
#include "SafeUnzipTests.moc"
