/*
 * Opens the dashboard window on a list of pages and sheets, mainly at two sizes, and checks that
 * their content fits. initTestCase() fills the shared stores with a project, its tasks and demo
 * sessions for them to show. A case goes through open(), which selects the page and waits until it
 * is shown, loaded and settled; a sheet is then opened on top by its function from sheets().
 * verifyFits() gathers the widget problems and those of the painted task cards, and a last test
 * compares a sheet's height with what its content asks for.
 */
#include "LayoutCheck.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "app/views/DashboardWindow.h"
#include "ui/views/SheetDialog.h"
#include "board/views/PlanSheet.h"
#include "board/views/TaskCardList.h"
#include "board/views/TaskEditor.h"
#include "ui/DashboardSelection.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/views/DashboardView.h"
#include "dashboard/views/TemplateEditor.h"
#include "diagnostics/ScreenshotDemo.h"
#include "projects/PremiumStore.h"
#include "framework/views/NeuesPremiumProjekt.h"
#include "framework/views/VorlageDetail.h"
#include "maker/FeedStore.h"
#include "notch/views/ReviewSheet.h"
#include "records/BuildStep.h"
#include "projects/ProjectStore.h"
#include "projects/views/BriefEditor.h"
#include "projects/views/BriefingSheet.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QStyleFactory>
#include <QTest>
#include <algorithm>
#include <functional>

// Lets a page travel in the same QVariant column type that carries the sheet names, so addRows()
// serves both.
Q_DECLARE_METATYPE(SidebarItem)

namespace {
using Kind = SidebarItem::Kind;

// The window's smallest size (it cannot be made smaller) and the size it opens in.
const QSize kSmallest{1, 1};
const QSize kOpening{1000, 640};

PipelineTask task(const Project& project, const QString& title, Stage stage, std::optional<BuildStep> step = {})
{
    PipelineTask made;
    made.projectID = project.id;
    made.title = title;
    made.stage = stage;
    made.step = step;
    return made;
}

// Built in memory, so the two sheets that show it do not depend on what the PremiumStore has
// loaded.
PremiumStore::Vorlage vorlage()
{
    return {QStringLiteral("coaching-funnel"), QStringLiteral("Coaching-Funnel mit Erstgespräch"),
            QStringLiteral("funnel"), QStringLiteral("Coaching"), QStringLiteral("Erstgespräche buchen"),
            QStringList{QStringLiteral("Selbstständige")}, QStringLiteral("Leadpage, Termin und Danke-Seite."),
            QStringLiteral("# Plan\n\n## Seitenplan\n\n- Start\n- Termin\n")};
}

void addRows(const QString& name, const QVariant& what)
{
    QTest::newRow(qPrintable(name + QStringLiteral(" smallest"))) << what << kSmallest;
    QTest::newRow(qPrintable(name + QStringLiteral(" 1000x640"))) << what << kOpening;
}
}

class LayoutTests : public QObject {
    Q_OBJECT

    using Opener = std::function<QWidget*(DashboardWindow&)>;

    // Style, palette and font belong to the application, not to this class; initTestCase() keeps
    // them here before the brand style replaces them.
    QPalette keptPalette;
    QFont keptFont;
    QString keptStyle;
    Project project;

    // Maps a sheet's name to the function that opens it over a given window. The data functions
    // use just the keys, so nothing may be opened while the map is built; tasks are fetched when
    // an opener runs. The captures are copies, since the openers outlive this call. The widget
    // returned may be the dialog itself or its content, so callers go through window().
    QMap<QString, Opener> sheets() const
    {
        const Project web = project;
        // first() needs a task in the stage. initTestCase() puts two into backlog and one into
        // review, the stages asked for below.
        const auto first = [web](Stage stage) { return ProjectStore::shared().tasks(web, stage).first(); };
        const auto view = [](DashboardWindow& window) { return static_cast<DashboardView*>(window.centralWidget()); };
        return {
            {"Neue Sitzung", [view](DashboardWindow& w) { view(w)->openNewSession(); return view(w)->newSessionSheet(); }},
            {"Neues Projekt", [view](DashboardWindow& w) { view(w)->openNewProject(); return view(w)->newProjectSheet(); }},
            {"Neues Projekt ohne Briefing",
             [view](DashboardWindow& w) {
                 view(w)->openNewProject();
                 QWidget* sheet = view(w)->newProjectSheet();
                 sheet->findChild<QCheckBox*>(QStringLiteral("kickoff"))->setChecked(false);
                 return sheet;
             }},
            {"Aufgabe", [first](DashboardWindow& w) { return TaskEditor::open(first(Stage::backlog), false, &w); }},
            {"Planen", [web](DashboardWindow& w) { return PlanSheet::open(web, QStringLiteral("Kontaktseite"), &w); }},
            {"Steckbrief", [web](DashboardWindow& w) { return BriefEditor::open(web, &w); }},
            {"Briefing", [web](DashboardWindow& w) { return BriefingSheet::open(web, &w); }},
            {"Abnehmen", [first](DashboardWindow& w) { return ReviewSheet::open(first(Stage::review), &w); }},
            {"Vorlage bearbeiten",
             [](DashboardWindow& w) {
                 TemplateStore& templates = TemplateStore::shared();
                 return SheetDialog::present(new TemplateEditor(templates.items().first(), templates), &w);
             }},
            {"Vorlage ansehen", [](DashboardWindow& w) { return SheetDialog::present(new VorlageDetail(vorlage()), &w); }},
            {"Projekt aus Vorlage",
             [](DashboardWindow& w) { return SheetDialog::present(new NeuesPremiumProjekt(vorlage(), [] {}), &w); }},
        };
    }

    // The dashboard window at `size` showing `item`, laid out.
    static void open(DashboardWindow& window, const SidebarItem& item, const QSize& size)
    {
        DashboardSelection::shared().setItem(item);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Pages fed by the maker's service are looked at once its answer (a failure here) is in.
        QTRY_VERIFY_WITH_TIMEOUT(!FeedStore::shared().loading() && !PremiumStore::shared().busy(), 20000);
        // Settled last, because an answer that has just come in can still change the page.
        LayoutCheck::settle();
    }

    // The painted task cards: every part inside its card, none over another.
    static QStringList cardProblems(const QWidget& window)
    {
        QStringList found;
        for (TaskCardList* list : window.findChildren<TaskCardList*>()) {
            if (!list->isVisible())
                continue;
            for (int row = 0; row < list->QListView::model()->rowCount(); ++row) {
                const TaskCardPainter::Geometry& g = list->geometry(row);
                const QList<std::pair<const char*, QRect>> parts{
                    {"project", g.project}, {"title", g.title},   {"details", g.details}, {"comment", g.comment},
                    {"status", g.status},   {"chip", g.chip},     {"badges", g.badges},   {"action", g.action},
                    {"verdict", g.verdict}, {"hint", g.hint},     {"pencil", g.pencil}};
                // The parts are given relative to the card's top left corner. On a card 200 wide,
                // a part at x = 190 that is 12 wide ends at pixel 201, past the last one at 199,
                // and is reported.
                const QRect card(0, 0, list->cardWidth(), g.height);
                const QString where = QStringLiteral("%1 card %2").arg(list->objectName()).arg(row);
                for (qsizetype i = 0; i < parts.size(); ++i) {
                    const QRect part = parts[i].second;
                    // An empty rectangle stands for a part this card does not show.
                    if (part.isEmpty())
                        continue;
                    if (!card.contains(part))
                        found.append(QStringLiteral("%1: %2 leaves the card").arg(where, parts[i].first));
                    // Starting behind i compares a pair once. Parts that just touch do not
                    // intersect: one covering pixels 0 to 9 and one from 10 on share none.
                    for (qsizetype j = i + 1; j < parts.size(); ++j)
                        if (part.intersects(parts[j].second))
                            found.append(QStringLiteral("%1: %2 over %3").arg(where, parts[i].first, parts[j].first));
                }
            }
        }
        return found;
    }

    static void verifyFits(const QWidget& window)
    {
        // Both lists are joined before judging, so a failure names the problems of both kinds. The
        // caller must have settled the window first.
        const QStringList problems = LayoutCheck::problems(&window) + cardProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        // Registered before the style is applied, so the brand fonts are there when text is
        // measured.
        QVERIFY(Brand::registerFonts());
        keptPalette = QApplication::palette();
        keptFont = QApplication::font();
        keptStyle = QApplication::style()->name();
        BrandStyle::applyApplication();
        project = ProjectStore::shared().addProject(QStringLiteral("kalmora-web"), TestEnv::home(),
                                                    QStringLiteral("Landingpage für Kalmora: Teams buchen den Ruhe-Workshop."));
        ProjectStore& store = ProjectStore::shared();
        store.addTask(task(project, QStringLiteral("Kundenstimmen als Slider"), Stage::backlog));
        store.addTask(task(project, QStringLiteral("Hero-Bild als Illustration generieren"), Stage::backlog));
        store.addTask(task(project, BuildSteps::taskTitle(BuildStep::pages), Stage::ready, BuildStep::pages));
        store.addTask(task(project, BuildSteps::taskTitle(BuildStep::design), Stage::review, BuildStep::design));
        store.addTask(task(project, BuildSteps::taskTitle(BuildStep::structure), Stage::done, BuildStep::structure));
        ScreenshotDemo::addSessions(Store::shared());
    }

    void cleanupTestCase()
    {
        DashboardSelection::shared().setItem(Kind::start);
        // Style first: switching it can reset the palette, so palette and font are put back
        // afterwards.
        QApplication::setStyle(QStyleFactory::create(keptStyle));
        QApplication::setPalette(keptPalette);
        QApplication::setFont(keptFont);
    }

    void everyPageFits_data()
    {
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QSize>("size");
        // project.id is set here because Qt Test runs initTestCase() before the data functions.
        const QList<std::pair<QString, SidebarItem>> pages{
            {"Sitzung", SidebarItem::session(ScreenshotDemo::claudeSession)},
            {"Projekt", SidebarItem::project(project.id)},
            {"Start", Kind::start},
            {"Wartet auf dich", Kind::inbox},
            {"Alle Aufgaben", Kind::pipeline},
            {"Vorlagen", Kind::templates},
            {"Verbrauch", Kind::usage},
            {"Einstellungen", Kind::settings},
            {"Persona", Kind::persona},
            {"Neu von KALMORA", Kind::feed},
            {"Projektvorlagen", Kind::vorlagen},
            {"Funnel-Hacking", Kind::funnelhack},
            {"Framework", Kind::framework},
            {"Funnel-Builder", Kind::funnelBuilder},
        };
        for (const auto& [name, item] : pages)
            addRows(name, QVariant::fromValue(item));
    }
    void everyPageFits()
    {
        QFETCH(QVariant, item);
        QFETCH(QSize, size);
        DashboardWindow window;
        open(window, item.value<SidebarItem>(), size);
        // A window asked to be 1×1 stops at its minimum, which leaves 860×540 for the content; a
        // page that needs more would push it up and fail here. At the opening size the window must
        // keep exactly 1000×640 for the same reason.
        if (size == kSmallest)
            QCOMPARE(window.centralWidget()->size(), QSize(860, 540));
        else
            QCOMPARE(window.size(), kOpening);
        verifyFits(window);
    }

    void everySheetFits_data()
    {
        QTest::addColumn<QVariant>("sheet");
        QTest::addColumn<QSize>("size");
        for (const QString& name : sheets().keys())
            addRows(name, name);
    }
    void everySheetFits()
    {
        QFETCH(QVariant, sheet);
        QFETCH(QSize, size);
        DashboardWindow window;
        open(window, SidebarItem::project(project.id), size);
        // The name comes from the keys of the same map, so value() finds an opener; for an unknown
        // name it would give an empty function that cannot be called.
        QWidget* content = sheets().value(sheet.toString())(window);
        QVERIFY(content);
        QWidget* dialog = content->window();
        QVERIFY(dialog->isVisible());
        // Opening the sheet causes layout work after open() has settled the window, so it has to
        // settle again before it is measured.
        LayoutCheck::settle();
        QVERIFY2(dialog->width() <= window.width() && dialog->height() <= window.height(),
                 qPrintable(QStringLiteral("%1×%2 over a window of %3×%4")
                                .arg(dialog->width())
                                .arg(dialog->height())
                                .arg(window.width())
                                .arg(window.height())));
        verifyFits(*dialog);
        // Untitled, the window system would name it after the program file.
        QVERIFY(!dialog->windowTitle().isEmpty());
        dialog->close();
    }

    // Over a window with room to spare a sheet is as high as its content asks once shown: no
    // blank band above its buttons, nothing scrolled away.
    void everySheetTakesItsContentsHeight_data()
    {
        QTest::addColumn<QString>("sheet");
        for (const QString& name : sheets().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everySheetTakesItsContentsHeight()
    {
        QFETCH(QString, sheet);
        DashboardWindow window;
        // The height of 1400 leaves room, so it is the content and not the window that sets the
        // sheet's height.
        open(window, SidebarItem::project(project.id), QSize(1000, 1400));
        QWidget* opened = sheets().value(sheet)(window);
        QVERIFY(opened);
        QWidget* dialog = opened->window();
        // Some openers give the sheet's window, the others what it holds.
        QWidget* content = opened == dialog ? dialog->layout()->itemAt(0)->widget() : opened;
        LayoutCheck::settle();
        // The dialog may not go below its own minimum. A content asking for 420 under a minimum of
        // 460 gives 460; one asking for 600 gives 600, with no margin added around it.
        QCOMPARE(dialog->height(), std::max(content->sizeHint().height(), dialog->minimumSizeHint().height()));
        dialog->close();
    }
};

NUBRIK_TEST(LayoutTests);
#include "LayoutTests.moc"
