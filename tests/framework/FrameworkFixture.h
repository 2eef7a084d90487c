#pragma once
#include "LoopbackServer.h"
#include "TestEnv.h"
#include "ZipMaker.h"
#include "core/AppHome.h"
#include "projects/FrameworkStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTest>

// Defined beside the download; only tests may move it.
void setFrameworkDownloadCapForTests(qint64 bytes);

namespace FrameworkFixture {
inline constexpr int kWaitMs = 10000;
inline const QByteArray kTop = "NB-PREMIUM-TAKTWERK-FRAMEWORK/";
inline const QByteArray kPackagePath = "/api/nubrik/framework/";
inline const QByteArray kInfoPath = "/api/nubrik/framework/?info=1";
inline const QByteArray kAgents = "# Framework-Regeln\n\nArbeite nach dem Framework.\n";

inline QByteArray skill(const QByteArray& description)
{
    return "---\nname: x\ndescription: " + description + "\n---\n# Skill\n";
}

// A package as the maker's service sends it: version, rules, two skills, a prompt, a chapter.
inline ZipMaker package(const QByteArray& version, const QByteArray& top = kTop)
{
    ZipMaker zip;
    zip.add(top, {}, ZipMaker::kFolder)
        .add(top + "VERSION", version + "\n")
        .add(top + "AGENTS.md", kAgents)
        .add(top + "skills/hero/SKILL.md", skill("Baut den Hero-Bereich"))
        .add(top + "skills/faq/SKILL.md", skill("Fragen und Antworten"))
        .add(top + "prompts/README.md", "# Übersicht\n")
        .add(top + "prompts/angebot.md",
             "# Angebot schärfen\n**Zweck:** Das Angebot klarer machen\n**Wann nutzen:** vor dem Texten\n"
             "```text\nFür {{KUNDE}} mit {{ZIEL_1}}: {{KUNDE}}, {{kunde}}, {{ KUNDE }}\n```\n")
        .add(top + "docs/01-start.md", "# Der Anfang\nText\n");
    return zip;
}

inline QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The package answer with its checksum header.
inline LoopbackServer::Answer packageAnswer(const QByteArray& zip)
{
    return {200, zip, {{"X-Framework-Sha256", digest(zip)}}, LoopbackServer::Delivery::whole, "application/zip"};
}

// Writes an installed framework straight into the root, as an earlier install left it.
inline void installTree(const QByteArray& version, const QStringList& skills = {})
{
    const QString root = FrameworkStore::root();
    TestEnv::writeFile(root + "/VERSION", version + "\n");
    TestEnv::writeFile(root + "/AGENTS.md", kAgents);
    for (const QString& name : skills)
        TestEnv::writeFile(root + "/skills/" + name + "/SKILL.md", skill(name.toUtf8()));
    FrameworkStore::shared().reload();
}

// Every file and folder under `folder` with its content (folders with none), to see that a
// tree stayed byte for byte.
inline QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        files.insert(QDir(folder).relativeFilePath(path), walk.fileInfo().isDir() ? QByteArray() : TestEnv::readBytes(path));
    }
    return files;
}

// NUBRIK_API at `address` and the temporary folder inside the test's home while it lives.
class ServiceScope {
public:
    explicit ServiceScope(const QString& address)
    {
        qputenv("NUBRIK_API", address.toUtf8());
        previousTemp = qgetenv("TMPDIR");
        temp = TestEnv::home() + "/tmp";
        QDir().mkpath(temp);
        qputenv("TMPDIR", temp.toUtf8());
    }
    ~ServiceScope()
    {
        qunsetenv("NUBRIK_API");
        previousTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", previousTemp);
    }
    QString temp;

private:
    QByteArray previousTemp;
};

// Runs `install` and waits for its answer; the callback's value.
inline std::optional<bool> install()
{
    auto result = std::make_shared<std::optional<bool>>();
    FrameworkStore::shared().install([result](bool ok) { *result = ok; });
    (void)QTest::qWaitFor([result] { return result->has_value(); }, kWaitMs);
    return *result;
}
}
