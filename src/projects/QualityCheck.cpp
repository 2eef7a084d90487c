/*
 * Runs a Node script over one page or the built site of a project and turns its JSON report into
 * findings and German text. `run` first settles the target: a missing page or site ends it with
 * nothing, while a real path outside the project ends it with a report that holds the refusal.
 * Otherwise the script's output goes to `reportFrom`, which finds the report line and has
 * `Report::fromJson` read it. `summary` later passes the issues through `merged`, so one problem
 * seen on several devices counts once.
 */
#include "QualityCheck.h"
#include "agents/AgentEnv.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "projects/FunnelScanEngine.h"
#include "platform/Resources.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <map>
#include <tuple>

const Defaults::Key QualityCheck::kEnabled{"autoQualityCheck", Defaults::Type::Bool, true};
const Defaults::Key QualityCheck::kScriptPath{"qaScript", Defaults::Type::String, QString()};

namespace {
const QString kError = QStringLiteral("fehler");
// Caps on the listed lines only: the head of the summary still counts all findings, so 12 errors
// read "12 Fehler" followed by 8 lines.
constexpr int kErrorLines = 8;
constexpr int kHintLines = 6;

QJsonArray textArray(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

QString placeName(const QString& page)
{
    return page == QLatin1String("/") ? QStringLiteral("Startseite") : page;
}

// Links may lead anywhere inside the project, never out of it.
bool realPathInside(const QString& project, const QString& path)
{
    // Canonical paths have links and ".." resolved and are empty when the path does not exist, so
    // a missing path counts as outside. The "/" added to the root keeps a sibling out:
    // "/a/site-old" begins with "/a/site" but not with "/a/site/".
    const QString root = QFileInfo(project).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !real.isEmpty() && (real == root || real.startsWith(root + QLatin1Char('/')));
}

QString outsideText(const QString& project, const QString& path)
{
    // Names the path inside the project first and the link's real target second. Both go into one
    // `arg` call, so a "%2" in a file name is not taken for a placeholder.
    return QStringLiteral("„%1“ liegt außerhalb des Projektordners (eine Verknüpfung führt nach „%2“). Aus "
                          "Sicherheitsgründen wird es weder geprüft noch gezeigt oder veröffentlicht: lege die Seite "
                          "in den Projektordner.")
        .arg(QDir(project).relativeFilePath(path), QFileInfo(path).canonicalFilePath());
}

// A refusal has the shape of an ordinary report, so callers need no special case: `summary` shows
// it as one error with 0 pages.
QualityCheck::Report refusedReport(const QString& reason)
{
    return {false, {}, {{kError, QStringLiteral("/"), QStringLiteral("alle"), reason}}, {}};
}

// What the script is to check, or the refusal to check it.
struct Target {
    // Either the arguments or the refusal is filled, never both; `run` must look at the refusal
    // before it uses the arguments.
    QStringList arguments;
    std::optional<QualityCheck::Report> refusal;
};

// Nothing when the page or the site is missing.
std::optional<Target> checkTarget(const QString& project, const std::optional<QString>& page)
{
    if (page) {
        const QString file = project + QLatin1Char('/') + *page;
        // Has to come before the path check: a missing file has no canonical path and would be
        // refused as lying outside instead of counting as missing.
        if (!QFileInfo(file).isFile())
            return std::nullopt;
        if (!realPathInside(project, file))
            return Target{{}, refusedReport(outsideText(project, file))};
        return Target{{QStringLiteral("--project"), project, QStringLiteral("--page"), *page}, std::nullopt};
    }
    const auto site = QualityCheck::siteDir(project);
    if (!site)
        return std::nullopt;
    if (const auto refusal = QualityCheck::siteOutside(project))
        return Target{{}, refusedReport(*refusal)};
    return Target{{QStringLiteral("--dir"), *site}, std::nullopt};
}

QString findingLines(const QList<QualityCheck::Finding>& findings, int limit, const QString& label)
{
    QString lines;
    // `first` must not be asked for more than the list holds: with a limit of 8, 3 findings give 3
    // lines.
    for (const auto& finding : findings.first(qMin(limit, findings.size())))
        lines += QStringLiteral("\n- %1 (%2): %3").arg(label, finding.where, finding.text);
    return lines;
}
}

QJsonObject QualityCheck::Issue::toJson() const
{
    return {{"level", level}, {"page", page}, {"device", device}, {"text", text}};
}

QualityCheck::Issue QualityCheck::Issue::fromJson(const QJsonObject& json)
{
    const JsonReader reader(json, QStringLiteral("Befund"));
    // The values fill the fields by position and all four are strings, so a swapped pair would
    // compile unnoticed.
    return {reader.string("level"), reader.string("page"), reader.string("device"), reader.string("text")};
}

size_t QualityCheck::qHash(const Issue& issue, size_t seed)
{
    // Mixes the fields that `==` compares, so equal issues hash alike. A new field joins the
    // defaulted `==` by itself but has to be added here by hand.
    return qHashMulti(seed, issue.level, issue.page, issue.device, issue.text);
}

QJsonObject QualityCheck::Report::toJson() const
{
    QJsonArray issueList;
    for (const Issue& issue : issues)
        issueList.append(issue.toJson());
    return {{"ok", ok}, {"pages", textArray(pages)}, {"issues", issueList}, {"screens", textArray(screens)}};
}

QualityCheck::Report QualityCheck::Report::fromJson(const QJsonObject& json)
{
    const JsonReader reader(json, QStringLiteral("Prüfbericht"));
    return {reader.boolean("ok"), reader.strings("pages"), reader.objects("issues", Issue::fromJson),
            reader.strings("screens")};
}

bool QualityCheck::enabled()
{
    return Defaults::shared().boolValue(kEnabled);
}

QString QualityCheck::script()
{
    return Resources::path(QStringLiteral("QualityCheck/qa-check.mjs"));
}

void QualityCheck::publishScript()
{
    Defaults::shared().set(kScriptPath, script());
}

std::optional<QString> QualityCheck::siteDir(const QString& project)
{
    // With both dist/index.html and an index.html in the project folder, dist wins, as the project
    // folder is tried only after the loop. `exists` follows links, so a dangling index.html does
    // not count.
    for (const char* folder : {"dist", "build", "out", "public", "site", "docs"}) {
        const QString dir = project + QLatin1Char('/') + QLatin1String(folder);
        if (QFileInfo::exists(dir + QStringLiteral("/index.html")))
            return dir;
    }
    if (QFileInfo::exists(project + QStringLiteral("/index.html")))
        return project;
    return std::nullopt;
}

std::optional<QString> QualityCheck::siteOutside(const QString& project)
{
    const auto site = siteDir(project);
    if (!site || realPathInside(project, *site))
        return std::nullopt;
    return outsideText(project, *site);
}

std::optional<QualityCheck::Report> QualityCheck::run(const QString& project, const std::optional<QString>& page,
                                                      double timeoutSeconds, const std::optional<QString>& out)
{
    const auto target = checkTarget(project, page);
    // A refusal is returned before `node` is looked for, so it is reported even where Node is not
    // installed.
    if (!target || target->refusal)
        return target ? target->refusal : std::nullopt;
    const auto node = AgentEnv::find(QStringLiteral("node"));
    if (!node)
        return std::nullopt;
    // The script replaces the pictures there: never through a link out of the project (a given
    // folder of the caller's own is its business).
    const QString screens = out.value_or(project + QStringLiteral("/.nb/screens"));
    if (const auto refusal = out ? std::nullopt : AtomicFile::linkOutOf(project, screens)) {
        qWarning().noquote() << *refusal;
        return std::nullopt;
    }
    // Node takes the first plain argument as the file to run and hands the rest to it, so the
    // script path must stand before the options.
    const QStringList arguments = QStringList{script()} + target->arguments
        + QStringList{QStringLiteral("--out"), screens, QStringLiteral("--engine"), FunnelScanEngine::dir()};
    return reportFrom(AgentEnv::run(*node, arguments, timeoutSeconds, AgentEnv::toolEnvironment()));
}

std::optional<QualityCheck::Report> QualityCheck::reportFrom(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Searching from the end skips log lines around the report: in "start", "{…}", "fertig" the
    // last line is passed over and the middle one parsed. The report must therefore fit on one
    // line.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->startsWith(QLatin1Char('{')))
            continue;
        try {
            return Report::fromJson(JsonReader::parseObject(line->toUtf8(), QStringLiteral("Prüfbericht")));
        } catch (const NubrikError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QList<QualityCheck::Finding> QualityCheck::merged(const QList<Issue>& issues)
{
    // Level, page and text stay separate, so an empty page or a "|" in a text shifts nothing.
    using Key = std::tuple<QString, QString, QString>;
    // The map sorts by key, so this list keeps the order in which the keys first appeared.
    QList<Key> order;
    std::map<Key, QStringList> devices;
    for (const Issue& issue : issues) {
        // An empty page counts as the start page, so the same text on "" for "mobile" and on "/"
        // for "desktop" becomes one finding: "Startseite · desktop + mobile".
        const Key key{issue.level, issue.page.isEmpty() ? QStringLiteral("/") : issue.page, issue.text};
        auto [place, isNew] = devices.try_emplace(key);
        if (isNew)
            order.append(key);
        // The same issue reported twice for one device names that device once.
        if (!place->second.contains(issue.device))
            place->second.append(issue.device);
    }
    QList<Finding> findings;
    for (const Key& key : order) {
        QStringList seenOn = devices.at(key);
        seenOn.sort();
        const auto& [level, page, text] = key;
        findings.append({level, text, placeName(page) + QStringLiteral(" · ") + seenOn.join(QStringLiteral(" + "))});
    }
    return findings;
}

QString QualityCheck::summary(const Report& report)
{
    const QList<Finding> findings = merged(report.issues);
    const QString head = QStringLiteral("Automatische Qualitätsprüfung: ");
    if (findings.isEmpty()) {
        // Without pictures the report is worded as a check of texts, as there is nothing in
        // .nb/screens to point to. `ok` is not consulted: only the issues decide the wording.
        if (report.screens.isEmpty())
            return head + QStringLiteral("keine Probleme gefunden (Texte, Fakten und Floskeln).");
        return head + QStringLiteral("keine Probleme gefunden (%1 Seite(n), Handy und Desktop). Bilder in .nb/screens/.")
                          .arg(report.pages.size());
    }
    QList<Finding> errors;
    QList<Finding> hints;
    for (const Finding& finding : findings)
        (finding.level == kError ? errors : hints).append(finding);
    // Only numbers go through `arg`; the finding lines are appended afterwards, so a "%1" in a
    // page's text stays untouched.
    return head
        + QStringLiteral("%1 Fehler, %2 Hinweise (%3 Seite(n) geprüft, Bilder in .nb/screens/).")
              .arg(errors.size())
              .arg(hints.size())
              .arg(report.pages.size())
        + findingLines(errors, kErrorLines, QStringLiteral("FEHLER")) + findingLines(hints, kHintLines, QStringLiteral("Hinweis"));
}
