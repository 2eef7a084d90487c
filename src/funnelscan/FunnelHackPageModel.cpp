/*
 * Holds the state of the page that starts funnel scans, imports recorded ones and shows their
 * results. start() creates a project and hands the options to the shared FunnelScanRun, whose
 * changes are passed on as this model's own. An import goes from importZip() through importInto()
 * to endImport(), alternating between worker and main thread, with importBusy blocking a second
 * import or a start meanwhile. card(), showsList() and rows() work out their answers from the
 * current state at each call.
 */
#include "FunnelHackPageModel.h"
#include "funnel/scan/FunnelHack.h"
#include "funnel/scan/FunnelHackImport.h"
#include "projects/FunnelScanEngine.h"
#include "FunnelScanRun.h"
#include "ScanResultCache.h"
#include "core/NubrikError.h"
#include "core/UuidText.h"
#include "core/WaitPool.h"
#include "records/Project.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QUrl>

namespace {
const QString kScanFolder = QStringLiteral("/funnelhack");

// Strips spaces and tabs only, so " \tx\n " becomes "x\n". On a text of nothing but blanks `first`
// reaches `last` and the result is empty.
QString trimmedBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// Deletes on the pool, so that a large folder does not hold up the calling thread.
void removeLater(const QString& folder)
{
    WaitPool::shared().start([folder] { QDir(folder).removeRecursively(); });
}

// What a step on the worker thread hands back: a path, or the German reason it failed.
struct Outcome {
    QString path;
    // Filled only by the unpacking step, and only when the scan could be loaded.
    std::optional<QString> startUrl;
    std::optional<QString> failure;
};
}

FunnelHackPageModel::FunnelHackPageModel(QObject* parent)
    : QObject(parent)
    , chosenAgent(standardAgent())
{
    // card(), showsList() and rows() read these shared objects directly, so a change there is a
    // change of this model too.
    connect(&FunnelScanRun::shared(), &FunnelScanRun::changed, this, &FunnelHackPageModel::changed);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &FunnelHackPageModel::changed);
}

void FunnelHackPageModel::setUrl(const QString& url)
{
    // Setting the same text again emits nothing.
    if (url == address)
        return;
    address = url;
    Q_EMIT changed();
}

void FunnelHackPageModel::setMaxSteps(int value)
{
    steps = std::clamp(value, kMinSteps, kMaxSteps);
    Q_EMIT changed();
}

void FunnelHackPageModel::setVideo(bool on)
{
    withVideo = on;
    Q_EMIT changed();
}

void FunnelHackPageModel::setOptin(bool on)
{
    // Switching off never asks. Switching on needs a handler that agrees; without one the option
    // stays off. The signal follows in either case, so a control that was refused can return to
    // off.
    withOptin = on && askConsent && askConsent(consent());
    Q_EMIT changed();
}

void FunnelHackPageModel::setAgent(Agent agent)
{
    chosenAgent = agent;
    Q_EMIT changed();
}

void FunnelHackPageModel::select(const std::optional<QString>& scanFolder)
{
    selectedFolder = scanFolder;
    Q_EMIT changed();
}

void FunnelHackPageModel::setError(const std::optional<QString>& text)
{
    errorText = text;
    Q_EMIT changed();
}

FunnelHackPageModel::Consent FunnelHackPageModel::consent()
{
    return {QStringLiteral("Opt-in für diesen Funnel erlauben?"),
            QStringList{QStringLiteral("Damit Danke-Seite, Upsells und Folgeseiten erfasst werden, trägt sich der Scan "
                                       "einmal ein:"),
                        QStringLiteral("• nur einmal für diesen Funnel, keine Massenanmeldungen"),
                        QStringLiteral("• Testname „Max Test“ und ein Wegwerf-Postfach (mail.tm), keine echten Daten "
                                       "von dir"),
                        QStringLiteral("• Mails werden nicht ausgewertet, nur der Bestätigungslink wird geöffnet"),
                        QStringLiteral("• Halt vor jeder Zahlung: der Checkout wird erfasst, nichts abgeschickt"),
                        QStringLiteral("• keine CAPTCHA-Umgehung (dann bitte manuell im Addon weitermachen)")}
                .join(u'\n'),
            {QStringLiteral("Ja, einmal für diesen Funnel"), QStringLiteral("Abbrechen")}};
}

QString FunnelHackPageModel::stepsLabel() const
{
    return stepsPrefix() + QString::number(steps);
}

QString FunnelHackPageModel::stepsPrefix()
{
    return QStringLiteral("Max. Schritte: ");
}

QString FunnelHackPageModel::estimate() const
{
    return FunnelScanEngine::estimate(steps, withVideo);
}

QString FunnelHackPageModel::fairText()
{
    return QStringLiteral("Fair modellieren: ") + FunnelScanEngine::rules().mid(0, 2).join(u' ');
}

// An address without a scheme, such as "example.com", is turned down.
bool FunnelHackPageModel::startable(const QString& url)
{
    const QUrl parsed(url);
    return parsed.isValid() && parsed.scheme().startsWith(QLatin1String("http"));
}

bool FunnelHackPageModel::canStart() const
{
    return startable(address) && !importBusy;
}

QString FunnelHackPageModel::importLabel() const
{
    return importBusy ? QStringLiteral("Importiere …") : QStringLiteral("Aufnahme importieren …");
}

FunnelHackPageModel::Card FunnelHackPageModel::card() const
{
    // A selected folder counts only if its result can be loaded; otherwise the state of the run
    // decides between progress and form.
    if (selectedFolder && ScanResultCache::load(*selectedFolder))
        return Card::result;
    const FunnelScanRun& run = FunnelScanRun::shared();
    return run.running() || run.exitCode() ? Card::progress : Card::form;
}

bool FunnelHackPageModel::showsList() const
{
    return !selectedFolder && !FunnelScanRun::shared().running() && !FunnelHack::scannedProjects().isEmpty();
}

QList<FunnelHackPageModel::Row> FunnelHackPageModel::rows() const
{
    QList<Row> out;
    for (const Project& project : FunnelHack::scannedProjects()) {
        const QString folder = project.path + kScanFolder;
        const auto scan = ScanResultCache::load(folder);
        // A project whose scan cannot be loaded is still listed, just without a number of steps.
        out.append({project.name, folder, scan ? std::optional<int>(int(scan->steps.size())) : std::nullopt,
                    project.agent.value_or(standardAgent())});
    }
    return out;
}

// Returns true only once the run has been started. Each earlier return leaves the opt-in as it
// was, and a bad address or a failed project also sets the error text.
bool FunnelHackPageModel::start()
{
    // While a scan runs the form is hidden; a second start would only take the running scan's
    // completion action away.
    if (importBusy || FunnelScanRun::shared().running())
        return false;
    setError(std::nullopt);
    const QString trimmed = trimmedBlanks(address);
    if (!startable(trimmed)) {
        setError(QStringLiteral("Bitte eine Adresse mit https:// eingeben."));
        return false;
    }
    QString folder;
    try {
        folder = FunnelHack::createProject(trimmed, chosenAgent).path + kScanFolder;
    } catch (const NubrikError& failure) {
        setError(failure.message);
        return false;
    }
    FunnelScanRun& run = FunnelScanRun::shared();
    // Set before run.start(), so that even a very quick end finds its handler. It captures copies
    // and not the page, which may be gone or hold another address by then.
    run.onFinish = [folder, trimmed](int code, const QString&) { finished(folder, trimmed, code); };
    FunnelScanRun::Options options;
    options.url = trimmed;
    options.out = folder;
    options.maxSteps = steps;
    options.optin = withOptin;
    options.video = withVideo;
    options.videoEncoder = QStringLiteral("auto");
    run.start(options);
    // Consent covers a single scan, so the next one has to ask again.
    withOptin = false;
    Q_EMIT changed();
    return true;
}

void FunnelHackPageModel::showResult()
{
    FunnelScanRun& run = FunnelScanRun::shared();
    // The folder is taken before the reset, so the selection does not depend on what the run
    // keeps. Without a loadable result the old selection stays.
    if (run.outDir() && ScanResultCache::load(*run.outDir()))
        selectedFolder = *run.outDir();
    run.reset();
    Q_EMIT changed();
}

void FunnelHackPageModel::finished(const QString& scanFolder, const QString& address, int code)
{
    if (code != 0 && code != 1 && code != 130)
        return;
    if (!FunnelScanResult::load(scanFolder))
        return;
    Store::shared().notify(QStringLiteral("Funnel-Hack fertig"),
                           FunnelHack::hostOf(address).remove(QStringLiteral("www.")), false);
}

QString FunnelHackPageModel::importAddress(const std::optional<QString>& startUrl)
{
    if (startUrl && !startUrl->contains(QRegularExpression(QStringLiteral("\\s")))) {
        const QUrl url(*startUrl, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            && !url.host().isEmpty())
            return *startUrl;
    }
    return QStringLiteral("aufnahme");
}

// The first half of an import: unpacks into a temporary probe folder on the worker and reads the
// start address there. The project is created only afterwards, so an archive that fails here
// leaves no project behind.
void FunnelHackPageModel::importZip(const QString& zip)
{
    if (importBusy)
        return;
    errorText.reset();
    importBusy = true;
    Q_EMIT changed();
    // The random part gives each import a folder of its own.
    const QString probe = QDir::tempPath() + QStringLiteral("/nubrik-import-probe-") + UuidText::upper(QUuid::createUuid());
    // The application serves as context, not the page, so the reply can still clear the probe
    // folder after the page has gone. The worker captures only strings for the same reason.
    WaitPool::run(
        QCoreApplication::instance(),
        [zip, probe] {
            Outcome outcome;
            try {
                outcome.path = FunnelHack::importZip(zip, probe);
                if (const auto scan = FunnelScanResult::load(outcome.path))
                    outcome.startUrl = scan->startUrl;
            } catch (const NubrikError& failure) {
                outcome.failure = failure.message;
                // A failed unpacking clears up here, so the reply has only the message to report.
                // After success the folder must stay, because importInto() takes the scan out of
                // it.
                QDir(probe).removeRecursively();
            }
            return outcome;
        },
        [page = QPointer(this), probe, zip](const Outcome& outcome) {
            if (!page)
                return removeLater(probe);
            if (outcome.failure)
                return page->endImport(std::nullopt, outcome.failure);
            // From here importInto() is responsible for the probe folder and removes it on success
            // and on failure.
            page->importInto(probe, outcome.path, importAddress(outcome.startUrl));
        });
}

// The second half of the import: the project on the main thread, the scan moved in off it.
void FunnelHackPageModel::importInto(const QString& probe, const QString& scan, const QString& startUrl)
{
    QString projectFolder;
    try {
        projectFolder = FunnelHack::createProject(startUrl, chosenAgent).path;
    } catch (const NubrikError& failure) {
        removeLater(probe);
        return endImport(std::nullopt, failure.message);
    }
    WaitPool::run(
        QCoreApplication::instance(),
        [probe, scan, projectFolder] {
            Outcome outcome;
            try {
                outcome.path = FunnelHackImport::placeScan(scan, projectFolder);
            } catch (const NubrikError& failure) {
                outcome.failure = failure.message;
            }
            // Must follow placeScan(), whose source comes from the unpacked probe. It runs after a
            // caught failure as well.
            QDir(probe).removeRecursively();
            return outcome;
        },
        [page = QPointer(this)](const Outcome& outcome) {
            // If the page has gone, the scan is in its project all the same; only the selection is
            // dropped.
            if (page)
                page->endImport(outcome.failure ? std::nullopt : std::optional(outcome.path), outcome.failure);
        });
}

// Every import that still has its page ends here, which lifts the block set by importZip(). A
// failure keeps the previous selection, and a success clears the error because `failure` is then
// empty.
void FunnelHackPageModel::endImport(const std::optional<QString>& selection, const std::optional<QString>& failure)
{
    importBusy = false;
    if (selection)
        selectedFolder = selection;
    errorText = failure;
    Q_EMIT changed();
}
