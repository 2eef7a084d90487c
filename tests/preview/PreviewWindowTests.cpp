/*
 * Opens real preview windows on small sites written to the test home and works them the way a
 * person would: buttons, clicks in the page, changed files, closing and reopening. webProject()
 * writes and registers a site, shownView() opens its window, and evaluate() asks the loaded page
 * what it shows. File changes travel from disk through the model's scan to the web views, while
 * picked spots travel from the page back to the model. Windows outlive close(), so a later show
 * finds the same view and model. The tests that need the engine are skipped under
 * AddressSanitizer.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandWindow.h"
#include "preview/views/PreviewView.h"
#include "preview/views/PreviewWeb.h"
#include "preview/views/PreviewWindow.h"
#include "projects/ProjectStore.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

// Qt WebEngine 6.4's own library trips AddressSanitizer (new/delete mismatch, leaks in its threads).
#if defined(__SANITIZE_ADDRESS__)
#define NUBRIK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query sits in its own #if because a preprocessor without __has_feature could not parse the
// call, not even behind a defined() in the same condition.
#define NUBRIK_ASAN 1
#endif
#endif

namespace {
constexpr int kTimeout = 10000;
// Chromium's first start on two loaded cores.
constexpr int kEngineTimeout = 60000;

// Gives an empty text while there is no heading, so it can be polled during a load. It is one
// expression because it runs repeatedly in the same page, where a second top-level const of the
// same name would throw. The computed colour shows that the stylesheet was applied, not merely
// fetched.
const QString kHeadingColour = "(h => h ? getComputedStyle(h).color : '')(document.querySelector('h1'))";

// The heading lies inside a link, so a click on it would leave the page unless marking holds it
// back. The section's id is what the picked spot is later expected to name.
const QByteArray kPage = "<!doctype html><meta charset=utf-8><link rel=stylesheet href=stil.css>"
                         "<section id=held><a href=danke.html><h1>Hallo Welt</h1></a></section>"
                         "<a id=aussen href='https://example.org/kurs'>Kurs</a>";

// The keys are file names relative to the project folder. The folder is made explicitly, since an
// empty map writes no file, and the project is registered once its files are there.
Project webProject(const QString& name, const QMap<QString, QByteArray>& files)
{
    const QString folder = TestEnv::home() + "/" + name;
    QDir().mkpath(folder);
    for (auto file = files.begin(); file != files.end(); ++file)
        TestEnv::writeFile(folder + "/" + file.key(), file.value());
    return ProjectStore::shared().addProject(name, folder, "");
}

// Returns null when no window exists for the project, so callers can check the view instead of
// crashing on it.
PreviewView* shownView(const Project& project)
{
    PreviewWindow::show(project);
    QWidget* window = PreviewWindow::window(project.id);
    return window ? window->findChild<PreviewView*>() : nullptr;
}

// Waits for the page's asynchronous answer while the event loop keeps running. The result is
// shared with the callback, which may still arrive after the timeout when a local would be gone.
// The optional tells "no answer yet" from a script that returned undefined, and a timeout comes
// back as a text that shows up in the failed comparison. The default world is the one the page's
// own scripts run in.
QVariant evaluate(QWebEnginePage* page, const QString& script, quint32 world = QWebEngineScript::MainWorld)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, world, [result](const QVariant& value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, kTimeout))
        return QStringLiteral("(keine Antwort)");
    return **result;
}

// Visibility counts, not just the text: a hidden label keeps its text, and the view swaps between
// placeholders.
bool showsText(QWidget* root, const QString& text)
{
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text && label->isVisible(); });
}

// ReadWrite opens the file without emptying it, and setFileTime() needs it open. A failing QVERIFY
// is recorded but leaves only this helper, so the calling test goes on.
void setTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}
}

class PreviewWindowTests : public QObject {
    Q_OBJECT

private slots:
    void init() { ProjectStore::shared().reload(); }
    void cleanupTestCase() { PreviewWindow::releaseAll(); }

    void oneWindowPerProject()
    {
        const Project shop = webProject("laden", {});
        const Project blog = webProject("blog", {});
        PreviewView* view = shownView(shop);
        QVERIFY(view);
        QWidget* window = PreviewWindow::window(shop.id);
        // The size is limited to what the screen leaves after the window frame, so the check also
        // holds on a small test display.
        QCOMPARE(window->windowTitle(), "Vorschau: laden");
        // Its size where the screen has the room.
        QCOMPARE(window->size(), QSize(1240, 820).boundedTo(window->screen()->availableSize() - BrandWindow::frameRoom));
        view->model().setWidth(PreviewWindowModel::Width::phone);
        window->close();

        // The same pointer proves that closing only hid the window; the width chosen before is
        // therefore still set.
        QCOMPARE(shownView(shop), view);
        QVERIFY(window->isVisible());
        QCOMPARE(view->model().width(), PreviewWindowModel::Width::phone);
        QVERIFY(shownView(blog) != view);
        QCOMPARE(PreviewWindow::window(blog.id)->windowTitle(), "Vorschau: blog");

        // No page yet: the placeholder, and no web engine started for it.
        QTRY_VERIFY_WITH_TIMEOUT(!view->model().isScanning(), kTimeout);
        QVERIFY(showsText(view, "Noch keine Seite da") && !view->desktopWeb());
        QVERIFY(!view->acceptButton()->isVisible());

        ProjectStore::shared().removeProject(blog);
        PreviewView* gone = PreviewWindow::window(blog.id)->findChild<PreviewView*>();
        // The window of a removed project stays open and changes its placeholder, and the earlier
        // text must no longer be visible beside it.
        QVERIFY(showsText(gone, "Projekt nicht gefunden") && !showsText(gone, "Noch keine Seite da"));
        PreviewWindow::window(shop.id)->close();
        PreviewWindow::window(blog.id)->close();
    }

    // A closed window gives its pages and their profiles back; shown again, it has new ones
    // on the same page, its notes and settings untouched.
    void closingFreesThePages()
    {
#ifdef NUBRIK_ASAN
        QSKIP("Qt WebEngine 6.4 does not run under AddressSanitizer");
#endif
        const Project project = webProject("atelier", {{"index.html", kPage}, {"danke.html", "Danke"}});
        PreviewView* view = shownView(project);
        // Both are needed: the page must be known before it can be selected, and the web views
        // exist only once there is a page.
        QTRY_VERIFY_WITH_TIMEOUT(view->model().pages().contains("danke.html") && view->desktopWeb(), kTimeout);
        view->model().setPage("danke.html");
        view->model().setText("kürzer");
        // A QPointer turns null when its object is destroyed, so the test can ask about freed
        // objects without touching them. The loop collects page, profile and view for both widths,
        // six in all.
        QList<QPointer<QObject>> engine;
        for (PreviewWeb* web : {view->desktopWeb(), view->phoneWeb()})
            engine << web->webView()->page() << web->webView()->page()->profile() << web->webView();

        PreviewWindow::window(project.id)->close();
        QVERIFY(!view->desktopWeb() && !view->phoneWeb());
        // There is no wait between close() and this check, so the engine objects must be gone by
        // the time close() returns.
        for (const QPointer<QObject>& gone : std::as_const(engine))
            QVERIFY(!gone);

        QCOMPARE(shownView(project), view);
        QVERIFY(view->desktopWeb() && view->phoneWeb());
        QCOMPARE(view->model().text(), "kürzer");
        // The selected page has to come from the model, because the new web views have no history
        // of their own.
        QTRY_COMPARE_WITH_TIMEOUT(view->desktopWeb()->webView()->page()->url().toString(),
                                  "nbvorschau://projekt/danke.html", kEngineTimeout);
        PreviewWindow::window(project.id)->close();
    }

    void aRealPageIsMarkedReloadedAndLeftForTheBrowser()
    {
#ifdef NUBRIK_ASAN
        QSKIP("Qt WebEngine 6.4 does not run under AddressSanitizer");
#endif
        TestEnv::useFakeTools();
        const QString openLog = TestEnv::home() + "/open.log";
        // The fake opener writes the addresses it is given to this log, one per line, which is how
        // the test sees what would reach the browser.
        qputenv("NUBRIK_OPEN_LOG", openLog.toUtf8());
        const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-600);
        const Project project =
            webProject("studio", {{"index.html", kPage}, {"stil.css", "h1 { color: rgb(1, 2, 3); }"}, {"danke.html", "Danke"}});
        // Ten minutes back, so the later change to the stylesheet is a clear move of its time.
        setTime(project.path + "/stil.css", earlier);
        PreviewView* view = shownView(project);
        QTRY_VERIFY_WITH_TIMEOUT(view->desktopWeb() && view->phoneWeb(), kTimeout);
        QWebEnginePage* page = view->desktopWeb()->webView()->page();
        // Marking lives in the application world, apart from the page's scripts. Polling for its
        // function also waits for the engine to start and the page to load.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "typeof window.__nbMark", QWebEngineScript::ApplicationWorld).toString(),
                                  "function", kEngineTimeout);
        QCOMPARE(page->url().toString(), "nbvorschau://projekt/index.html");
        // The page's own scripts can neither switch marking nor post spots.
        QCOMPARE(evaluate(page, "typeof window.__nbMark + typeof window.qt").toString(), "undefinedundefined");
        // The style sheet comes through the scheme handler after the page's script world exists.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, kHeadingColour).toString(), "rgb(1, 2, 3)", kEngineTimeout);

        // Both widths at once; the phone view lays out 390 CSS pixels wide.
        QVERIFY(view->desktopWeb()->isVisible() && view->phoneWeb()->isVisible());
        QCOMPARE(view->phoneWeb()->width(), 390);
        // One pixel of tolerance covers rounding by the zoom. A missing answer converts to 0 and
        // simply leads to another try.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(evaluate(view->phoneWeb()->webView()->page(), "window.innerWidth").toInt() - 390) <= 1,
                                 kEngineTimeout);
        view->widthButton(PreviewWindowModel::Width::desktop)->click();
        QVERIFY(view->desktopWeb()->isVisible() && !view->phoneWeb()->isVisible());

        // Marking: the heading is outlined, its click posts the spot and does not navigate.
        QVERIFY(!view->sidebar()->isVisible());
        view->markButton()->click();
        QVERIFY(view->sidebar()->isVisible());
        // The button's call reaches the page asynchronously, so the crosshair is polled for before
        // anything is clicked.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.documentElement.style.cursor").toString(), "crosshair", kTimeout);
        const QString clickHeading = "const h = document.querySelector('h1');"
                                     "h.dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));"
                                     "h.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}))";
        // dispatchEvent() gives false when a handler cancelled the event, which is what stops the
        // link around the heading. The mouseover goes first because marking reacts to the element
        // under the pointer.
        QCOMPARE(evaluate(page, clickHeading).toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(view->model().place(), "section#held > h1 „Hallo Welt“", kTimeout);
        QCOMPARE(view->placeLabel()->text(), "section#held > h1 „Hallo Welt“");
        const QString outline = "const s = document.querySelector('h1').style;"
                                "s.outlineWidth + ' ' + s.outlineStyle + ' ' + s.outlineColor";
        QCOMPARE(evaluate(page, outline).toString(), "2px solid rgb(123, 208, 0)");
        QCOMPARE(page->url().toString(), "nbvorschau://projekt/index.html");

        // A changed stylesheet shows once the stamp moves; marking survives the reload.
        TestEnv::writeFile(project.path + "/stil.css", "h1 { color: rgb(4, 5, 6); }");
        // Five seconds ahead makes the stylesheet the newest file of the site, so the scan sees
        // the stamp move even with coarse file times.
        setTime(project.path + "/stil.css", QDateTime::currentDateTimeUtc().addSecs(5));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, kHeadingColour).toString(),
                                  "rgb(4, 5, 6)", kEngineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.documentElement.style.cursor").toString(), "crosshair", kTimeout);

        // Marking off: the outline goes. Links the page's own script clicks open nothing; after a
        // real press one https link goes to the browser, and the preview stays. Each round of
        // clicks ends with a move to one of the site's pages, so the clicks before it are decided.
        view->markButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.documentElement.style.cursor").toString(), "", kTimeout);
        QWebEngineView* web = view->desktopWeb()->webView();
        // The view hands its input to an inner widget, its focus proxy, and only a press sent
        // there reaches the page. The point is in the corner, clear of the links.
        const auto press = [web] {
            QVERIFY(web->focusProxy());
            QTest::mouseClick(web->focusProxy(), Qt::LeftButton, {}, QPoint(2, 2));
        };
        // Appends a link to the page and clicks it 25 times from script, then moves to another
        // page if one is given. The two-argument arg() fills both places in one pass, so a percent
        // sign in the address is not taken for a placeholder.
        const auto clicks = [page](const QString& address, const QString& then = {}) {
            evaluate(page, QString("(a => { for (let i = 0; i < 25; ++i) a.click(); })(Object.assign("
                                   "document.body.appendChild(document.createElement('a')), {href: '%1'}));%2")
                               .arg(address, then.isEmpty() ? QString() : "location.href = '" + then + "'"));
        };
        // No press has come before, so none of the 25 clicks may reach the log. The exact log
        // comparisons below would show it.
        clicks("https://example.org/kurs", "nbvorschau://projekt/danke.html");
        QTRY_COMPARE_WITH_TIMEOUT(page->url().toString(), "nbvorschau://projekt/danke.html", kEngineTimeout);
        // Waits for the new document to be finished, so that the press and the next script land in
        // it and not in the page being left.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.readyState").toString(), "complete", kEngineTimeout);
        press();
        clicks("https://example.org/zwei");
        // One press, 25 clicks, one line: the first click uses the press up and the others are
        // cancelled.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(openLog), "https://example.org/zwei\n", kTimeout);
        // The earlier press is spent, so these clicks must leave no trace. The last log comparison
        // proves it by listing only "zwei" and "drei".
        clicks("https://example.org/kurs", "nbvorschau://projekt/index.html");
        QTRY_COMPARE_WITH_TIMEOUT(page->url().toString(), "nbvorschau://projekt/index.html", kEngineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.readyState").toString(), "complete", kEngineTimeout);
        press();
        clicks("https://example.org/drei");
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(openLog), "https://example.org/zwei\nhttps://example.org/drei\n", kTimeout);
        // Opening a link outside leaves the preview where it was.
        QCOMPARE(page->url().toString(), "nbvorschau://projekt/index.html");
        PreviewWindow::window(project.id)->close();
    }
};

NUBRIK_TEST(PreviewWindowTests);
#include "PreviewWindowTests.moc"
