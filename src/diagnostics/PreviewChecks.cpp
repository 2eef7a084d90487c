/*
 * Checks page listing, address lookup, change detection, the live view and publishing against
 * small sites written into scratch folders. preview() runs its file checks first and the live view
 * after them, because liveResult() overwrites index.html. publishing() stages and zips one
 * project; a NubrikError becomes an empty list or a missing archive there, so it shows as a failed
 * check and the suite goes on.
 */
#include "PreviewChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "preview/PreviewFiles.h"
#include "preview/PreviewLauncher.h"
#include "board/Publish.h"
#include "core/AtomicFile.h"
#include "records/Project.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {
constexpr int kFutureSeconds = 60;
// Half of the 60 seconds the file time is moved ahead: the stamp has to grow by more than 30, so a
// small difference in time between two readings cannot pass as the change.
constexpr double kLeastStampMove = 30;

QUrl u(const QString& path)
{
    return QUrl(PreviewFiles::base + path);
}

void write(const ScratchFolder& folder, const QString& name, const QByteArray& text)
{
    AtomicFile::write(folder.file(name), text);
}

void writeFiles(const ScratchFolder& folder, const QStringList& names, const QByteArray& text)
{
    for (const QString& name : names) {
        // Names such as "node_modules/x/index.html" need their parent folders first; for a plain
        // name this is the scratch folder itself, and mkpath accepts one that exists.
        QDir().mkpath(QFileInfo(folder.file(name)).path());
        write(folder, name, text);
    }
}

// Compares only the last part of the path, so a differently spelled root does not matter; an
// address that maps to no file gives false.
bool servesFile(const QUrl& address, const QString& root, const QString& name)
{
    const std::optional<QString> file = PreviewFiles::file(address, root);
    return file && QFileInfo(*file).fileName() == name;
}

bool stampMoves(const ScratchFolder& folder)
{
    const double before = PreviewFiles::stamp(folder.path());
    QFile touched(folder.file(QStringLiteral("danke.html")));
    // ReadWrite keeps the content, so only the modification time changes. If the file does not
    // open, the time stays and the check fails.
    if (touched.open(QIODevice::ReadWrite))
        touched.setFileTime(QDateTime::currentDateTime().addSecs(kFutureSeconds), QFileDevice::FileModificationTime);
    touched.close();
    return PreviewFiles::stamp(folder.path()) > before + kLeastStampMove;
}

PreviewChecks::Live liveResult(const ScratchFolder& folder)
{
    // A colour no browser uses by default: reading it back shows that the stylesheet was loaded by
    // its absolute address "/a.css" and applied.
    write(folder, QStringLiteral("a.css"), "h1{color:rgb(1,2,3)}");
    write(folder, QStringLiteral("index.html"),
          "<!doctype html><link rel=stylesheet href='/a.css'><section id=held><h1>Hallo Welt</h1></section>");
    // The live view comes with the preview module.
    PreviewLauncher::load();
    // Read after load(), so a function set during loading is seen. While none is set, the empty
    // result fails the caller's check.
    const auto& view = PreviewChecks::liveView();
    return view ? view(folder.path()) : PreviewChecks::Live{};
}

// Every file and folder below `root`, hidden ones too, as sorted relative paths.
QStringList entries(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    // QDirIterator promises no order, and the caller compares with a fixed list: "css",
    // "css/a.css", "index.html".
    found.sort();
    return found;
}

QStringList stagedEntries(const Project& project)
{
    try {
        const PublishStaging staging = Publish::stage(project); // the whole staging folder goes with it
        // The list is complete before `staging` leaves the scope, so it stays valid after the
        // folder has gone.
        return entries(staging.site());
    } catch (const NubrikError&) {
        return {};
    }
}

// Text for the check's label: css and index.html become ["css", "index.html"], an empty list
// becomes [].
QString quotedList(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Judged by the file on disk alone, so `archive` must be a path where nothing lies yet.
bool zipped(const Project& project, const QString& archive)
{
    try {
        Publish::zip(project, archive);
    } catch (const NubrikError&) {
        // shows as the missing archive
    }
    return QFileInfo(archive).isFile();
}
}

std::function<PreviewChecks::Live(const QString&)>& PreviewChecks::liveView()
{
    // Built on the first call and shared from then on: the setter and liveResult() get a reference
    // to the same function.
    static std::function<Live(const QString&)> view;
    return view;
}

void PreviewChecks::preview()
{
    ScratchFolder folder(QStringLiteral("nb2-vorschau-"), ScratchFolder::Name::shortUuid);
    writeFiles(folder, {"index.html", "danke.html", "stil/muster.html", "node_modules/x/index.html"}, "<h1>Hi</h1>");
    // A link leading out of the project: the second way out tried below, next to the encoded "../"
    // address.
    QFile::link(QStringLiteral("/etc/hosts"), folder.file(QStringLiteral("raus")));

    SelfTest::check(PreviewFiles::pages(folder.path()) == QStringList{"index.html", "danke.html", "stil/muster.html"},
                    QStringLiteral("Seitenliste: Startseite zuerst, ohne node_modules"));
    SelfTest::check(servesFile(u({}), folder.path(), QStringLiteral("index.html"))
                        && servesFile(u(QStringLiteral("danke")), folder.path(), QStringLiteral("danke.html")),
                    QStringLiteral("Startseite und Adressen ohne .html"));
    SelfTest::check(!PreviewFiles::file(u(QStringLiteral("..%2f..%2f..%2fetc/hosts")), folder.path())
                        && !PreviewFiles::file(u(QStringLiteral("raus")), folder.path()),
                    QStringLiteral("Vorschau liest nichts außerhalb des Projekts"));
    SelfTest::check(stampMoves(folder), QStringLiteral("geänderte Datei wird erkannt"));

    const Live live = liveResult(folder);
    // The computed colour has spaces after the commas, unlike the stylesheet's text, so it is
    // compared in that form.
    SelfTest::check(live.colour == QLatin1String("rgb(1, 2, 3)") && live.picked.contains(QLatin1String("section#held > h1"))
                        && live.picked.contains(QLatin1String("Hallo Welt")),
                    QStringLiteral("echte Vorschau: CSS lädt, Anmerk-Klick nennt die Stelle (%1, %2)").arg(live.colour, live.picked));
    const PreviewFiles::Note note = PreviewFiles::Note::make(QStringLiteral("index.html"), QStringLiteral("h1"), QStringLiteral("kürzer"));
    SelfTest::check(PreviewFiles::feedback({note}).contains(QStringLiteral("1. [index.html · h1] kürzer")),
                    QStringLiteral("Anmerkungen mit Seite und Stelle"));
}

void PreviewChecks::publishing()
{
    ScratchFolder folder(QStringLiteral("nb2-pub-"), ScratchFolder::Name::shortUuid);
    // Of these seven files only index.html and css/a.css may be staged; with the folder "css" that
    // makes the three entries expected below.
    writeFiles(folder, {"index.html", "css/a.css", ".nb/x", ".env", "stil/muster.html", "BRIEFING.md", "CLAUDE.md"}, "x");
    Project project;
    project.name = QStringLiteral("Pub");
    project.path = folder.path();

    const QStringList staged = stagedEntries(project);
    SelfTest::check(staged == QStringList{"css", "css/a.css", "index.html"},
                    QStringLiteral("online geht nur die Seite – keine Briefings, versteckten Dateien oder Muster (%1)")
                        .arg(quotedList(staged)));
    // Lies beside the scratch folder, not in it, so the folder's destructor does not take it along
    // and it is removed by hand below.
    const QString archive = folder.path() + QStringLiteral(".zip");
    SelfTest::check(zipped(project, archive), QStringLiteral("ZIP für jeden Hoster"));
    QFile::remove(archive);
}
