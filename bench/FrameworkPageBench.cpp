// The framework page with 100 skills, 100 prompts, 50 chapters and 200 projects: showing it
// (reload and first paint), switching tabs, and a keystroke in a placeholder field (finished
// prompt and repaint). Prints each time beside its goal (100 ms, 50 ms, 16 ms).
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "core/AppHome.h"
#include "projects/FrameworkStore.h"
#include "framework/views/FrameworkPrompts.h"
#include "framework/views/FrameworkView.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

void installLarge()
{
    const QString root = FrameworkStore::root();
    write(root + "/VERSION", "1.9\n");
    for (int i = 0; i < 100; ++i) {
        write(root + QString("/skills/skill-%1/SKILL.md").arg(i, 3, 10, QChar('0')),
              QString("---\ndescription: Beschreibung des Skills %1, die über eine oder zwei Zeilen läuft.\n---\n").arg(i));
        QString body = QString("# Prompt %1\n**Zweck:** Ein Zweck für Prompt %1.\n```text\n").arg(i);
        for (int line = 0; line < 40; ++line)
            body += "Für {{PROJEKTNAME}} in {{FRAMEWORK_PFAD}}: {{ZIELGRUPPE}} und {{TON}} mit {{QUELLPFAD}}.\n";
        write(root + QString("/prompts/p%1.md").arg(i, 3, 10, QChar('0')), body + "```\n");
    }
    for (int i = 0; i < 50; ++i)
        write(root + QString("/docs/%1.md").arg(i, 2, 10, QChar('0')), QString("# Kapitel %1\n\nText.\n").arg(i));
    for (int i = 0; i < 200; ++i)
        ProjectStore::shared().addProject(QString("Projekt %1").arg(i), QDir::homePath() + QString("/p%1").arg(i), "Ziel");
}

void report(const char* what, double ms, double goal)
{
    std::printf("%-44s %8.2f ms  (goal %5.1f ms) %s\n", what, ms, goal, ms <= goal ? "ok" : "OVER");
}

double since(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("NUBRIK_API", "http://127.0.0.1:9");
    QApplication app(argc, argv);
    Brand::registerFonts();
    BrandStyle::applyApplication();
    AppHome::ensureSupportDir();
    ProjectStore::persist = false;
    installLarge();

    QElapsedTimer timer;
    timer.start();
    FrameworkView page;
    page.resize(1100, 900);
    page.show();
    QApplication::processEvents();
    page.repaint();
    report("show the page, cold (reload and first paint)", since(timer), 100);
    page.hide();
    timer.start();
    FrameworkStore::shared().reload();
    report("  of it: the store's reload", since(timer), 100);
    timer.start();
    page.show();
    QApplication::processEvents();
    page.repaint();
    report("show the page again (reload and paint)", since(timer), 100);

    double worst = 0;
    for (int tab : {1, 2, 3, 0, 3, 2, 1}) {
        timer.start();
        page.setTab(tab);
        QApplication::processEvents();
        page.repaint();
        worst = std::max(worst, since(timer));
    }
    report("switch tabs (worst)", worst, 50);

    auto* prompts = qobject_cast<FrameworkPrompts*>(page.content());
    prompts->select(0);
    auto* field = qobject_cast<QPlainTextEdit*>(prompts->input("TON"));
    worst = 0;
    const QString typed = QStringLiteral("ruhig und klar");
    for (int i = 1; i <= typed.size(); ++i) {
        timer.start();
        field->setPlainText(typed.left(i));
        QApplication::processEvents();
        page.repaint();
        worst = std::max(worst, since(timer));
    }
    report("keystroke: finished prompt and repaint (worst)", worst, 16);
    return 0;
}
