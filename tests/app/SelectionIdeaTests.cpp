/*
 * Follows selected text on its way to a filed idea: the refusals, the intent that fetches the text
 * and asks, the dialog that files it, and the same refusals from a running app over the command
 * line. The tests in this process put their projects straight into the shared store, while the
 * last one writes the project file, because the app is a process of its own. That test also checks
 * the desktop entry and the link handler the app registers.
 */
#include "IntentRun.h"
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/DesktopEntry.h"
#include "app/Intents.h"
#include "status/SelectionIdea.h"
#include "app/views/SelectionIdeaDialog.h"
#include "platform/Clipboard.h"
#include "projects/ProjectStore.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
Project named(const QString& name, bool archived = false)
{
    Project project;
    project.name = name;
    // The path is only composed; no folder is made for it.
    project.path = TestEnv::home() + "/" + name;
    if (archived)
        project.archived = true;
    return project;
}
}

// "Als Idee merken": selected text filed as a quick idea.
class SelectionIdeaTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("activeProject");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("blank selection") << " \n\t " << true << SelectionIdea::kNoText;
        // Both reasons apply in this row, which fixes their order: the text is checked before the
        // projects.
        QTest::newRow("no text before no project") << "" << false << SelectionIdea::kNoText;
        QTest::newRow("only archived projects") << "Idee" << false << SelectionIdea::kNoProject;
        QTest::newRow("fine") << "Idee" << true << QString();
    }

    void refusals()
    {
        QFETCH(QString, text);
        QFETCH(bool, activeProject);
        // With activeProject false the store is not empty but holds two archived projects, so the
        // refusal shows that archived ones do not count.
        ProjectStore::shared().restore({{named("alt", true), named("shop", !activeProject)}, {}});
        QTEST(SelectionIdea::refusal(text, ProjectStore::shared()).value_or(QString()), "refusal");
    }

    // Without --text the desktop's selection is the idea; the dialog gets it trimmed.
    void theIntentTakesTheSelection()
    {
        ProjectStore::shared().restore({{named("shop")}, {}});
        // These hooks are shared by the whole program, so the test replaces them here and clears
        // them at its end.
        Clipboard::upcalls() = {
            .setText = [](const QString&) {},
            .selection = [] { return QStringLiteral("  Farbe der Buttons\n"); },
        };
        QString asked;
        // Stands in for the dialog: it notes the text it is handed and reports success, which the
        // intent answers with done.
        Intents::upcalls().askRemember = [&](const QString& text) {
            asked = text;
            return true;
        };
        Intent intent;
        intent.kind = Intent::Kind::remember;
        QCOMPARE(Intents::perform(intent).status, Intent::Reply::done);
        QCOMPARE(asked, QStringLiteral("Farbe der Buttons"));
        // The fake selection still returns its own text, so getting this one back proves that a
        // given text takes precedence.
        intent.text = QStringLiteral("gegeben");
        Intents::perform(intent);
        QCOMPARE(asked, QStringLiteral("gegeben"));
        // Without a display the dialog cannot come: the usage answer.
        Intents::upcalls().askRemember = nullptr;
        // The text is still set and valid here, so the usage answer can only come from the missing
        // hook.
        QCOMPARE(Intents::perform(intent).status, Intent::Reply::usage);
        Clipboard::upcalls() = {};
    }

    void theDialogShowsTheStartAndFilesTheWhole()
    {
        // Held in variables so that the filed task can be compared with the id of the project
        // picked.
        const Project first = named("shop"), second = named("blog");
        ProjectStore::shared().restore({{named("alt", true), first, second}, {}});
        const QString text = QString(150, QLatin1Char('a')) + QString(150, QLatin1Char('b'));
        SelectionIdeaDialog dialog(text);
        // The preview keeps the first 200 of the 300 characters, 150 a and 50 b, and then shows
        // the ellipsis.
        QCOMPARE(dialog.previewLabel()->text(), QString(150, QLatin1Char('a')) + QString(50, QLatin1Char('b')) + " …");
        QCOMPARE(dialog.projectBox()->size(), SelectionIdeaDialog::kProjectBoxSize);
        // Three projects are in the store; the archived one is left out, which makes shop index 0
        // and blog index 1.
        QCOMPARE(dialog.projectBox()->count(), 2);
        QCOMPARE(dialog.projectBox()->currentText(), QStringLiteral("shop"));
        QVERIFY(dialog.rememberButton()->isDefault());
        dialog.projectBox()->setCurrentIndex(1);
        dialog.rememberButton()->click();
        QCOMPARE(ProjectStore::shared().tasks().size(), 1);
        // All 300 characters have to arrive: the shortened preview must not be what gets filed.
        QCOMPARE(ProjectStore::shared().tasks().last().details, text);
        QCOMPARE(ProjectStore::shared().tasks().last().projectID, second.id);
    }

    void cancellingFilesNothing()
    {
        ProjectStore::shared().restore({{named("shop")}, {}});
        SelectionIdeaDialog dialog(QStringLiteral("Idee"));
        dialog.show();
        dialog.reject();
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
    }

    void theRunningAppAnswersAndClaimsItsLinks()
    {
        // A single archived project lets the second call below get past the text check and fail on
        // the project. The file has to be there before the app starts.
        ProjectStore::Snapshot snapshot{{named("alt", true)}, {}};
        TestEnv::writeFile(ProjectStore::fileURL(), snapshot.encode());
        RunningApp app;
        QVERIFY(app.start());

        // Three spaces count as no text, as in the refusals above; the reason comes back on the
        // error output with status 1.
        const IntentRun blank = IntentRun::call({"merken", "--text", "   "});
        QCOMPARE(blank.status, 1);
        QCOMPARE(blank.err, SelectionIdea::kNoText);
        const IntentRun noProject = IntentRun::call({"merken", "--text", "Idee"});
        QCOMPARE(noProject.status, 1);
        QCOMPARE(noProject.err, SelectionIdea::kNoProject);

        // Written in the background once the app listens.
        QTRY_VERIFY(QFile::exists(DesktopEntry::userFile()));
        const QString entry = TestEnv::readText(DesktopEntry::userFile());
        QVERIFY(entry.contains("MimeType=x-scheme-handler/nubrik2;\n"));
        QVERIFY(entry.contains(" %u\n"));
        // The path passes through execValue here as well, so the check holds for a build folder
        // whose name needs quoting.
        QVERIFY(entry.contains("Exec=" + DesktopEntry::execValue(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"))
                               + " --intent merken\n"));
        // This is a different file from the desktop entry, so it needs a wait of its own: the
        // entry being there does not show that the list is written.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(SchemeHandler::listPath()),
                                  QStringLiteral("[Default Applications]\nx-scheme-handler/nubrik2=nubrik.desktop;\n"),
                                  10000);
    }
};

NUBRIK_TEST(SelectionIdeaTests);
#include "SelectionIdeaTests.moc"
