// Any bytes as "lernen.json": the rules read from it are saved and read back unchanged, and a
// file that gives none is never lost, left as it was or set aside beside it.
#include "FuzzCheck.h"
#include "core/AppHome.h"
#include "projects/Lessons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdint>

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The copies an unreadable file is set aside as; removed after each input.
QStringList setAside()
{
    QDir dir(AppHome::supportDir());
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("lernen.unlesbar-*")}, QDir::Files))
        paths.append(dir.filePath(name));
    return paths;
}

bool emptyList(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isArray() && document.array().isEmpty();
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    new QCoreApplication(*argc, *argv);
    AppHome::ensureSupportDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(Lessons::fileURL());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(input) == input.size());
    file.close();

    Lessons& lessons = Lessons::shared();
    lessons.reload();
    const QList<Lessons::Rule> read = lessons.rules();
    lessons.save();
    lessons.reload();
    FUZZ_CHECK(lessons.rules() == read);

    const QStringList copies = setAside();
    if (read.isEmpty() && !emptyList(input))
        FUZZ_CHECK(contents(Lessons::fileURL()) == input
                   || std::any_of(copies.begin(), copies.end(), [&](const QString& copy) { return contents(copy) == input; }));
    for (const QString& copy : copies)
        QFile::remove(copy);
    return 0;
}
