/*
 * Holds the state behind the publish sheet and turns it into the texts, flags and link the sheet
 * shows. Starting it launches three background jobs (page check, look-up of `vercel`, list of
 * left-out paths) whose results arrive separately and in no fixed order, so the getters must give
 * a sensible answer for any mix of arrived and pending results. Export and deployment share one
 * path: a guard, a worker that turns errors into an outcome, then either the model or a user
 * notice. State changes end in changed(), after which the getters are read afresh.
 */
#include "PublishSheetModel.h"
#include "ui/Symbols.h"
#include "agents/AgentEnv.h"
#include "board/Publish.h"
#include "core/AppEvents.h"
#include "core/WaitPool.h"
#include "projects/ProjectRoot.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
constexpr double kCheckTimeout = 150;
const QString kBlocking = QStringLiteral("fehler");

// What of the project's site stays home; none when there is no site to publish.
QStringList leftOutOf(const Project& project)
{
    // A site that cannot be selected gives an empty list, so the sheet shows no left-out line,
    // just as when nothing stays home.
    try {
        return Publish::selection(project).leftOut;
    } catch (const NubrikError&) {
        return {};
    }
}

// The user hears of an outcome whose sheet is gone.
void notify(const QString& projectName, const PublishSheetModel::Outcome& outcome)
{
    // With an address the outcome's message comes first and the address second; without one the
    // project's name leads, because a bare message would not say which project it belongs to.
    if (outcome.address)
        emit AppEvents::shared().userNotice(outcome.message, *outcome.address);
    else
        emit AppEvents::shared().userNotice(QStringLiteral("Online stellen: %1").arg(projectName), outcome.message);
}
}

PublishSheetModel::PublishSheetModel(Project project, QObject* parent) : QObject(parent), p(std::move(project)) {}

QString PublishSheetModel::title() const
{
    return QStringLiteral("Online stellen: %1").arg(p.name);
}

void PublishSheetModel::start()
{
    // Clears what an earlier showing left behind. busy is kept, as an export or deployment may
    // still be running, and vercelFound keeps its last answer until the new look-up reports.
    checking = true;
    report.reset();
    msg.reset();
    url.reset();
    leftOut.clear();
    emit changed();
    // The worker gets its own copy of the path and never reads the model, which belongs to the
    // main thread.
    const QString folder = p.path;
    WaitPool::run(
        this, [folder] { return QualityCheck::run(folder, std::nullopt, kCheckTimeout); },
        [this](const std::optional<QualityCheck::Report>& result) { showReport(result); });
    WaitPool::run(
        this, [] { return AgentEnv::find(QStringLiteral("vercel")).has_value(); },
        [this](bool found) { setVercelFound(found); });
    WaitPool::run(this, [project = p] { return leftOutOf(project); }, [this](const QStringList& paths) { setLeftOut(paths); });
}

void PublishSheetModel::showReport(const std::optional<QualityCheck::Report>& result)
{
    // An empty result also ends the check: status() then reads "unavailable", yet the actions
    // open. Neither a failed nor an impossible check blocks an export or a deployment; the
    // findings just inform.
    report = result;
    checking = false;
    emit changed();
}

void PublishSheetModel::setVercelFound(bool found)
{
    // Until this first arrives the value is unset, which is neither true nor false: canPublish()
    // stays closed, while vercelTip() does not yet claim that Vercel is missing.
    vercelFound = found;
    emit changed();
}

void PublishSheetModel::setLeftOut(const QStringList& paths)
{
    leftOut = paths;
    emit changed();
}

std::optional<QString> PublishSheetModel::leftOutText() const
{
    if (leftOut.isEmpty())
        return std::nullopt;
    // With 11 paths the first 8 are listed and " und 3 weitere" follows; with 8 or fewer the list
    // stands alone.
    QString text = QStringLiteral("Bleibt auf deinem Rechner (kein Teil der fertigen Website): %1")
                       .arg(leftOut.first(qMin<qsizetype>(kShownLeftOut, leftOut.size())).join(QStringLiteral(", ")));
    if (leftOut.size() > kShownLeftOut)
        text += QStringLiteral(" und %1 weitere").arg(leftOut.size() - kShownLeftOut);
    return text;
}

PublishSheetModel::Status PublishSheetModel::status() const
{
    // Must come before the look at the report: start() empties the report, so a running check
    // would otherwise read as impossible.
    if (checking)
        return {Check::running, QString(), QStringLiteral("Seite wird geprüft …")};
    if (!report)
        return {Check::unavailable, u"exclamationmark.triangle"_symbol,
                QStringLiteral("Prüfung nicht möglich: keine index.html gefunden, oder Node/Chrome fehlt.")};
    // Findings of other levels do not count, so a report that holds nothing but those passes.
    const qsizetype blocking = blockingFindings().size();
    if (blocking == 0)
        return {Check::passed, u"checkmark.circle.fill"_symbol, QStringLiteral("Prüfung bestanden (Handy und Desktop)")};
    return {Check::failed, u"exclamationmark.triangle.fill"_symbol,
            QStringLiteral("%1 Fehler – besser zuerst beheben").arg(blocking)};
}

QList<QualityCheck::Finding> PublishSheetModel::blockingFindings() const
{
    QList<QualityCheck::Finding> blocking;
    if (!report)
        return blocking;
    // Merging comes before the filter, so the number in the status line counts joined findings,
    // not one per device.
    for (const QualityCheck::Finding& finding : QualityCheck::merged(report->issues))
        if (finding.level == kBlocking)
            blocking.append(finding);
    return blocking;
}

QStringList PublishSheetModel::bullets() const
{
    QStringList lines;
    if (checking)
        return lines;
    // Seven blocking findings give five bullets here, while the status line still says seven.
    const auto blocking = blockingFindings();
    for (const QualityCheck::Finding& finding : blocking.first(qMin<qsizetype>(kShownFindings, blocking.size())))
        lines.append(QStringLiteral("• ") + finding.text);
    return lines;
}

QString PublishSheetModel::vercelTip() const
{
    if (vercelFound == false)
        return QStringLiteral("Vercel ist auf diesem Rechner nicht eingerichtet");
    return QStringLiteral("Öffentlich erreichbar machen");
}

QString PublishSheetModel::archiveName() const
{
    return ProjectRoot::folderName(p.name) + QStringLiteral(".zip");
}

QString PublishSheetModel::confirmTitle() const
{
    return QStringLiteral("„%1“ jetzt öffentlich ins Internet stellen?").arg(p.name);
}

std::optional<QUrl> PublishSheetModel::link() const
{
    if (!url)
        return std::nullopt;
    const QUrl address(*url, QUrl::StrictMode);
    const bool web = address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http");
    if (!address.isValid() || !web || address.host().isEmpty())
        return std::nullopt;
    return address;
}

void PublishSheetModel::exportZip(const QString& archive)
{
    if (!actionsOpen())
        return;
    // A copy for the worker, which may still be packing after the model is destroyed.
    const Project project = p;
    runAction([project, archive] {
        try {
            Publish::zip(project, archive);
            return Outcome{QStringLiteral("Gesichert: %1").arg(archive), std::nullopt};
        } catch (const NubrikError& error) {
            return Outcome{error.message, std::nullopt};
        }
    });
}

void PublishSheetModel::publish()
{
    if (!canPublish())
        return;
    // Drops the previous message so it does not stand beside the running deployment; the address
    // of an earlier one stays until a new one replaces it.
    msg.reset();
    const Project project = p;
    runAction([project] {
        try {
            // When deploy() throws, this success text is never delivered; the error's message
            // becomes the outcome, without an address.
            return Outcome{online, Publish::deploy(project)};
        } catch (const NubrikError& error) {
            return Outcome{error.message, std::nullopt};
        }
    });
}

void PublishSheetModel::finish(const Outcome& outcome)
{
    busy = false;
    msg = outcome.message;
    // A later failure leaves an earlier address standing.
    if (outcome.address)
        url = outcome.address;
    emit changed();
}

void PublishSheetModel::runAction(std::function<Outcome()> work)
{
    // Set before the work is queued, so a second click finds actionsOpen() false and is ignored.
    // finish() opens the actions again.
    busy = true;
    emit changed();
    // The application carries the result home: it outlives the sheet, which may close meanwhile.
    WaitPool::run(QCoreApplication::instance(), std::move(work),
                  [model = QPointer<PublishSheetModel>(this), name = p.name](const Outcome& outcome) {
                      // The QPointer turns null once the model is destroyed; the project's name is
                      // captured separately because p is gone by then.
                      if (model)
                          model->finish(outcome);
                      else
                          notify(name, outcome);
                  });
}
