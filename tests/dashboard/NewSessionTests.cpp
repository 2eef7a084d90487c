/*
 * Follows a new session from the filled-in sheet to the call that would start an agent, without
 * launching one: Recorder supplies a starter that notes its arguments and reports success. The
 * tests then compare the noted starts with what the model left in the Store's favorites and in
 * Defaults. Templates take a second way to the same starter, with a different rule for favorites.
 * A fresh home is set up before each test and each data row.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "dashboard/NewSessionModel.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/TemplatesModel.h"
#include "sessions/Store.h"

#include <QDir>
#include <QTest>

namespace {
// The arguments of one noted call, in the order the starter receives them.
struct Start {
    Agent agent;
    QString folder;
    AgentRun::Options options;
};

// A starter that only notes what it was asked to start.
struct Recorder {
    QList<Start> starts;
    // The returned function keeps a pointer to this Recorder, so the Recorder has to outlive any
    // model that calls it. Returning true tells the model that the start worked.
    NewSessionModel::Starter starter()
    {
        return [this](Agent agent, const QString& folder, const AgentRun::Options& options) {
            starts.append({agent, folder, options});
            return true;
        };
    }
};

// Creates the folder on the first call and gives the same path on later ones, so tests use it both
// for input and for the expected value.
QString folder(const QString& name)
{
    const QString path = TestEnv::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// A count of 3 gives f0, f1 and f2 in that order; 0 gives an empty list, the state of a first use.
QStringList folders(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(folder(QStringLiteral("f%1").arg(i)));
    return list;
}
}

class NewSessionTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void favoritesTakeANewFolderFirstAndKeepEight_data()
    {
        QTest::addColumn<int>("known");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("expected");
        // Eight are known, f0 to f7. The new one goes to the front and f7, the last in the list,
        // falls out.
        QTest::newRow("ninth drops the oldest")
            << 8 << "neu" << QStringList{"neu", "f0", "f1", "f2", "f3", "f4", "f5", "f6"};
        // Choosing f5 again neither moves it to the front nor adds it twice.
        QTest::newRow("known keeps its place")
            << 8 << "f5" << QStringList{"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
        QTest::newRow("first one") << 0 << "f0" << QStringList{"f0"};
    }

    void favoritesTakeANewFolderFirstAndKeepEight()
    {
        QFETCH(int, known);
        QFETCH(QString, chosen);
        QFETCH(QStringList, expected);
        Store store;
        // Set before the start, so the model has to merge the chosen folder into an existing list.
        store.setFavorites(folders(known));
        Recorder recorder;
        NewSessionModel sheet(store, recorder.starter());
        sheet.folder = folder(chosen);
        sheet.prompt = QStringLiteral("Los");
        sheet.start();
        // Favorites are full paths under the test home; their titles are compared, so the rows can
        // list plain names.
        QStringList names;
        for (const QString& path : store.favorites())
            names.append(NewSessionModel::favoriteTitle(path));
        QCOMPARE(names, expected);
        QCOMPARE(Defaults::shared().stringValue(NewSessionModel::kLastFolder), folder(chosen));
        QCOMPARE(recorder.starts.size(), 1);
        // Has nothing set but the prompt. Equality shows that the sheet passes no further option
        // on its own.
        AgentRun::Options only;
        only.prompt = QStringLiteral("Los");
        QVERIFY(recorder.starts[0].options == only);
        QCOMPARE(recorder.starts[0].folder, folder(chosen));
    }

    void eachOpeningStartsFromLastFolderEmptyPromptAndDefaultAgent()
    {
        Store store;
        Recorder recorder;
        {
            // The first model is gone at the end of this block, so the second can know the folder
            // only from what was stored.
            NewSessionModel first(store, recorder.starter());
            // With no last folder stored yet, the sheet falls back to the home folder.
            QCOMPARE(first.folder, QDir::homePath());
            first.folder = folder(QStringLiteral("shop"));
            // Deliberately not the default agent: the check on the second sheet would prove
            // nothing otherwise.
            first.agent = other(standardAgent());
            first.prompt = QStringLiteral("x");
            first.start();
        }
        NewSessionModel again(store, recorder.starter());
        QCOMPARE(again.folder, folder(QStringLiteral("shop")));
        QVERIFY(again.prompt.isEmpty());
        QCOMPARE(again.agent, standardAgent());
        // The choice did count for the first start; it is just not carried over to the next
        // opening.
        QCOMPARE(recorder.starts[0].agent, other(standardAgent()));
    }

    void aMissingFolderCannotStartAndWritesNothing_data()
    {
        // No text, a path that does not exist, and a path that is a file rather than a folder.
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << QStringLiteral("/gibt/es/nicht");
        QTest::newRow("a file") << QStringLiteral("/etc/hostname");
    }

    void aMissingFolderCannotStartAndWritesNothing()
    {
        QFETCH(QString, typed);
        Store store;
        Recorder recorder;
        NewSessionModel sheet(store, recorder.starter());
        sheet.folder = typed;
        QVERIFY(!sheet.canStart());
        // Called although canStart said no: start has to refuse by itself, leaving the starter
        // uncalled and both the favorites and the last folder untouched.
        sheet.start();
        QVERIFY(recorder.starts.isEmpty());
        QVERIFY(store.favorites().isEmpty());
        QVERIFY(!Defaults::shared().stored(NewSessionModel::kLastFolder));
    }

    void aTemplateReplacesTheTypedPrompt()
    {
        Store store;
        NewSessionModel sheet(store, Recorder().starter());
        sheet.prompt = QStringLiteral("schon getippt");
        // The typed text is replaced as a whole; nothing of it is kept in front of or behind the
        // template's prompt.
        sheet.applyTemplate(TemplateStore::builtIns()[1]);
        QCOMPARE(sheet.prompt, TemplateStore::builtIns()[1].prompt);
    }

    void editorRules()
    {
        TemplateStore templates;
        PromptTemplate item = TemplatesModel::fresh();
        QCOMPARE(item.icon, QStringLiteral("bolt"));
        QCOMPARE(TemplatesModel::editorTitle(item), QStringLiteral("Neue Vorlage"));
        QVERIFY(!TemplatesModel::offersDelete(item, templates));
        item.name = QStringLiteral(" ");
        // Between this check and the next only the prompt changes, to a single blank, and that
        // makes the item savable. A blank therefore counts as text here, while a name alone is not
        // enough.
        QVERIFY(!TemplatesModel::canSave(item));
        item.prompt = QStringLiteral(" ");
        QVERIFY(TemplatesModel::canSave(item));
        // The title changes before anything is saved, so it depends on the item's content and not
        // on whether the store holds it.
        QCOMPARE(TemplatesModel::editorTitle(item), QStringLiteral("Vorlage bearbeiten"));
        templates.save(item);
        QCOMPARE(templates.items().last(), item);
        // The local copy now differs from the saved item, yet deleting is still offered: a full
        // match is not required.
        item.name.clear();
        QVERIFY(TemplatesModel::offersDelete(item, templates));
        templates.remove(item.id);
        // Back to the number of templates there was before the save.
        QCOMPARE(templates.items().size(), 4);
    }

    void chosenFolderJoinsFavoritesWithoutCap()
    {
        Store store;
        const QStringList eight = folders(8);
        store.setFavorites(eight);
        Recorder recorder;
        const PromptTemplate item = TemplateStore::builtIns()[0];
        TemplatesModel::startInChosen(item, eight[3], store, recorder.starter());
        // The chosen folder is already the fourth favorite, so the list keeps its order.
        QCOMPARE(store.favorites(), eight);
        TemplatesModel::startInChosen(item, folder(QStringLiteral("neu")), store, recorder.starter());
        // The ninth goes to the front and none is dropped, unlike a start from the sheet, which
        // keeps eight.
        QCOMPARE(store.favorites().size(), 9);
        QCOMPARE(store.favorites().first(), folder(QStringLiteral("neu")));
        QCOMPARE(recorder.starts.size(), 2);
        // A template names no agent in this call, so the default one is used.
        QCOMPARE(recorder.starts[1].agent, standardAgent());
        QCOMPARE(recorder.starts[1].options.prompt, item.prompt);
    }

    // Only a prompt with background runs on sends the agent away from the terminal.
    void theHintSaysWhenTheAgentRunsInTheBackground_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("hinted");
        QTest::newRow("prompt, background on") << "Baue die Seite" << true << true;
        QTest::newRow("no prompt") << "" << true << false;
        QTest::newRow("background off") << "Baue die Seite" << false << false;
    }
    void theHintSaysWhenTheAgentRunsInTheBackground()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, background);
        QFETCH(bool, hinted);
        // Stored before the model is built, so the hint is worked out with the setting already in
        // place.
        Defaults::shared().set(BackgroundRuns::kRunInBackground, background);
        Store store;
        // No starter is passed, since the test only reads the hint and never starts anything.
        NewSessionModel model(store);
        model.prompt = prompt;
        // Compares whether there is a hint at all, not its wording.
        QCOMPARE(!model.backgroundHint().isEmpty(), hinted);
    }
};
NUBRIK_TEST(NewSessionTests);
#include "NewSessionTests.moc"
