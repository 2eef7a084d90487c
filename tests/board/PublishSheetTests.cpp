/*
 * Drives the publishing sheet through its model and reads the outcome back from its labels and
 * buttons; no test calls show() on it. The tests feed in a check report and whether Vercel was
 * found, then compare texts, visibility and enabled states. Lambdas stand in for the file panel
 * and, in one test, for the confirmation, so no panel waits for a person. Two tests start the real
 * packing, which outlasts the click, and so wait for its outcome with a timeout.
 */
#include "PublishFixtures.h"
#include "SavedShell.h"
#include "TestRegistry.h"
#include "board/views/PublishSheet.h"
#include "core/AppEvents.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using QualityCheck::Issue;
using QualityCheck::Report;

namespace {
// `errors` findings of level "fehler", each seen on both devices, and two hints.
Report reportWith(int errors)
{
    Report report{errors == 0, {"/"}, {}, {}};
    // With errors = 2 this appends four issues, two texts for two devices each. The status is
    // still expected to say 2, so the same finding on both devices must count once.
    for (int index = 1; index <= errors; ++index)
        for (const char* device : {"390", "1440"})
            report.issues.append({"fehler", "/", device, QStringLiteral("Fehler Nummer %1").arg(index)});
    // Added even when errors is 0, so a report that passed still carries findings that must
    // neither change the verdict nor show up as bullets.
    report.issues.append({"hinweis", "/", "390", "Bild ohne Alternativtext"});
    report.issues.append({"warnung", "/", "1440", "Seite lädt langsam"});
    return report;
}

// Sets just a name and a path and writes no files, so it suits tests that never get as far as
// packing.
Project plainProject(const QString& folder)
{
    Project project;
    project.name = QStringLiteral("Praxis Lind");
    project.path = folder;
    return project;
}
}

class PublishSheetTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    // Qt Test runs this before every test function and every data row, so files of one row don't
    // reach the next.
    void init() { TestEnv::freshHome(); }

    void statusFollowsTheCheck_data()
    {
        QTest::addColumn<int>("report");  // -1: still checking, -2: no report
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("bullets");
        QTest::newRow("checking") << -1 << "Seite wird geprüft …" << "" << 0;
        QTest::newRow("could not check") << -2
                                         << "Prüfung nicht möglich: keine index.html gefunden, oder Node/Chrome fehlt."
                                         << "exclamationmark.triangle" << 0;
        QTest::newRow("only hints") << 0 << "Prüfung bestanden (Handy und Desktop)" << "checkmark.circle.fill" << 0;
        QTest::newRow("two errors") << 2 << "2 Fehler – besser zuerst beheben" << "exclamationmark.triangle.fill" << 2;
        // The number in the status is not capped: seven errors are counted, but the list stops at
        // five bullets.
        QTest::newRow("seven errors, five shown")
            << 7 << "7 Fehler – besser zuerst beheben" << "exclamationmark.triangle.fill" << 5;
    }
    void statusFollowsTheCheck()
    {
        QFETCH(int, report);
        QFETCH(QString, status);
        QFETCH(QString, symbol);
        QFETCH(int, bullets);
        PublishSheet sheet(plainProject(TestEnv::home()));
        // Set in all rows, so the state of the Vercel button depends on the check alone.
        sheet.model().setVercelFound(true);
        if (report != -1)
            sheet.model().showReport(report == -2 ? std::nullopt : std::optional(reportWith(report)));

        QCOMPARE(sheet.model().status().text, status);
        QCOMPARE(sheet.model().status().symbol, symbol);
        QCOMPARE(sheet.statusLabel()->text(), status);
        QCOMPARE(sheet.bulletLabels().size(), bullets);
        if (bullets > 0)
            QCOMPARE(sheet.bulletLabels().first()->text(), "• Fehler Nummer 1");
        // Findings only warn: both actions wait for the check, never for its verdict.
        QCOMPARE(sheet.zipButton()->isEnabled() && sheet.vercelButton()->isEnabled(), report != -1);
        // The sheet is not on screen, so isVisible() would be false here; isVisibleTo() asks
        // whether the button would show along with the sheet.
        QVERIFY(sheet.zipButton()->isVisibleTo(&sheet));
    }

    // What of the site stays home is listed before anything goes out: the first eight, then
    // how many more.
    void whatStaysHomeIsListed_data()
    {
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QString>("text"); // empty: no row
        const QString head = "Bleibt auf deinem Rechner (kein Teil der fertigen Website): ";
        QTest::newRow("nothing") << QStringList() << QString();
        QTest::newRow("two") << QStringList{"node_modules/", "secrets.json"} << head + "node_modules/, secrets.json";
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten.append(QStringLiteral("f%1.csv").arg(i));
        // Eight of the ten names are spelled out and 10 - 8 = 2 goes into the tail.
        QTest::newRow("ten") << ten << head + "f0.csv, f1.csv, f2.csv, f3.csv, f4.csv, f5.csv, f6.csv, f7.csv und 2 weitere";
    }
    void whatStaysHomeIsListed()
    {
        QFETCH(QStringList, leftOut);
        QFETCH(QString, text);
        PublishSheet sheet(plainProject(TestEnv::home()));
        sheet.model().setLeftOut(leftOut);
        // The model gives no text at all for an empty list; value_or() maps that to the empty
        // string of the "nothing" row.
        QCOMPARE(sheet.model().leftOutText().value_or(QString()), text);
        QCOMPARE(sheet.leftOutLabel()->isHidden(), text.isEmpty());
        QCOMPARE(sheet.leftOutLabel()->text(), text);
    }

    void withoutVercelOnlyTheZipWorks()
    {
        useLoginPath({});
        QTemporaryDir folder;
        QTemporaryDir target;
        PublishSheet sheet(siteProject(folder.path()));
        sheet.model().setVercelFound(false);
        sheet.model().showReport(reportWith(0));
        QVERIFY(!sheet.vercelButton()->isEnabled());
        QCOMPARE(sheet.vercelButton()->toolTip(), "Vercel ist auf diesem Rechner nicht eingerichtet");
        QCOMPARE(sheet.zipButton()->toolTip(), "Für jeden Hoster: entpacken und hochladen");

        QString proposed;
        const QString archive = target.filePath("sommer.zip");
        sheet.setArchiveChooser([&](QWidget*, const QString& name) {
            proposed = name;
            return std::optional(archive);
        });
        sheet.zipButton()->click();
        // Made from "Bäckerei Sommer": lower case, the blank turned into a hyphen, the umlaut
        // kept.
        QCOMPARE(proposed, "bäckerei-sommer.zip");
        // Holds right after the click because the packing goes on in the background; the wait
        // below runs the event loop until it has finished.
        QVERIFY(sheet.model().isBusy());
        QVERIFY(!sheet.zipButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.model().isBusy(), 30000);
        QCOMPARE(sheet.messageLabel()->text(), "Gesichert: " + archive);
        QVERIFY(!sheet.messageLabel()->isHidden());
        // Of the eleven files siteProject() writes, four belong to the site: index.html,
        // about.html, docs/info.html and sub/stil/b.css.
        QCOMPARE(archiveFiles(archive).size(), 4);
    }

    void cancelledPanelsStartNothing()
    {
        PublishSheet sheet(plainProject(TestEnv::home()));
        sheet.model().setVercelFound(true);
        sheet.model().showReport(reportWith(0));
        QStringList asked;
        // An empty optional is what a cancelled file panel gives.
        sheet.setArchiveChooser([](QWidget*, const QString&) { return std::optional<QString>(); });
        sheet.setConfirmation([&](QWidget*, const QString& title, const QString& text) {
            asked << title << text;
            return false;
        });
        sheet.zipButton()->click();
        sheet.vercelButton()->click();
        // Exactly one title and one text: the ZIP button asked for no confirmation, the Vercel
        // button asked once.
        QCOMPARE(asked, (QStringList{"„Praxis Lind“ jetzt öffentlich ins Internet stellen?",
                                     "Die Seite wird über dein Vercel-Konto für alle erreichbar."}));
        QVERIFY(!sheet.model().isBusy());
        // Cancelling is no failure, so it leaves no message either.
        QVERIFY(!sheet.model().message());
    }

    // The question names the project as typed: a name with markup reads as those characters.
    void theQuestionShowsTheNameAsText()
    {
        Project project = plainProject(TestEnv::home());
        project.name = "<b>Praxis</b><!-- versteckt -->";
        PublishSheet sheet(project);
        sheet.model().setVercelFound(true);
        sheet.model().showReport(reportWith(0));
        // Stays empty if the timer finds no message box, since a QVERIFY inside the lambda leaves
        // just the lambda; the comparison below then fails.
        std::optional<Qt::TextFormat> format;
        QString text;
        // Has to be queued before the click: click() does not return until the modal box closes,
        // and the timer fires inside the box's own event loop.
        QTimer::singleShot(0, &sheet, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            text = box->text();
            // Closes the box as a refusal, which lets click() return and must leave nothing
            // running.
            box->reject();
        });
        sheet.vercelButton()->click();
        QCOMPARE(format, std::optional(Qt::PlainText));
        QCOMPARE(text, "„<b>Praxis</b><!-- versteckt -->“ jetzt öffentlich ins Internet stellen?");
        QVERIFY(!sheet.model().isBusy());
    }

    void outcomesShowAddressAndMessage()
    {
        PublishSheet sheet(plainProject(TestEnv::home()));
        sheet.model().showReport(reportWith(0));
        sheet.model().finish({PublishSheetModel::online, QStringLiteral("https://demo-abc123.vercel.app")});
        QCOMPARE(sheet.linkButton()->text(), "https://demo-abc123.vercel.app");
        QVERIFY(!sheet.linkButton()->isHidden());
        QCOMPARE(sheet.messageLabel()->text(), "Die Seite ist online.");

        // A later failure leaves the address standing; something that is no web address is no link.
        sheet.model().finish({QStringLiteral("Vercel ist nicht eingerichtet."), std::nullopt});
        QCOMPARE(sheet.linkButton()->text(), "https://demo-abc123.vercel.app");
        QCOMPARE(sheet.messageLabel()->text(), "Vercel ist nicht eingerichtet.");
        sheet.model().finish({PublishSheetModel::online, QStringLiteral("javascript:alert(1)")});
        QVERIFY(sheet.linkButton()->isHidden());
    }

    void outcomeAfterTheSheetClosedIsANotice()
    {
        QTemporaryDir folder;
        QTemporaryDir target;
        Project project = siteProject(folder.path());
        // Without index.html the packing fails with a known message, which makes the outcome
        // predictable.
        QVERIFY(QFile::remove(folder.filePath("index.html")));
        // Has to listen before the work starts, or the notice could be missed.
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);
        auto* sheet = new PublishSheet(project);
        sheet->model().showReport(std::nullopt);
        sheet->setArchiveChooser([&](QWidget*, const QString&) { return std::optional(target.filePath("a.zip")); });
        sheet->zipButton()->click();
        // No event loop runs between the click and this line, so the outcome can only arrive once
        // the sheet is gone.
        delete sheet;

        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 30000);
        QCOMPARE(notices.first().at(0).toString(), "Online stellen: Bäckerei Sommer");
        QCOMPARE(notices.first().at(1).toString(), "Noch keine fertige Seite (index.html) gefunden.");
    }
};

NUBRIK_TEST(PublishSheetTests);
#include "PublishSheetTests.moc"
