// The logo picker redraws all six marks on every keystroke of the name: measures and renders
// the six variants to SVG, and one mark to PNG, after one warm-up call each.
// Goals: all six SVGs, measure included, in at most 2 ms together; one PNG in at most 10 ms.
//
// The project write of a 40-page funnel with a generated logo, each run into a fresh folder
// under the temporary folder, after one warm-up. Goals: median of 50 writes at most 25 ms and
// the slowest at most 60 ms; making all files in memory at most 10 ms; the planned files and
// conflicts that the wizard asks for on every redraw at most 1 ms together.
//
// The draft while the user types 60 characters into the name of a 40-page draft, a keystroke
// every 0.1 s with the event loop running: at most 1 ms of main-thread time per keystroke, no
// draft write while typing and one after the pause. Reading a 4 MB page as text, also one with
// 10,000 unclosed script tags: at most 500 ms each.
#include "ui/Brand.h"
#include "core/SerialWriter.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/LogoMaker.h"
#include "funnel/model/Prefill.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRounds = 200;

struct Figures {
    double median = 0;
    double best = 0;
    double worst = 0;
};

// Milliseconds of `work` over `rounds` runs after one warm-up.
Figures repeat(int rounds, const std::function<void(int)>& work)
{
    work(-1);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        work(round);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

FunnelConfig fortyPages(const QString& folder)
{
    FunnelConfig config;
    config.project.name = QStringLiteral("Müller & Söhne GmbH");
    config.project.folder = folder;
    config.content.offer = QStringLiteral("Ein Kurs über gutes Brot");
    for (int page = 0; config.funnel.pages.size() < 40; ++page)
        config.funnel.pages.append({QStringLiteral("seite-%1").arg(page), QStringLiteral("Seite %1").arg(page),
                                    QStringLiteral("Ziel"), QStringLiteral("Weiter"), true, false, false});
    return config;
}

// Runs the event loop for `ms` milliseconds.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Typing {
    double slowestMs = 0;
    bool writtenWhileTyping = false;
    bool writtenAfterPause = false;
};

Typing typeIntoDraft()
{
    FunnelDraft draft;
    FunnelConfig config = fortyPages(QString());
    config.project.name.clear();
    draft.setConfig(config);
    draft.saveNow();
    SerialWriter::shared().flush();
    QFile::remove(FunnelDraft::file());
    const QString name = QStringLiteral("Sommerkurs für entspannte Eltern mit kleinen Kindern in Köln");
    Typing typing;
    for (int length = 1; length <= 60; ++length) {
        QElapsedTimer clock;
        clock.start();
        draft.setName(name.left(length).leftJustified(length, QLatin1Char('.')));
        typing.slowestMs = std::max(typing.slowestMs, clock.nsecsElapsed() / 1e6);
        idle(100);
        SerialWriter::shared().flush();
        typing.writtenWhileTyping = typing.writtenWhileTyping || QFileInfo::exists(FunnelDraft::file());
    }
    idle(FunnelDraft::kSaveDelayMs + 400);
    SerialWriter::shared().flush();
    typing.writtenAfterPause = QFileInfo::exists(FunnelDraft::file());
    return typing;
}

// About 4 MB of page; the unclosed script tags come last, where no closing tag follows them.
QString bigPage(bool unclosedScripts)
{
    const QString unclosed = QStringLiteral("<p>Noch ein Satz</p><script>\n");
    const qsizetype tail = unclosedScripts ? 10'000 * unclosed.size() : 0;
    QString page;
    for (int block = 0; page.size() + tail < 4'000'000; ++block)
        page += QStringLiteral("<div class=\"k\"><h2>Angebot %1</h2><p>Gute Brote &amp; Kuchen &euro; 3</p>"
                               "<script>var a=1;</script><!-- x --></div>\n")
                    .arg(block);
    if (unclosedScripts)
        page += unclosed.repeated(10'000);
    return page;
}

double textMs(const QString& page)
{
    QElapsedTimer clock;
    clock.start();
    Prefill::text(page);
    return clock.nsecsElapsed() / 1e6;
}

// Milliseconds of `work` over kRounds rounds, each name a little longer as while typing.
Figures measure(const std::function<void(const QString&)>& work)
{
    const QString full = QStringLiteral("Anna Schmidt Fotografie");
    work(full);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const QString name = full.left(1 + round % full.size());
        QElapsedTimer clock;
        clock.start();
        work(name);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Brand::registerFonts();
    const auto six = [](const QString& name) {
        for (const auto& settings : LogoMaker::variants(name, QStringLiteral("Inter Tight"), QStringLiteral("JetBrains Mono")))
            LogoMaker::svg(settings, QStringLiteral("#f2f3f4"), QStringLiteral("#c8ff3d"), QStringLiteral("#0a0a0a"),
                           QStringLiteral("system-ui, sans-serif"));
    };
    const auto onePng = [](const QString& name) {
        const auto settings = LogoMaker::variants(name, QStringLiteral("Inter Tight"), QStringLiteral("Inter Tight"))[2];
        LogoMaker::png(settings, QStringLiteral("#f2f3f4"), QStringLiteral("#c8ff3d"), QStringLiteral("#0a0a0a"));
    };
    const Figures svg = measure(six);
    const Figures png = measure(onePng);
    std::printf("six SVGs with measure: median %.3f ms, best %.3f ms (goal <= 2 ms)\n", svg.median, svg.best);
    std::printf("one PNG:               median %.3f ms, best %.3f ms (goal <= 10 ms)\n", png.median, png.best);

    QTemporaryDir root;
    const Figures write = repeat(50, [&](int round) {
        FunnelWriter::write(fortyPages(root.filePath(QStringLiteral("p%1").arg(round))), false, false);
    });
    const FunnelConfig config = fortyPages(root.filePath(QStringLiteral("p0")));
    const Figures inMemory = repeat(50, [&](int) {
        FunnelWriter::files(FunnelWriter::writtenDocument(config, QDateTime::currentDateTimeUtc()));
    });
    const Figures planned = repeat(200, [&](int) {
        FunnelWriter::plannedFiles(config);
        FunnelWriter::conflicts(config);
    });
    std::printf("project write:         median %.3f ms, slowest %.3f ms (goals <= 25 ms, <= 60 ms)\n", write.median,
                write.worst);
    std::printf("files in memory:       median %.3f ms (goal <= 10 ms)\n", inMemory.median);
    std::printf("planned and conflicts: median %.3f ms (goal <= 1 ms)\n", planned.median);
    const bool writeMet = write.median <= 25 && write.worst <= 60 && inMemory.median <= 10 && planned.median <= 1;

    // The draft's files go to a home of their own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    const Typing typing = typeIntoDraft();
    std::printf("draft name keystroke:  slowest %.3f ms (goal <= 1 ms); written while typing: %s, after the pause: %s\n",
                typing.slowestMs, typing.writtenWhileTyping ? "yes" : "no", typing.writtenAfterPause ? "yes" : "no");
    const double plain = textMs(bigPage(false));
    const double unclosed = textMs(bigPage(true));
    std::printf("page text of 4 MB:     %.1f ms, with 10,000 unclosed script tags %.1f ms (goal <= 500 ms)\n", plain, unclosed);
    const bool draftMet = typing.slowestMs <= 1 && !typing.writtenWhileTyping && typing.writtenAfterPause;
    const bool textMet = plain <= 500 && unclosed <= 500;
    return svg.median <= 2 && png.median <= 10 && writeMet && draftMet && textMet ? 0 : 1;
}
