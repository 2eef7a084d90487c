/*
 * Judges what the five scans left and what the app makes of it, printing one line per check
 * through SelfTest. The scan groups only read their Outcome; the recording and rules groups also
 * write archives, import folders and a project folder below the work folder. A missing result or
 * exit status turns into a failed check, since each optional is tested before its content is used.
 * Importing runs off the main thread under a time limit, and NubrikError is caught and turned into
 * a value the check can compare.
 */
#include "FunnelHackTestChecks.h"
#include "SelfTest.h"
#include "agents/AgentEnv.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/RawValue.h"
#include "funnel/model/ColorMath.h"
#include "funnel/scan/FreeFonts.h"
#include "funnel/scan/FunnelHack.h"
#include "projects/FunnelScanEngine.h"
#include "funnelscan/ScanStepDetailModel.h"
#include "records/Project.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kNone = QStringLiteral("–");
constexpr double kZipLimit = 120;
// 240 in all: the packing may use up its own 120, and as much again is left for the import, so a
// slow zip does not end the outer wait first.
constexpr double kImportWait = kZipLimit + 120;

using Step = FunnelScanResult::Step;

QString exitText(const std::optional<int>& exit)
{
    return exit ? QString::number(*exit) : kNone;
}

QStringList kinds(const FunnelScanResult& result)
{
    QStringList list;
    for (const Step& step : result.steps)
        list.append(step.kind);
    return list;
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool thumbsOnDisk(const QList<FunnelScanRun::Thumb>& thumbs)
{
    // The count is needed besides the file test, because all_of is true for an empty list.
    return thumbs.size() >= 2
           && std::all_of(thumbs.begin(), thumbs.end(), [](const FunnelScanRun::Thumb& thumb) { return fileExists(thumb.path); });
}

bool capturedFirstStep(const std::optional<FunnelScanResult>& result)
{
    if (!result || result->steps.isEmpty())
        return false;
    const Step& first = result->steps.first();
    // All four captures must be there: both page screenshots, the desktop view above the fold and
    // the desktop video.
    return first.desktop && first.mobile && first.atfDesktop && first.videoDesktop;
}

bool noDesktopVideo(const FunnelScanResult& result)
{
    // Also true for a result without steps, so it says something only together with the check of
    // the stop reason before it.
    return std::none_of(result.steps.begin(), result.steps.end(), [](const Step& step) { return step.videoDesktop.has_value(); });
}

qsizetype realPages(const FunnelConfig& config)
{
    // Leaves out placeholder pages, so pages the builder adds as placeholders do not disturb the
    // comparison with the number of scanned steps.
    return std::count_if(config.funnel.pages.begin(), config.funnel.pages.end(),
                         [](const FunnelConfig::Page& page) { return !page.placeholder; });
}

QString firstFontFamily(const FunnelScanResult& result)
{
    // Guards first(), which must not be called on an empty list.
    return result.fonts.isEmpty() ? QString() : result.fonts.first().family;
}

bool containsAll(const QString& text, const QStringList& parts)
{
    return std::all_of(parts.begin(), parts.end(), [&text](const QString& part) { return text.contains(part); });
}

void builderChecks(const FunnelScanResult& b)
{
    // The configuration is made from the scan result alone, and the expected type and page count
    // are taken from the same result, so the check holds for other test funnels too.
    const FunnelConfig config = FunnelHack::builderConfig(b, std::nullopt);
    SelfTest::check(config.funnel.type == rawValue(b.funnelType()) && realPages(config) == b.steps.size()
                        && config.start.source == QLatin1String("funnelHack"),
                    QStringLiteral("Als Funnel bauen: Typ %1, %2 Seiten + Rechtliches").arg(config.funnel.type).arg(b.steps.size()));
    // The expected heading font comes from the same FreeFonts::choose call the rule is defined by,
    // not from a fixed name. If the scan found a commercial font, its free substitute is what must
    // appear here.
    SelfTest::check(config.brand.paletteId == QLatin1String("custom") && ColorMath::check(config.brand.colors).isEmpty()
                        && config.brand.fonts.heading.family
                               == FreeFonts::choose(firstFontFamily(b), FreeFonts::Role::heading).family,
                    QStringLiteral("Farben und (freie) Schriften aus design.json, Kontrast WCAG AA"));
    const QString prompt = FunnelHack::analysisPrompt(b);
    // The prompt must name the scan's files and the modelling rules. "WebFetch" may not occur in
    // it at all, so even a sentence that forbids the tool would fail this check.
    SelfTest::check(containsAll(prompt, {QStringLiteral("funnelhack/funnel.json"), QStringLiteral("design-tokens.css"),
                                         QStringLiteral("NICHT neu aus dem Netz"), QStringLiteral("IMMER eigen"),
                                         QStringLiteral("MODELL.md")})
                        && !prompt.contains(QLatin1String("WebFetch")),
                    QStringLiteral("Analyse-Auftrag nutzt Scan-Dateien statt WebFetch, mit Regeln und Phase Modellieren"));
}

std::optional<FunnelScanResult::Video> desktopVideo(const std::optional<FunnelScanResult>& result)
{
    // Asks for the key before reading it, as value() would give a default video for a missing one
    // and hide that nothing was recorded.
    if (!result || result->steps.isEmpty() || !result->steps.first().videoInfo.contains(QStringLiteral("desktop")))
        return std::nullopt;
    return result->steps.first().videoInfo.value(QStringLiteral("desktop"));
}

// The step view's rule: MP4 plays in the app's player, anything else opens in the browser.
bool playsInApp(const FunnelScanResult::Video& video, const QString& format)
{
    Step step;
    // Works on a copy with only the format changed, so one recorded video is enough to try the
    // rule for both "mp4" and "webm", whichever the encoder produced.
    FunnelScanResult::Video as = video;
    as.format = format;
    step.videoInfo.insert(QStringLiteral("desktop"), as);
    const QList<ScanStepDetailModel::VideoButton> buttons = ScanStepDetailModel::videoButtons(step);
    return !buttons.isEmpty() && buttons.first().inApp;
}

// Packs A's scan folder as a recording is packed and imports it; nothing when a step failed.
std::optional<FunnelScanResult> importedRecording(const QString& work, const QString& scanFolder)
{
    const QString archive = work + QStringLiteral("/aufnahme.zip");
    // Runs in the parent of the scan folder and names only its last part, so the entries start
    // with "funnelhack/" instead of the full path. For work/a/funnelhack the tool runs in work/a.
    // Whether the packing worked is not asked here; the import shows it.
    if (const std::optional<QString> zip = AgentEnv::find(QStringLiteral("zip")))
        AgentEnv::runIn(QFileInfo(scanFolder).path(), *zip,
                        {QStringLiteral("-r"), QStringLiteral("-q"), archive, QFileInfo(scanFolder).fileName()}, kZipLimit,
                        AgentEnv::toolEnvironment());
    // The error is turned into an empty result here, so it does not leave the job that runs on the
    // other thread.
    try {
        return FunnelScanResult::load(FunnelHack::importZip(archive, work + QStringLiteral("/import")));
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

bool importRefused(const QString& archive, const QString& into)
{
    // Only a NubrikError counts as a refusal; a normal return means the archive was accepted.
    try {
        FunnelHack::importZip(archive, into);
        return false;
    } catch (const NubrikError&) {
        return true;
    }
}

QString textOf(const QString& path)
{
    // A file that cannot be read gives an empty text, so the searches in it fail instead of the
    // program.
    return QString::fromUtf8(AtomicFile::read(path).value_or(QByteArray()));
}
}

void FunnelHackTestChecks::withoutOptin(const Outcome& a)
{
    // An empty optional is unequal to 0, so a scan that did not start or passed its limit fails
    // here and prints the dash.
    SelfTest::check(a.exit == 0, QStringLiteral("Scan ohne Opt-in: Exit 0 (%1)").arg(exitText(a.exit)));
    SelfTest::check(thumbsOnDisk(a.thumbs), QStringLiteral("Live-Thumbnails je Schritt (%1)").arg(a.thumbs.size()));
    // The whole list is compared: exactly two steps in this order, and the stop must be due to the
    // skipped opt-in rather than to the step limit of 6.
    SelfTest::check(a.result && kinds(*a.result) == QStringList{QStringLiteral("landing"), QStringLiteral("optin")}
                        && a.result->stopReason == QStringLiteral("optin-skipped"),
                    QStringLiteral("Ergebnis: Landing → Opt-in, Halt ohne Opt-in"));
    SelfTest::check(capturedFirstStep(a.result), QStringLiteral("Screenshots Desktop/Handy und Video gefunden"));
    SelfTest::check(a.result && !a.result->palette.isEmpty() && !a.result->fonts.isEmpty() && !a.result->tech.isEmpty(),
                    QStringLiteral("Design-Palette, Schriften und Technik gelesen"));
    SelfTest::check(fileExists(a.folder + QStringLiteral("/index.html")) && fileExists(a.folder + QStringLiteral("/design-tokens.css")),
                    QStringLiteral("index.html und design-tokens.css vorhanden"));
}

void FunnelHackTestChecks::withOptin(const Outcome& b)
{
    SelfTest::check(b.exit == 0 && b.result && b.result->stopReason == QStringLiteral("checkout") && b.result->optinUsed,
                    QStringLiteral("Mit Opt-in: Halt vor der Zahlung (%1)")
                        .arg(b.result ? kinds(*b.result).join(QStringLiteral("→")) : kNone));
    SelfTest::check(b.result && noDesktopVideo(*b.result), QStringLiteral("„ohne Video“ wird beachtet"));
    // The builder checks need a real result to work on; without one the two checks above have
    // already failed.
    if (b.result)
        builderChecks(*b.result);
}

void FunnelHackTestChecks::forcedEncoder(const Outcome& w)
{
    const std::optional<FunnelScanResult::Video> video = desktopVideo(w.result);
    const QString found = video ? video->format + QStringLiteral(", ") + video->codec.value_or(QStringLiteral("?")) : kNone;
    // The container may be either format, but the encoder must be the forced one. The size over
    // 1000 bytes keeps an empty or barely begun file from passing.
    SelfTest::check(w.exit == 0 && video && fileExists(video->path)
                        && (video->format == QLatin1String("mp4") || video->format == QLatin1String("webm"))
                        && video->encoder == QStringLiteral("webcodecs") && QFileInfo(video->path).size() > 1000,
                    QStringLiteral("--video-encoder webcodecs: Video-Datei vorhanden (%1)").arg(found));
    SelfTest::check(video && playsInApp(*video, QStringLiteral("mp4")) && !playsInApp(*video, QStringLiteral("webm")),
                    QStringLiteral("MP4 im App-Player, WebM/Bildfolge im Browser"));
}

void FunnelHackTestChecks::aborted(const Outcome& c)
{
    // The status must arrive through the normal finish: a scan that had to be stopped at its limit
    // has no status and fails here.
    SelfTest::check(c.exit == 130 && c.finalMessage == QStringLiteral("Abgebrochen. Das Teilergebnis ist gespeichert."),
                    QStringLiteral("Abbrechen: Exit 130 mit deutscher Meldung"));
}

void FunnelHackTestChecks::unreachable(const Outcome& d)
{
    SelfTest::check(d.exit == 4 && d.finalMessage && d.finalMessage->contains(QStringLiteral("nicht erreichbar")),
                    QStringLiteral("Nicht erreichbar: Exit 4 mit verständlicher Meldung"));
}

void FunnelHackTestChecks::exitMessages()
{
    // Asks for these texts directly by status, because none of the five scans is set up to end
    // with 2 or 3.
    SelfTest::check(FunnelScanEngine::exitMessage(3).contains(QLatin1String("Chrome"))
                        && FunnelScanEngine::exitMessage(2).contains(QLatin1String("aktualisieren")),
                    QStringLiteral("Meldungen für Chrome fehlt (3) und Aufruffehler (2)"));
}

void FunnelHackTestChecks::recordings(const QString& work, const Outcome& a)
{
    const QString folder = a.folder;
    const std::optional<FunnelScanResult> imported =
        SelfTest::awaitOffMainThread([work, folder] { return importedRecording(work, folder); }, kImportWait)
            .value_or(std::nullopt);
    SelfTest::check(imported && a.result && imported->steps.size() == a.result->steps.size(),
                    QStringLiteral("Aufnahme importieren: ZIP → funnelhack/ lesbar"));

    const QString broken = work + QStringLiteral("/kaputt.zip");
    // Eight bytes of plain text under a .zip name, so the refusal has to come from the content and
    // not from the ending.
    AtomicFile::write(broken, QByteArrayLiteral("kein zip"));
    // A folder of its own, so the files of the successful import above cannot mix with this one.
    const QString into = work + QStringLiteral("/import2");
    // No answer in time counts as not refused, so a hanging import fails the check.
    const bool refused = SelfTest::awaitOffMainThread([broken, into] { return importRefused(broken, into); }, kImportWait)
                             .value_or(false);
    SelfTest::check(refused, QStringLiteral("kaputtes ZIP wird abgelehnt"));
}

void FunnelHackTestChecks::rules(const QString& work, const QString& startUrl)
{
    const QString project = work + QStringLiteral("/projekt");
    QDir().mkpath(project);
    // The second round meets the files of the first. It must leave the block's start mark in
    // CLAUDE.md once; a writer that merely appends would give a count of 2.
    for (int round = 0; round < 2; ++round) {
        try {
            FunnelHack::writeRules(project, startUrl);
        } catch (const NubrikError&) {
            // Only the files tell.
        }
    }
    const QString claude = textOf(project + QStringLiteral("/CLAUDE.md"));
    const QString agents = textOf(project + QStringLiteral("/AGENTS.md"));
    SelfTest::check(claude.contains(QStringLiteral("IMMER eigen")) && agents.contains(QStringLiteral("Sehr nah modellieren"))
                        && claude.count(FunnelHack::rulesStart) == 1,
                    QStringLiteral("Regeln stehen in CLAUDE.md und AGENTS.md (einmal)"));
}
