#pragma once
#include "QualityCheckGate.h"
#include "core/Defaults.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>

struct PipelineTask;
struct Project;

// The automatic page check after a web project's hand-in: runs the page-check script
// (resources/QualityCheck/qa-check.mjs) in Chromium and turns its report into task comments.
namespace QualityCheck {

// One finding of the script. `level` "fehler" is an error, anything else a hint; `page` is a
// site path ("/" is the start page); `device` the viewport it was seen on ("alle" for all).
struct Issue {
    QString level;
    QString page;
    QString device;
    QString text;

    bool operator==(const Issue&) const = default;

    QJsonObject toJson() const;
    // Throws NubrikError when a key is missing or not a text.
    static Issue fromJson(const QJsonObject& json);
};
size_t qHash(const Issue& issue, size_t seed = 0);

// The script's report: its verdict, the pages checked, the findings and the screenshots written.
struct Report {
    bool ok = false;
    QStringList pages;
    QList<Issue> issues;
    QStringList screens;

    bool operator==(const Report&) const = default;

    QJsonObject toJson() const;
    static Report fromJson(const QJsonObject& json);
};

// Issues that differ only in their device, joined: `where` reads "<page> · <devices>".
struct Finding {
    QString level;
    QString text;
    QString where;

    bool operator==(const Finding&) const = default;
};

// "autoQualityCheck": the gate runs after every hand-in of a web project (default on).
extern const Defaults::Key kEnabled;
// "qaScript": where the command-line tool finds the script, published at launch.
extern const Defaults::Key kScriptPath;

bool enabled();
// The page-check script among the files shipped beside the program.
QString script();
// Stores `script()` under "qaScript".
void publishScript();

// The folder of the built site: the first of dist, build, out, public, site, docs and the
// project folder itself that holds an index.html; nothing when none does.
std::optional<QString> siteDir(const QString& project);
// Why the site folder may not be checked, shown or published: its real path lies outside the
// project (a link leads out), in German; nothing when it lies inside or there is none.
std::optional<QString> siteOutside(const QString& project);

// Runs the script on `page` (relative to the project folder) or, without one, on the built
// site, and gives its report; nothing when node, the page or the site is missing, or no report
// came back in time. A site or page whose real path lies outside the project is not checked:
// the report then holds that refusal as its one error. The pictures go to
// "<project>/.nb/screens", or to `out` when given (the script clears its own pictures there
// first). Blocking: call it off the main thread.
std::optional<Report> run(const QString& project, const std::optional<QString>& page, double timeoutSeconds,
                          const std::optional<QString>& out = std::nullopt);

// The report in the script's output: its last line that begins with "{"; nothing when there is
// none or that line is no report (earlier lines are not tried).
std::optional<Report> reportFrom(const QString& output);

// Findings in the order of their first issue; devices sorted and joined with " + ".
QList<Finding> merged(const QList<Issue>& issues);

// The German summary comment of a report.
QString summary(const Report& report);

// The gate that runs the check after a hand-in, and the reviews after it (QualityCheckGate).
using QualityCheckGate::afterHandIn;
using QualityCheckGate::critique;
using QualityCheckGate::visitors;
}
