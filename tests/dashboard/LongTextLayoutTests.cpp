/*
 * Fills the app's shared stores once with long unbroken names and a version answer that opens with
 * a warning, then opens the dashboard pages and the set-up assistant and checks that no text
 * forces a window wider than it is. The tests build on the state left by initTestCase: the
 * finished agent check, the project with its tasks, and one running session. That state and the
 * look of the application are process-wide, so cleanupTestCase puts back style, palette, font,
 * page selection and the version variable.
 */
#include "FakeAgents.h"
#include "LayoutCheck.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "app/views/DashboardWindow.h"
#include "dashboard/SettingsModel.h"
#include "dashboard/views/AgentSettingsSection.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"
#include "sessions/views/SetupAssistant.h"
#include "ui/Brand.h"
#include "ui/DashboardSelection.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/OneLineLabel.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

Q_DECLARE_METATYPE(SidebarItem)

namespace {
const QSize kOpening{1000, 640};
// The hook event in initTestCase and the "Sitzung" row both use this id, so the row opens the
// session that event reported.
const QString kSession = QStringLiteral("lange-sitzung");
// What a tool printed before its version, as Codex does when it cannot update its search path.
const QByteArray kWarnedVersion =
    "WARNING: proceeding, even though we could not update PATH: Permission denied (os error 13) at "
    "/home/demo/.local/share/codex/very/deep/folder/for/the/shell/environment/snapshot\\n"
    "codex-cli 0.177.0-alpha.20261217+nightly.sehr-lange-kennung-ohne-leerzeichen-aus-dem-kanal";

// The tail holds no blank, so a label cannot wrap the text at a word gap; the head tells in a
// failure message which text it was.
QString longWord(const QString& head)
{
    return head + QStringLiteral("-mit-einem-sehr-langen-namen-ohne-jede-luecke-zum-umbrechen-der-zeile");
}

// Every widget tree under `root` fits, and the window needs no more width than it has.
void verifyWithin(const QWidget& root, int width)
{
    // By default a failed check returns from this helper only, so the calling test still runs what
    // follows, such as closing its window.
    QVERIFY2(root.minimumSizeHint().width() <= width,
             qPrintable(QStringLiteral("needs %1 px of %2 px").arg(root.minimumSizeHint().width()).arg(width)));
    const QStringList problems = LayoutCheck::problems(&root);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}
}

// Texts from outside (tool answers, folder and project names, task titles) of any length
// never make a page wider than its window.
class LongTextLayoutTests : public QObject {
    Q_OBJECT

    FakeLoginShell shell;
    QPalette keptPalette;
    QFont keptFont;
    QString keptStyle;
    // Filled in initTestCase, which Qt Test runs before the data functions, so the "Projekt" row
    // can read its id.
    Project project;

private slots:
    void initTestCase()
    {
        QVERIFY(Brand::registerFonts());
        // Palette, font and style have to be read before applyApplication replaces them.
        keptPalette = QApplication::palette();
        keptFont = QApplication::font();
        keptStyle = QApplication::style()->name();
        BrandStyle::applyApplication();

        // Set before the check starts, because a child process inherits the environment of the
        // moment it is launched.
        qputenv("NUBRIK_FAKE_VERSION", kWarnedVersion);
        shell.usePath({shell.folderWith({"claude", "codex", "node"})});
        AgentCheck::shared().refresh(true);
        // Asks for a result and for no check still running, so later tests do not measure a page
        // that is about to change.
        QTRY_VERIFY_WITH_TIMEOUT(AgentCheck::shared().checked() && !AgentCheck::shared().checking(), 60000);

        const QString folder = TestEnv::home() + "/" + longWord("kunden") + "/" + longWord("projekte") + "/" + longWord("web");
        QVERIFY(QDir().mkpath(folder));
        ProjectStore& store = ProjectStore::shared();
        project = store.addProject(longWord("landingpage"), folder, longWord("Ziel") + QStringLiteral(" und noch mehr Text"));
        // One long title in each of these stages, all belonging to the project above.
        for (const Stage stage : {Stage::backlog, Stage::ready, Stage::review, Stage::done}) {
            PipelineTask task;
            task.projectID = project.id;
            task.title = longWord("Aufgabe");
            task.stage = stage;
            store.addTask(task);
        }
        SettingsModel::setProjectRoot(folder);
        Store::shared().setFavorites({folder});
        Store::shared().handle({{"_path", "/hook"}, {"session_id", kSession}, {"hook_event_name", "SessionStart"},
                                {"cwd", folder}, {"_agent", "claude"}},
                               [](const QString&) {});
    }

    void cleanupTestCase()
    {
        qunsetenv("NUBRIK_FAKE_VERSION");
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
        // The style goes first: changing the application style can reset the palette, which would
        // undo a palette restored earlier.
        QApplication::setStyle(QStyleFactory::create(keptStyle));
        QApplication::setPalette(keptPalette);
        QApplication::setFont(keptFont);
    }

    void pagesStayInTheWindow_data()
    {
        QTest::addColumn<QVariant>("item");
        QTest::newRow("Einstellungen") << QVariant::fromValue(SidebarItem(SidebarItem::Kind::settings));
        QTest::newRow("Projekt") << QVariant::fromValue(SidebarItem::project(project.id));
        QTest::newRow("Alle Aufgaben") << QVariant::fromValue(SidebarItem(SidebarItem::Kind::pipeline));
        QTest::newRow("Sitzung") << QVariant::fromValue(SidebarItem::session(kSession));
        QTest::newRow("Start") << QVariant::fromValue(SidebarItem(SidebarItem::Kind::start));
    }
    void pagesStayInTheWindow()
    {
        QFETCH(QVariant, item);
        // Selected before the window exists, so the page is already chosen when the window is
        // built.
        DashboardSelection::shared().setItem(item.value<SidebarItem>());
        DashboardWindow window;
        window.resize(kOpening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LayoutCheck::settle();
        // A layout that needs more than its window can push the window wider. A page needing 1200
        // px would end at 1200 instead of 1000 and fail here, before the narrower check against
        // the opening width.
        QCOMPARE(window.size(), kOpening);
        verifyWithin(window, kOpening.width());
    }

    void setupStaysInItsWindow()
    {
        SetupAssistant::show();
        QWidget* window = SetupAssistant::window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Measures only after a running agent check has ended, since its answer is one of the long
        // texts.
        QTRY_VERIFY_WITH_TIMEOUT(!AgentCheck::shared().checking(), 60000);
        LayoutCheck::settle();
        // The assistant picks its own size, so it is held to the width it has now, not to
        // kOpening.
        verifyWithin(*window, window->width());
        window->close();
    }

    // The settings show the line naming the version; the whole answer is its tooltip.
    void settingsShowTheVersionLine()
    {
        AgentSettingsSection section;
        section.show();
        const OneLineLabel* version = section.findChild<OneLineLabel*>();
        QVERIFY(version);
        // The constant holds a backslash and an n, not a line break. Replacing them gives two
        // lines, the warning and the version, from which versionLine has to pick the second.
        QCOMPARE(version->fullText(), *AgentCheck::versionLine(QString::fromUtf8(kWarnedVersion).replace("\\n", "\n")));
        // Compared with a literal as well, so the test does not rest on versionLine alone.
        QVERIFY(version->fullText().startsWith(QStringLiteral("codex-cli 0.177.0")));
        QVERIFY(version->toolTip().startsWith(QStringLiteral("WARNING: proceeding")));
    }
};

NUBRIK_TEST(LongTextLayoutTests);
#include "LongTextLayoutTests.moc"
