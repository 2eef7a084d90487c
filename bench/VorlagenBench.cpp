// The template catalogue: opening its page over 1,000 templates, a keystroke in its search
// field (filter and repaint), and a 100 KB building plan in the Markdown view (parse and first
// paint). Prints each time beside its goal (open ≤ 100 ms, keystroke ≤ 16 ms, Markdown ≤ 50 ms).
#include "ScreenBench.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "projects/PremiumStore.h"
#include "framework/views/MarkdownBlock.h"
#include "framework/views/VorlagenView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <cstdio>

namespace {
// Builds its data first and then times three things a user would wait for, each up to the finished
// paint. The catalogue goes through the store's cache file, so the page gets its templates by way
// of the store. plan() supplies the Markdown for both uses: about 2,000 characters in each
// template and about 100 K for the single large block. It adds whole numbered sections until the
// length is reached, so the text runs over by up to one section; the length counts UTF-16 units,
// not bytes.
QString plan(int bytes)
{
    QString md = QStringLiteral("---\nslug: x\n---\n# Bauplan\n\n## Seitenplan\n| Seite | Ziel |\n|---|---|\n| Start | a |\n| Kontakt | b |\n");
    for (int i = 0; md.size() < bytes; ++i)
        md += QStringLiteral("## Abschnitt %1\nEin Absatz mit **fettem** Text, `Code` und einem [Link](https://kalmora.example/%1).\n"
                             "- Punkt mit *Betonung*\n%1. Nummerierter Schritt\n| Zelle | Zelle |\nNoch ein ganz gewöhnlicher Satz ohne Auszeichnung.\n\n")
                  .arg(i);
    return md;
}

// The templates differ in slug, title, category (6 in turn) and niche (37 in turn), while all
// carry the same plan. Template 40, for instance, is a "funnel" in "Nische 3".
QByteArray catalogue(int count)
{
    const QString md = plan(2000);
    const char* kinds[] = {"website", "onepager", "leadpage", "funnel", "shop", "mitglieder"};
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"slug", QString("v%1").arg(i)}, {"titel", QString("Vorlage %1 für ein kleines Studio").arg(i)},
                                {"kategorie", kinds[i % 6]}, {"nische", QString("Nische %1").arg(i % 37)},
                                {"kurz", "Eine kurze Beschreibung, die über zwei oder drei Zeilen der Karte laufen kann."},
                                {"md", md}});
    return QJsonDocument(QJsonObject{{"vorlagen", list}}).toJson(QJsonDocument::Compact);
}

const BenchKit::GoalLine report{40, 2};
}

int main(int argc, char** argv)
{
    // Comes first, because the paths used below have to lie in the temporary home, and widgets
    // need the application it holds.
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    AppHome::ensureSupportDir();
    // Written before the store is made, so that the store finds the catalogue whether it reads it
    // at once or later.
    AtomicFile::write(PremiumStore::cachePath(), catalogue(1000));
    PremiumStore store;

    QElapsedTimer timer;
    timer.start();
    VorlagenView page(store);
    page.resize(1100, 900);
    page.show();
    // The offscreen window is exposed, and so first painted, only once events run.
    QApplication::processEvents();
    page.repaint();
    report("open the page (1,000 templates)", BenchKit::msSince(timer), 100);

    // The slowest keystroke counts, as a single late one is already felt; an average would hide
    // it. The text is typed letter by letter and then deleted down to the empty field, 18 steps
    // for these 9 characters.
    double worst = 0;
    const QString typed = QStringLiteral("studio 12");
    for (int i = 1; i <= typed.size(); ++i) {
        timer.start();
        page.searchField()->setText(typed.left(i));
        QApplication::processEvents();
        // Paints at once instead of leaving a pending update for later, so the cost of painting
        // falls within this keystroke's time.
        page.repaint();
        worst = std::max(worst, BenchKit::msSince(timer));
    }
    for (int i = typed.size() - 1; i >= 0; --i) {
        timer.start();
        page.searchField()->setText(typed.left(i));
        QApplication::processEvents();
        page.repaint();
        worst = std::max(worst, BenchKit::msSince(timer));
    }
    report("keystroke: filter and repaint (worst)", worst, 16);

    // Built before the clock starts, so that the time covers the block's work and not the making
    // of the text.
    const QString big = plan(100 * 1024);
    timer.start();
    MarkdownBlock block(big);
    block.resize(760, 600);
    block.show();
    block.repaint();
    report("Markdown 100 KB: parse and first paint", BenchKit::msSince(timer), 50);
    return 0;
}
