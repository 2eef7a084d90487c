// Funnel-hack projects: `importZip` of a recording of about 300 MB in 2,000 files, most of the
// bytes in videos that do not compress (time and growth of peak resident memory; goals ≤ 10 s
// and ≤ 64 MB), then `builderConfig` and `analysisPrompt` of a 30-step scan (best of 50 each;
// goal ≤ 2 ms).
#include "BenchKit.h"
#include "ProcessMemory.h"
#include "funnel/scan/FunnelHack.h"
#include "funnel/scan/FunnelScanResult.h"
#include "records/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>

namespace {
// Used on both sides: the recording spreads its files over this many step folders, and the scan
// for `builderConfig` and `analysisPrompt` has this many steps.
constexpr int kSteps = 30;
constexpr int kVideos = 60;
constexpr int kVideoBytes = 5 * 1024 * 1024;
// The 1 taken off is funnel.json, so 60 videos, 1,939 small files and that one make 2,000. The
// videos come to about 314.6 MB and the small files to about 7.9 MB.
constexpr int kSmallFiles = 2000 - kVideos - 1;

// `bytes` has to be a multiple of 4: the fill writes `bytes / 4` whole 32-bit words, and any
// remainder would stay uninitialized. 5 MiB and 4,096 both divide evenly.
QByteArray noise(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return data;
}

// "aufnahme/funnelhack" with funnel.json, 60 videos and small page files, zipped with Debian's zip.
QString recording(const QString& work)
{
    const QString scan = work + "/aufnahme/funnelhack";
    BenchKit::write(scan + "/funnel.json", R"({"schemaVersion":1,"startUrl":"https://www.example.com/webinar"})");
    // `i % kSteps` puts two videos in each folder from 00 to 29, for example videos 4 and 34 in
    // 04. The running number keeps the names apart.
    for (int i = 0; i < kVideos; ++i)
        BenchKit::write(scan + QString("/steps/%1/video-%2.webm").arg(i % kSteps, 2, 10, QChar('0')).arg(i), noise(kVideoBytes));
    for (int i = 0; i < kSmallFiles; ++i)
        BenchKit::write(scan + QString("/steps/%1/teil-%2.json").arg(i % kSteps, 2, 10, QChar('0')).arg(i), noise(4096));
    QProcess zip;
    // zip stores paths relative to this folder, so the entries begin with "aufnahme/" and not with
    // the temporary home.
    zip.setWorkingDirectory(work);
    zip.start("zip", {"-q", "-r", "aufnahme.zip", "aufnahme"});
    // -1 lifts the default limit of 30 s. The archive has to be complete before its source folder
    // is removed below.
    zip.waitForFinished(-1);
    QDir(work + "/aufnahme").removeRecursively();
    return work + "/aufnahme.zip";
}

// Built in memory only: `folder` is just a string here and nothing is written to it. The kinds
// repeat every 6 steps and the labels every 10, so step 13 has the kind "optin" and the label
// "Schritt 3".
FunnelScanResult scanOf30Steps()
{
    FunnelScanResult result;
    result.folder = "/tmp/projekt/funnelhack";
    result.startUrl = "https://www.example.com/webinar";
    const char* kinds[] = {"landing-optin", "optin", "danke", "sales", "checkout", "upsell"};
    for (int i = 0; i < kSteps; ++i) {
        FunnelScanResult::Step step;
        step.kind = kinds[i % 6];
        step.kindLabel = QString("Schritt %1").arg(i % 10);
        step.title = "Live-Webinar am Dienstag";
        result.steps.append(step);
    }
    result.roles = {{"text", "#777777"}, {"background", "#fafafa"}, {"accent", "#ff5500"}, {"buttonText", "#ffffff"}};
    result.fonts = {{"h1", "Gotham", 48, 700}, {"h2", "Foo Display", 32, 700}, {"h3", "Georgia", 24, 600},
                    {"body", "Helvetica Neue", 16, 400}, {"button", "Circular", 16, 600}};
    return result;
}

// Keeps the fastest of 50 rounds, so a slow first call or an interruption by another process does
// not decide the result.
template <typename Work>
double bestMs(Work work)
{
    double best = 1e9;
    QElapsedTimer timer;
    for (int round = 0; round < 50; ++round) {
        timer.restart();
        work();
        best = qMin(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

const BenchKit::GoalLine report{38, 3};
}

int main(int argc, char** argv)
{
    BenchKit::Home home(BenchKit::Folders::home);
    QCoreApplication app(argc, argv);
    const QString zip = recording(home.path() + "/work");
    std::printf("recording: %.1f MB zipped\n", double(QFileInfo(zip).size()) / 1e6);

    // Taken after the recording is made, so memory still resident from that work belongs to the
    // baseline.
    const qint64 before = ProcessMemory::statusKb(QStringLiteral("self"), "VmRSS:");
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    // A failed import is noted but does not end the run: the later measurements still print, and
    // the exit status turns to 1.
    try {
        FunnelHack::importZip(zip, home.path() + "/projekt");
    } catch (const std::exception& error) {
        ok = false;
        std::printf("import failed: %s\n", error.what());
    }
    report("importZip", double(timer.elapsed()) / 1000, 10, "s ");
    // VmHWM is the highest resident size in kB, so memory that the import has already given back
    // still counts. Dividing by 1,024 matches the goal's unit.
    report("memory growth (peak)", double(ProcessMemory::statusKb(QStringLiteral("self"), "VmHWM:") - before) / 1024, 64, "MB");

    const FunnelScanResult scan = scanOf30Steps();
    // Collects a size from each call so that the compiler cannot drop the work. It also has to end
    // above zero for exit status 0.
    qsizetype sink = 0;
    report("builderConfig, 30 steps (best of 50)",
           bestMs([&] { sink += FunnelHack::builderConfig(scan, std::nullopt).funnel.pages.size(); }), 2);
    report("analysisPrompt (best of 50)", bestMs([&] { sink += FunnelHack::analysisPrompt(scan).size(); }), 2);
    return ok && sink > 0 ? 0 : 1;
}
