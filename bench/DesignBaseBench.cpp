// The web fonts of six families with three faces each, through a getter that answers every
// request after 200 ms: goal at most 1.5 s (one family after the other would take 4.8 s).
// The same with a getter that never answers: all six give up within 45 s.
// The leftover check of a demo project over a 200 MB demo "public" folder and a 200 MB built
// site: its time, and the process's peak memory, goal under 64 MB.
#include "core/Defaults.h"
#include "projects/BasePrep.h"
#include "funnel/assist/FontFetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
constexpr qint64 kMB = 1000 * 1000;
const QStringList kFamilies{"Newsreader", "Bricolage Grotesque", "Young Serif", "Barlow Condensed", "Instrument Sans",
                            "Karla"};

QByteArray styleSheet(const QString& family)
{
    QByteArray css;
    for (int weight : {400, 600, 700})
        css += "/* latin */\n@font-face {\n  font-family: '" + family.toUtf8() + "';\n  font-weight: "
               + QByteArray::number(weight) + ";\n  src: url(https://fonts.gstatic.com/s/" + family.toUtf8().replace(' ', '-')
               + QByteArray::number(weight) + ".woff2) format('woff2');\n}\n";
    return css;
}

double seconds(const QElapsedTimer& clock)
{
    return double(clock.elapsed()) / 1000;
}

void fonts()
{
    QTemporaryDir project;
    const FontFetch::Getter slow = [](const QUrl& url, qint64, const FontFetch::Done& done) {
        const bool css = url.path() == QLatin1String("/css2");
        const QString family = url.query(QUrl::FullyDecoded).section(u'=', 1).section(u':', 0, 0).replace(u'+', u' ');
        const QByteArray body = css ? styleSheet(family) : "wOF2" + QByteArray(30000, 'f');
        QTimer::singleShot(200, [done, body] { done(body); });
    };
    QElapsedTimer clock;
    clock.start();
    const QStringList installed = FontFetch::install(kFamilies, project.path(), slow);
    std::printf("fonts, 200 ms per request: %lld families in %.2f s (goal at most 1.5 s)\n",
                static_cast<long long>(installed.size()), seconds(clock));

    clock.restart();
    FontFetch::install(kFamilies, project.path(), [](const QUrl&, qint64, const FontFetch::Done&) {});
    std::printf("fonts, no answer: all given up after %.1f s (goal within 45 s)\n", seconds(clock));
}

// Writes `count` files of `size` bytes below `folder`, each different unless `seed` repeats.
void writeFiles(const QString& folder, const QString& pattern, int count, qint64 size, int seed)
{
    QDir().mkpath(folder);
    QByteArray block(int(kMB), 'x');
    for (int i = 0; i < count; ++i) {
        QFile file(folder + u'/' + pattern.arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return;
        block[0] = char(seed + i);
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block);
    }
}

void leftovers()
{
    QTemporaryDir home;
    const QString demo = home.path() + QStringLiteral("/demo");
    const QString project = home.path() + QStringLiteral("/projekt");
    writeFiles(demo + QStringLiteral("/public/bilder"), QStringLiteral("foto-%1.jpg"), 100, 2 * kMB, 0);
    // The site: 50 MB of pages, 150 MB of images, ten of them the demo's under other names.
    writeFiles(project + QStringLiteral("/dist/assets"), QStringLiteral("seite-%1.js"), 50, kMB, 7);
    writeFiles(project + QStringLiteral("/dist/assets"), QStringLiteral("bild-%1.jpg"), 65, 2 * kMB, 100);
    writeFiles(project + QStringLiteral("/dist/assets"), QStringLiteral("kopie-%1.jpg"), 10, 2 * kMB, 0);
    QFile index(project + QStringLiteral("/dist/index.html"));
    if (index.open(QIODevice::WriteOnly))
        index.write("<h1>KALMORA</h1>");
    index.close();
    QDir().mkpath(project + QStringLiteral("/.nb"));
    QFile record(project + QStringLiteral("/.nb/basis.json"));
    if (record.open(QIODevice::WriteOnly))
        record.write(R"({"basis":"demo1","dunkel":false,"quelle":")" + demo.toUtf8() + "\"}");
    record.close();

    QElapsedTimer clock;
    clock.start();
    const QStringList findings = BasePrep::leftovers(project);
    const double took = seconds(clock);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("leftovers over a 200 MB demo and a 200 MB site: %.2f s, %lld findings, peak memory %.1f MB (goal "
                "under 64 MB)\n",
                took, static_cast<long long>(findings.size()), double(usage.ru_maxrss) / 1024);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    Defaults::shared().reload();
    leftovers();
    fonts();
    return 0;
}
