/*
 * Runs five funnel scans in turn on the one shared FunnelScanRun and hands what each left to the
 * check group for it. The scans are built as plain values first, then each is started, waited for
 * within its limit and read into an Outcome before the next starts, because the shared run keeps
 * its closing text and thumbnails only for the current scan. The check groups pick their scans by
 * position in the list.
 */
#include "FunnelHackTest.h"
#include "FunnelHackTestChecks.h"
#include "SelfTest.h"
#include "TestRoot.h"
#include "projects/FunnelScanEngine.h"

#include <QFileInfo>
#include <memory>

namespace {
constexpr double kScanLimit = 400;
// Shorter than the other limit, as the unreachable scan also passes the script a timeout of 5.
constexpr double kUnreachableLimit = 60;
// Nothing listens on the discard port of the loopback address.
const QString kNowhere = QStringLiteral("http://127.0.0.1:9/");

FunnelScanRun::Options options(const QString& url, const QString& out, int maxSteps, bool video, const QStringList& extra)
{
    FunnelScanRun::Options made;
    made.url = url;
    made.out = out;
    made.maxSteps = maxSteps;
    made.video = video;
    made.extra = extra;
    return made;
}

FunnelHackTestChecks::Outcome outcome(const FunnelHackTest::Scan& scan)
{
    // The scan has to be over before the folder, closing text and thumbnails are read; they are
    // read even when there is no exit status.
    const std::optional<int> exit = FunnelHackTest::scan(scan);
    const FunnelScanRun& run = FunnelScanRun::shared();
    return {exit, scan.options.out, FunnelScanResult::load(scan.options.out), run.finalMessage(), run.thumbs()};
}
}

QString FunnelHackTest::baseAddress(const QString& given)
{
    return given.endsWith(QLatin1Char('/')) ? given.chopped(1) : given;
}

QList<FunnelHackTest::Scan> FunnelHackTest::scans(const QString& base, const QString& work)
{
    const QString start = base + QLatin1Char('/');
    // Scan A, for example, writes to work + "/a/funnelhack". The last part has the same name for
    // each scan, and the recording check packs that folder by name.
    const auto out = [&work](const QString& letter) { return work + QLatin1Char('/') + letter + QStringLiteral("/funnelhack"); };
    const QStringList shortVideo{QStringLiteral("--video-max"), QStringLiteral("5")};

    Scan a{QStringLiteral("a"), options(start, out(QStringLiteral("a")), 6, true, shortVideo), kScanLimit, false};
    Scan b{QStringLiteral("b"),
           options(start, out(QStringLiteral("b")), 8, false, {QStringLiteral("--mail-wait"), QStringLiteral("20")}),
           kScanLimit, false};
    b.options.optin = true;
    // Sends the mail service address to the test funnel's own server, so the opt-in's mail does
    // not depend on an outside one.
    b.options.env.insert(QStringLiteral("MAILTM_BASE"), base + QStringLiteral("/mailtm"));
    Scan w{QStringLiteral("w"), options(start, out(QStringLiteral("w")), 2, true, shortVideo), kScanLimit, false};
    w.options.videoEncoder = QStringLiteral("webcodecs");
    Scan c{QStringLiteral("c"), options(start, out(QStringLiteral("c")), 8, true, shortVideo), kScanLimit, true};
    Scan d{QStringLiteral("d"), options(kNowhere, out(QStringLiteral("d")), 2, false, {QStringLiteral("--timeout"), QStringLiteral("5")}),
           kUnreachableLimit, false};
    return {a, b, w, c, d};
}

std::optional<int> FunnelHackTest::scan(const Scan& scan)
{
    FunnelScanRun& run = FunnelScanRun::shared();
    // Shared with the handler, which stays set on the run after this function returns. A late
    // finish then writes into this scan's own holder and not into a dead local or the next scan's
    // value.
    auto exit = std::make_shared<std::optional<int>>();
    run.onFinish = [exit](int status, const QString&) { *exit = status; };
    if (!run.start(scan.options))
        return std::nullopt;
    bool abortAsked = false;
    SelfTest::spin(scan.limit, [&] {
        // Asks for the abort once, at the first thumbnail; the wait goes on until the exit status
        // of the aborted run has arrived.
        if (scan.abortAfterFirst && !abortAsked && !run.thumbs().isEmpty()) {
            run.abort();
            abortAsked = true;
        }
        return exit->has_value();
    });
    if (*exit)
        return *exit;
    // Over its limit: nothing of it may linger into the next scan.
    run.abort();
    run.stop();
    SelfTest::spin(kStopWait, [&run] { return !run.running(); });
    return std::nullopt;
}

void FunnelHackTest::run(const QString& base, const QString& work)
{
    const QString folder = QFileInfo(work).absoluteFilePath();
    // Checked before the folder is emptied, so a refused folder keeps its content.
    if (!TestRoot::usable(folder, QLatin1String(kMarker))) {
        SelfTest::title(TestRoot::refusal(work));
        SelfTest::end(1);
    }
    TestRoot::renew(folder, QLatin1String(kMarker)); // a failure shows in the checks
    SelfTest::title(QStringLiteral("Funnel-Hacking 2.0 (Engine: %1)").arg(FunnelScanEngine::script()));
    const QList<Scan> all = scans(baseAddress(base), folder);
    // Kept by name because the recording check needs A's folder and result again after the other
    // scans.
    const FunnelHackTestChecks::Outcome a = outcome(all.at(0));
    FunnelHackTestChecks::withoutOptin(a);
    FunnelHackTestChecks::withOptin(outcome(all.at(1)));
    FunnelHackTestChecks::forcedEncoder(outcome(all.at(2)));
    FunnelHackTestChecks::aborted(outcome(all.at(3)));
    FunnelHackTestChecks::unreachable(outcome(all.at(4)));
    FunnelHackTestChecks::exitMessages();
    FunnelHackTestChecks::recordings(folder, a);
    FunnelHackTestChecks::rules(folder, all.at(0).options.url);
    SelfTest::finish();
}
