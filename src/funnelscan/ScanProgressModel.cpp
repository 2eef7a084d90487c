/*
 * Turns the state of a FunnelScanRun into the texts, buttons and bar values of a progress card.
 * Nearly everything is computed from the run on each call; the model itself stores only which
 * folder it checked and whether a result was readable there. checkResult() follows each change of
 * the run and gives the reading to WaitPool, whose answer triggers another changed(). trigger()
 * leads back from a button to the run, a signal or the desktop.
 */
#include "ScanProgressModel.h"
#include "ui/Symbols.h"

#include "core/WaitPool.h"
#include "projects/FunnelScanEngine.h"
#include "funnel/scan/FunnelScanResult.h"
#include "funnelscan/FunnelScanRun.h"
#include "platform/DesktopOpener.h"

ScanProgressModel::ScanProgressModel(FunnelScanRun& run, QObject* parent) : QObject(parent), scan(run)
{
    // The check comes first, so whoever reads buttons() on changed() does not meet the answer for
    // an earlier scan.
    connect(&scan, &FunnelScanRun::changed, this, [this] {
        checkResult();
        Q_EMIT changed();
    });
    // The run may have ended before this model was made, and then no further change would start
    // the check.
    checkResult();
}

QString ScanProgressModel::title() const
{
    return scan.running() ? QStringLiteral("Scan läuft") : QStringLiteral("Scan beendet");
}

bool ScanProgressModel::highlighted() const
{
    return scan.running();
}

QList<ScanProgressModel::Button> ScanProgressModel::buttons() const
{
    if (scan.running())
        return {scan.aborting() ? Button{Action::abort, QStringLiteral("Bricht ab …"), false}
                                : Button{Action::abort, QStringLiteral("Abbrechen")}};
    QList<Button> list;
    if (resultReadable && scan.outDir() && checkedFolder == *scan.outDir())
        list.append({Action::showResult, QStringLiteral("Ergebnis ansehen"), true, true});
    list.append({Action::newScan, QStringLiteral("Neuer Scan")});
    return list;
}

int ScanProgressModel::barValue() const
{
    // Step 15 of 12 fills the bar at 12, and a total of 0 gives a maximum of 1; stepLine() shows
    // the numbers as reported.
    return std::min(scan.step(), barMaximum());
}

int ScanProgressModel::barMaximum() const
{
    return std::max(scan.total(), 1);
}

QString ScanProgressModel::stepLine() const
{
    return QStringLiteral("Schritt %1 von höchstens %2").arg(scan.step()).arg(scan.total());
}

bool ScanProgressModel::showsClosing() const
{
    return scan.finalMessage().has_value() && !scan.running();
}

bool ScanProgressModel::closingIsSuccess() const
{
    // A missing exit code does not equal 0 and so counts as no success.
    return scan.exitCode() == 0;
}

QString ScanProgressModel::closingSymbol() const
{
    return closingIsSuccess() ? u"checkmark.seal"_symbol : u"exclamationmark.triangle"_symbol;
}

std::optional<ScanProgressModel::Button> ScanProgressModel::closingButton() const
{
    if (!showsClosing() || scan.exitCode() != 3)
        return std::nullopt;
    return Button{Action::loadChrome, QStringLiteral("Chrome laden")};
}

QUrl ScanProgressModel::chromeDownload()
{
    return QUrl(QString::fromLatin1(FunnelScanEngine::kChromeDownload));
}

void ScanProgressModel::trigger(Action action)
{
    switch (action) {
    case Action::abort: scan.abort(); break;
    case Action::showResult: Q_EMIT showResultRequested(); break;
    case Action::newScan: scan.reset(); break;
    case Action::loadChrome: DesktopOpener::open(chromeDownload()); break;
    }
}

void ScanProgressModel::checkResult()
{
    if (scan.running() || !scan.outDir() || !scan.exitCode()) {
        // Forgetting the folder makes a new scan into the same one get read again.
        checkedFolder.clear();
        resultReadable = false;
        return;
    }
    // The run can report changes again after its end; the folder is read once for them.
    if (checkedFolder == *scan.outDir())
        return;
    checkedFolder = *scan.outDir();
    resultReadable = false;
    WaitPool::run(
        this, [folder = checkedFolder] { return FunnelScanResult::load(folder).has_value(); },
        [this, folder = checkedFolder](bool readable) {
            // The answer is late if a new scan has cleared the folder or another one has taken its
            // place.
            if (folder != checkedFolder)
                return;
            resultReadable = readable;
            Q_EMIT changed();
        });
}
