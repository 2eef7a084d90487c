// The framework store: a 50 MB package installed from a loopback service (download, digest,
// unpacking, swap), its time and the growth of resident memory; then reload() over 100
// skills, 100 prompts and 50 chapters. Prints each beside its goal (install ≤ 3 s and
// ≤ 32 MB, reload ≤ 20 ms).
#include "BenchKit.h"
#include "ProcessMemory.h"
#include "projects/FrameworkStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <memory>

namespace {
// 500 files of 102,400 bytes make 51.2 MB. The file size must stay a multiple of four, because the
// noise is filled in as 32-bit words.
constexpr int kFiles = 500;
constexpr int kFileBytes = 100 * 1024;
// Serves both as the size of one write and as the amount of unsent data above which the server
// holds back.
constexpr qsizetype kChunk = 1024 * 1024;

// A package of about 50 MB that does not compress, zipped with Debian's zip.
QByteArray package(const QString& work)
{
    const QString top = work + "/NB-PREMIUM-TAKTWERK-FRAMEWORK";
    BenchKit::write(top + "/VERSION", "2.0\n");
    BenchKit::write(top + "/AGENTS.md", "# Regeln\n");
    QByteArray noise(kFileBytes, Qt::Uninitialized);
    for (int i = 0; i < kFiles; ++i) {
        // The count is in 32-bit words, not bytes: 102,400 / 4 = 25,600. Fresh noise for each file
        // keeps the files from being copies of one another.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), kFileBytes / 4);
        BenchKit::write(top + QString("/reference/website/teil-%1.bin").arg(i), noise);
    }
    QProcess zip;
    // zip runs inside the work folder with a relative name, so the archive's entries begin with
    // the framework's folder and not with the path of the temporary home.
    zip.setWorkingDirectory(work);
    // -0 stores the files without compressing them, which keeps the archive at about the size of
    // its content.
    zip.start("zip", {"-q", "-r", "-0", "framework.zip", "NB-PREMIUM-TAKTWERK-FRAMEWORK"});
    zip.waitForFinished(-1);
    QFile file(work + "/framework.zip");
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The framework tree reload() reads: 100 skills, 100 prompts, 50 chapters.
void packageTree()
{
    const QString root = FrameworkStore::root();
    BenchKit::write(root + "/VERSION", "2.0\n");
    for (int i = 0; i < 100; ++i) {
        BenchKit::write(root + QString("/skills/skill-%1/SKILL.md").arg(i), "---\nname: s\ndescription: Eine Fähigkeit\n---\n" + QByteArray(2000, 'x'));
        BenchKit::write(root + QString("/prompts/prompt-%1.md").arg(i),
              "# Vorlage\n**Zweck:** Etwas\n**Wann nutzen:** Immer\n```text\n" + QByteArray(3000, 'y') + " {{KUNDE}} {{ZIEL_1}}\n```\n");
    }
    for (int i = 0; i < 50; ++i)
        BenchKit::write(root + QString("/docs/kapitel-%1.md").arg(i), "# Kapitel\n" + QByteArray(20000, 'z'));
}

const BenchKit::GoalLine report{34, 1};
}

int main(int argc, char** argv)
{
    BenchKit::Home home(BenchKit::Folders::home);
    QCoreApplication app(argc, argv);
    const QByteArray zip = package(home.path() + "/work");
    // Taken over the very bytes the server sends, and passed along in the X-Framework-Sha256
    // header.
    const QByteArray digest = QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex();

    QTcpServer server;
    // Without a port argument the system picks a free one, which serverPort() reports once
    // listening has begun. The service address can therefore be set only after this call.
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        // The body goes out a megabyte at a time, so the server's own buffer does not count.
        auto sent = std::make_shared<qsizetype>(0);
        // Sends the next piece if at most 1 MB is still waiting, so about 2 MB at most is queued
        // at once. The offset moves in whole chunks and may pass the end: a body of 2.5 chunks is
        // sent as 1, 1 and 0.5, leaving the offset at 3. The next call then sets it to -1, which
        // makes later calls return at once.
        const auto more = [socket, sent, &zip] {
            if (socket->bytesToWrite() > kChunk || *sent < 0)
                return;
            if (*sent >= zip.size()) {
                *sent = -1;
                // Closes only after the data still queued has been written, so the last piece is
                // not cut off.
                socket->disconnectFromHost();
                return;
            }
            socket->write(zip.mid(*sent, kChunk));
            *sent += kChunk;
        };
        // Each finished write asks for the next piece. The chain needs a first push, which comes
        // from the readyRead handler below.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // The request's content is read and dropped: whatever path is asked for, the answer is the
        // package.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &zip, &digest, more] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nX-Framework-Sha256: " + digest
                          + "\r\nContent-Length: " + QByteArray::number(zip.size()) + "\r\nConnection: close\r\n\r\n");
            more();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    qputenv("NUBRIK_API", QString("http://127.0.0.1:%1").arg(server.serverPort()).toUtf8());

    FrameworkStore& store = FrameworkStore::shared();
    // Taken once the archive is in memory, so the bench's own copy of it belongs to the baseline
    // and not to the growth.
    const qint64 before = ProcessMemory::statusKb(QStringLiteral("self"), "VmRSS:");
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    store.install([&](bool done) {
        ok = done;
        app.quit();
    });
    // The server lives in this same event loop and can answer only while it runs. The measured
    // time thus includes serving the package, and the callback's quit() ends it.
    app.exec();
    const double seconds = double(timer.elapsed()) / 1000;
    // VmHWM is the highest resident size the process has reached, so a short spike during the
    // install counts even if the memory is free again by now.
    const qint64 peak = ProcessMemory::statusKb(QStringLiteral("self"), "VmHWM:");
    std::printf("install of %.1f MB: %s\n", double(zip.size()) / 1e6, ok ? "installed" : qPrintable(store.error().value_or("?")));
    report("install (all steps)", seconds, 3, "s ");
    report("memory growth (peak)", double(peak - before) / 1024, 32, "MB");

    // Clears the installed package first, so that reload() sees just the tree written next.
    QDir(FrameworkStore::root()).removeRecursively();
    packageTree();
    double best = 1e9;
    for (int round = 0; round < 10; ++round) {
        timer.restart();
        store.reload();
        best = qMin(best, double(timer.nsecsElapsed()) / 1e6);
    }
    // The counts show whether reload() really found 100 skills, 100 prompts and 50 chapters;
    // without them a fast time could come from an empty read.
    std::printf("read: %lld skills, %lld prompts, %lld chapters\n", qlonglong(store.skills().size()),
                qlonglong(store.prompts().size()), qlonglong(store.docs().size()));
    report("reload() (best of 10)", best, 20);
    // The exit code tells whether the install succeeded; a missed goal does not change it.
    return ok ? 0 : 1;
}
