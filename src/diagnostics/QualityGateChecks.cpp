/*
 * Writes a plain page into a project folder and a faulty one into its dist folder, then checks
 * which of them is chosen and how findings are merged. The browser part runs only when the tools
 * are found; it waits for a report from another thread and checks its findings, a screenshot and
 * the summary made from it.
 */
#include "QualityGateChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "agents/AgentEnv.h"
#include "core/AtomicFile.h"
#include "projects/QualityCheck.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr double kPageCheckLimit = 90;
// The pool's answer comes a little after the script's own limit.
constexpr double kPageCheckWait = kPageCheckLimit + 10;
constexpr double kToolSearchWait = 30;
// The browsers the page-check script knows, in its order.
const QStringList kBrowsers{"chromium", "chromium-browser", "google-chrome-stable", "google-chrome", "chrome"};

const QByteArray kProjectPage =
    "<!doctype html><meta name=viewport content='width=device-width'><title>T</title><h1>X</h1>";
// Three planted errors: a block 700 px wide, which overflows a 390 px phone, the placeholder text
// "Lorem ipsum", and the image weg.png, which is never written.
const QByteArray kBuiltPage =
    "<!doctype html><html lang=de><head><meta charset=utf-8><meta name=viewport "
    "content='width=device-width,initial-scale=1'><title>T</title></head><body style='margin:0'><h1>Hallo</h1>"
    "<div style='width:700px'>breit</div><p>Lorem ipsum</p><img src=weg.png alt=x></body></html>";

bool browserToolsFound()
{
    const auto found = SelfTest::awaitOffMainThread(
        [] {
            // Node is required, but one browser of the list is enough; the search ends at the
            // first one found.
            return AgentEnv::find(QStringLiteral("node"))
                   && std::any_of(kBrowsers.begin(), kBrowsers.end(), [](const QString& name) { return AgentEnv::find(name).has_value(); });
        },
        kToolSearchWait);
    // No answer within the 30 seconds counts as not found, so the browser part is skipped rather
    // than failed.
    return found.value_or(false);
}

// The two findings differ only in the device. Merging must leave one, whose `where` joins both
// with a plus sign.
bool mergedOnce()
{
    const QList<QualityCheck::Finding> findings =
        QualityCheck::merged({{"fehler", "/", "Handy 390 px", "A"}, {"fehler", "/", "Desktop 1440 px", "A"}});
    return findings.size() == 1 && findings.first().where.contains(QLatin1Char('+'));
}

QString issueTexts(const QualityCheck::Report& report)
{
    QStringList texts;
    for (const QualityCheck::Issue& issue : report.issues)
        texts.append(issue.text);
    return texts.join(QLatin1Char(' '));
}

void browserChecks(const QString& folder)
{
    // The outer optional is empty when no answer came in time, the inner one when the run gave no
    // report. `folder` is captured by value, so the work does not depend on this call's variables.
    const std::optional<std::optional<QualityCheck::Report>> answer = SelfTest::awaitOffMainThread(
        [folder] { return QualityCheck::run(folder, std::nullopt, kPageCheckLimit); }, kPageCheckWait);
    // Folds both cases into one empty report; the checks below then fail without touching it.
    const std::optional<QualityCheck::Report> report = answer.value_or(std::nullopt);
    const QString texts = report ? issueTexts(*report) : QString();
    // The script's verdict `ok` means "no errors": this page has three, so it must be off.
    SelfTest::check(report && !report->ok && texts.contains(QStringLiteral("breiter als der Bildschirm"))
                        && texts.contains(QLatin1String("Lorem")) && texts.contains(QLatin1String("weg.png"))
                        && QFileInfo::exists(folder + QStringLiteral("/.nb/screens/start-390.png")),
                    QStringLiteral("Chrome-Prüfung findet Überlauf, Platzhalter, fehlendes Bild und macht Bilder"));
    const QString summary = report ? QualityCheck::summary(*report) : QString();
    SelfTest::check(report && summary.startsWith(QStringLiteral("Automatische Qualitätsprüfung")) && summary.contains(QLatin1String("FEHLER")),
                    QStringLiteral("Zusammenfassung für Agent und Prüfung"));
}
}

void QualityGateChecks::run()
{
    ScratchFolder folder(QStringLiteral("nb2-qa-"), ScratchFolder::Name::shortUuid);
    QDir().mkpath(folder.file(QStringLiteral("dist")));
    AtomicFile::write(folder.file(QStringLiteral("index.html")), kProjectPage);
    AtomicFile::write(folder.file(QStringLiteral("dist/index.html")), kBuiltPage);

    SelfTest::check(QualityCheck::siteDir(folder.path()) == folder.path() + QStringLiteral("/dist"),
                    QStringLiteral("Prüfung nimmt die Build-Ausgabe (dist) vor dem Projektordner"));
    SelfTest::check(mergedOnce(), QStringLiteral("gleicher Befund auf Handy und Desktop wird einmal gemeldet"));
    // A machine without the tools gets a line in the output, not a failed check.
    if (browserToolsFound())
        browserChecks(folder.path());
    else
        SelfTest::title(QStringLiteral("  – Chrome-Prüfung übersprungen (Node oder Chrome fehlt)"));
}
