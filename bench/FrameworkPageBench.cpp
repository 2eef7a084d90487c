// The framework page with 100 skills, 100 prompts, 50 chapters and 200 projects: showing it
// (reload and first paint), switching tabs, and a keystroke in a placeholder field (finished
// prompt and repaint). Prints each time beside its goal (100 ms, 50 ms, 16 ms).
#include "ScreenBench.h"
#include "core/AppHome.h"
#include "projects/FrameworkStore.h"
#include "framework/views/FrameworkPrompts.h"
#include "framework/views/FrameworkView.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <cstdio>

namespace {
void installLarge()
{
    const QString root = FrameworkStore::root();
    BenchKit::write(root + "/VERSION", "1.9\n");
    for (int i = 0; i < 100; ++i) {
        // Padding to three digits makes the order by name match the order by number: skill-007
        // comes before skill-010.
        BenchKit::write(root + QString("/skills/skill-%1/SKILL.md").arg(i, 3, 10, QChar('0')),
                        QString("---\ndescription: Beschreibung des Skills %1, die über eine oder zwei Zeilen läuft.\n---\n")
                            .arg(i)
                            .toUtf8());
        // Each prompt gets 40 lines with five placeholders, so 200 places to fill. TON stands once
        // on every line, which gives the keystroke test below 40 replacements per prompt.
        QString body = QString("# Prompt %1\n**Zweck:** Ein Zweck für Prompt %1.\n```text\n").arg(i);
        for (int line = 0; line < 40; ++line)
            body += "Für {{PROJEKTNAME}} in {{FRAMEWORK_PFAD}}: {{ZIELGRUPPE}} und {{TON}} mit {{QUELLPFAD}}.\n";
        BenchKit::write(root + QString("/prompts/p%1.md").arg(i, 3, 10, QChar('0')), (body + "```\n").toUtf8());
    }
    for (int i = 0; i < 50; ++i)
        BenchKit::write(root + QString("/docs/%1.md").arg(i, 2, 10, QChar('0')), QString("# Kapitel %1\n\nText.\n").arg(i).toUtf8());
    for (int i = 0; i < 200; ++i)
        ProjectStore::shared().addProject(QString("Projekt %1").arg(i), QDir::homePath() + QString("/p%1").arg(i), "Ziel");
}

const BenchKit::GoalLine report{44, 2};
}

int main(int argc, char** argv)
{
    // A loopback address, set before anything else is created, keeps requests to the service on
    // this machine.
    qputenv("NUBRIK_API", "http://127.0.0.1:9");
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    AppHome::ensureSupportDir();
    ProjectStore::persist = false;
    installLarge();

    QElapsedTimer timer;
    // Started before the page is constructed, so the cold figure includes building it as well as
    // showing and painting it.
    timer.start();
    FrameworkView page;
    BenchKit::showSettled(page, 1100, 900);
    page.repaint();
    report("show the page, cold (reload and first paint)", BenchKit::msSince(timer), 100);
    // Hidden so that the later show() is a real one; on a visible page it would do nothing.
    page.hide();
    timer.start();
    // A separate reload, timed alone for comparison with the figures for showing the page. The
    // files have been written and read by now, so they probably come from the system's file cache.
    FrameworkStore::shared().reload();
    report("  of it: the store's reload", BenchKit::msSince(timer), 100);
    timer.start();
    page.show();
    QApplication::processEvents();
    page.repaint();
    report("show the page again (reload and paint)", BenchKit::msSince(timer), 100);

    double worst = 0;
    // No tab follows itself, so each step is a real switch. The list must end with 1, because the
    // code after the loop takes the page's content to be the prompts.
    for (int tab : {1, 2, 3, 0, 3, 2, 1}) {
        timer.start();
        page.setTab(tab);
        QApplication::processEvents();
        page.repaint();
        worst = std::max(worst, BenchKit::msSince(timer));
    }
    report("switch tabs (worst)", worst, 50);

    auto* prompts = qobject_cast<FrameworkPrompts*>(page.content());
    prompts->select(0);
    auto* field = qobject_cast<QPlainTextEdit*>(prompts->input("TON"));
    worst = 0;
    const QString typed = QStringLiteral("ruhig und klar");
    // Sets ever longer beginnings of the text, "r", "ru" and so on through 14 steps, as if it were
    // typed.
    for (int i = 1; i <= typed.size(); ++i) {
        timer.start();
        field->setPlainText(typed.left(i));
        // Lets work queued by the text change run before the repaint, so that it counts towards
        // the keystroke.
        QApplication::processEvents();
        page.repaint();
        worst = std::max(worst, BenchKit::msSince(timer));
    }
    report("keystroke: finished prompt and repaint (worst)", worst, 16);
    return 0;
}
