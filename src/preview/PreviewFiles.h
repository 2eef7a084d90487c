#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

// The file side of the live preview: which folder is a project's site, which pages it has and
// in which order, when anything visible on disk changed, which file a preview address serves
// (never one outside the site), and the notes the user makes on a page with the prompt they
// become. Stateless and safe from any thread; the walks read the file system and block.
namespace PreviewFiles {

// Names a walk never enters or reports.
inline const QSet<QString> skip = {QStringLiteral("node_modules"), QStringLiteral(".git"), QStringLiteral(".nb"),
                                   QStringLiteral(".claude"),      QStringLiteral(".codex"), QStringLiteral("reference"),
                                   QStringLiteral("dist-ssr")};
// Entries a walk of the pages or the stamp looks at, at most.
inline constexpr int kWalkLimit = 3000;

// The scheme of preview addresses and the address of the site's top.
inline const QString scheme = QStringLiteral("nbvorschau");
inline const QString base = QStringLiteral("nbvorschau://projekt/");

// One note of the user on a spot of a page; held in memory only.
struct Note {
    QUuid id = QUuid::createUuid();
    QString page;
    // The spot the marking script described; empty for a general note.
    QString place;
    QString text;

    bool operator==(const Note&) const = default;

    // "<page>", or "<page> · <place>" with a place.
    QString where() const;
    // A note with a new id; the texts as given.
    static Note make(const QString& page, const QString& place, const QString& text);
};

// What changed on disk: the newest modification time of the watched files (seconds since
// 1970, 0 without any) and a digest of every watched file's path, size and time, which also
// moves when a file is deleted or restored with an older time.
struct Watch {
    double stamp = 0;
    QByteArray fingerprint;

    bool operator==(const Watch&) const = default;
};

// What one walk of the site finds: its pages and what changed on disk; or why the site is not
// walked at all (its folder lies outside the project), in German.
struct Site {
    QStringList pages;
    Watch watch;
    std::optional<QString> refusal;
};

// Calls `visit` with the relative path ("a/b.html") and the local path of every entry under
// `folder`, folders before their contents, skipping `skip` and names beginning with "."
// without entering them; ends after `limit` entries. Symbolic links to folders are not entered.
void walk(const QString& folder, int limit, const std::function<void(const QString&, const QByteArray&)>& visit);

// The folder the site is served from: the quality gate's site folder, else the project folder;
// nothing when the site folder's real path lies outside the project.
std::optional<QString> siteRoot(const QString& project);
// The site's pages and its watch in one walk, as the preview's scan takes them.
Site scan(const QString& project);
// The site's pages, "index.html" first, the rest in code point order; at most three levels deep.
QStringList pages(const QString& project);
// Sorts page paths as `pages` gives them.
void sortPages(QStringList& pages);
// The change stamp and fingerprint of the site's watched files (pages, styles, scripts,
// data, images, fonts).
Watch watch(const QString& project);
double stamp(const QString& project);

// The file a preview address serves from `root`: only an existing regular file inside the
// canonical root, with no path part beginning with "."; nothing otherwise.
std::optional<QString> file(const QUrl& address, const QString& root);
// The content type of a file extension (any case); "application/octet-stream" when unknown.
QString mime(const QString& extension);

// The prompt for the agent: a header line and one numbered line per note.
QString feedback(const QList<Note>& notes);

}
