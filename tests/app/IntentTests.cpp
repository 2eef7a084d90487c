/*
 * Feeds intent arguments straight to the answering code in this process and decodes the bytes it
 * returns, then checks the effects on the project store, the dashboard selection and the app-wide
 * signals. These are shared objects that outlive a single test, so each test begins by resetting
 * them and adding one active and one archived project. Parsing, the summary sentence and the reply
 * encoding are also checked on their own.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/Intent.h"
#include "app/Intents.h"
#include "status/WaitingIntent.h"
#include "core/AppEvents.h"
#include "core/UuidText.h"
#include "ui/DashboardSelection.h"
#include "projects/ProjectStore.h"

#include <QSignalSpy>
#include <QTest>

// Lets the status serve as a column type in test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Intent::Reply::Status)

namespace {
using Status = Intent::Reply::Status;

// Puts the leading flag in front, so tests name only the intent and its options. Bytes that do not
// decode become a refused reply with a text of its own.
Intent::Reply perform(const QStringList& arguments)
{
    const auto reply = Intent::Reply::decode(Intents::answer(QStringList{"--intent"} + arguments));
    return reply.value_or(Intent::Reply{Status::refused, QStringLiteral("keine Antwort")});
}
}

// The intents as the running app answers them, without the socket in between.
class IntentTests : public QObject {
    Q_OBJECT

    Project shop;
    Project old;

private slots:
    void init()
    {
        TestEnv::freshHome();
        // After the fresh home, so that the store drops what an earlier test left in memory.
        ProjectStore::shared().reload();
        // A test may have installed a callback that refers to its local variables; it must not
        // survive into the next test.
        Intents::upcalls() = {};
        DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::start));
        shop = ProjectStore::shared().addProject("Shop", TestEnv::home() + "/shop", "");
        old = ProjectStore::shared().addProject("Alt", TestEnv::home() + "/alt", "");
        ProjectStore::shared().setArchived(old, true);
    }

    // An empty "first" stands for no finished result. One waiting thing gets the singular sentence
    // and larger counts the number, and a run count of 0 adds no sentence about agents.
    void summarySentences_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("running");
        QTest::addColumn<QString>("summary");
        QTest::newRow("nothing") << 0 << QString() << 0 << "Nichts wartet auf dich.";
        QTest::newRow("one result, one run")
            << 1 << "Startseite" << 1 << "Eine Sache wartet auf dich. Zuerst: Startseite bei Shop. Ein Agent arbeitet.";
        QTest::newRow("three requests, two runs") << 3 << QString() << 2 << "3 Sachen warten auf dich. 2 Agenten arbeiten.";
    }

    void summarySentences()
    {
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(int, running);
        std::optional<WaitingIntent::FirstResult> result;
        // Only a row with a title gets a result; the others pass an empty optional, which leaves
        // out the "Zuerst" part.
        if (!first.isEmpty())
            result = WaitingIntent::FirstResult{first, QStringLiteral("Shop")};
        QTEST(WaitingIntent::summary(count, result, running), "summary");
    }

    // Each row breaks one rule: a missing or unknown name, an option with no value or of a
    // different intent, a missing project id, or a surplus word.
    void parseRefusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no name") << QStringList{"--intent"};
        QTest::newRow("unknown name") << QStringList{"--intent", "weg"};
        QTest::newRow("option without value") << QStringList{"--intent", "idee", "--text"};
        QTest::newRow("option of another intent") << QStringList{"--intent", "wartet", "--text", "x"};
        QTest::newRow("project without id") << QStringList{"--intent", "projekt"};
        QTest::newRow("stray word") << QStringList{"--intent", "eingang", "jetzt"};
    }

    void parseRefusesWhatItDoesNotKnow()
    {
        QFETCH(QStringList, arguments);
        const auto parsed = Intent::parse(arguments);
        // Parsing yields either an intent or a finished reply; a refusal is the reply, with status
        // usage.
        QVERIFY(std::holds_alternative<Intent::Reply>(parsed));
        QCOMPARE(std::get<Intent::Reply>(parsed).status, Status::usage);
    }

    void replyTravelsWhole()
    {
        // A line break and typographic quotes must survive the round trip. The plain sentence
        // below has no encoding and must not pass as a reply.
        const Intent::Reply reply{Status::refused, QStringLiteral("Zeile 1\nZeile „2“")};
        QCOMPARE(Intent::Reply::decode(reply.encode()), reply);
        QVERIFY(!Intent::Reply::decode("Nichts wartet auf dich."));
    }

    // Qt Test builds the rows before init() runs, so the projects do not exist yet. The words
    // "shop" and "old" stand in for their ids and are exchanged in the test itself.
    void ideaIsFiledOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("project"); // "shop", "old" or an id text
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("answer");
        // 81 letters between blanks: after trimming they are still over the title's limit, so the
        // row covers trimming and shortening at once.
        const QString longIdea = "  " + QString(81, QLatin1Char('a')) + "  ";
        QTest::newRow("long idea") << longIdea << "shop" << Status::done << "Gemerkt bei Shop.";
        QTest::newRow("blank") << " \n\t " << "shop" << Status::refused << "Die Idee ist leer.";
        QTest::newRow("unknown project") << "Idee" << QUuid::createUuid().toString() << Status::refused
                                         << "Das Projekt gibt es nicht mehr.";
        QTest::newRow("malformed id") << "Idee" << "12345" << Status::refused << "Das Projekt gibt es nicht mehr.";
        QTest::newRow("archived project") << "Idee" << "old" << Status::refused << "Das Projekt gibt es nicht mehr.";
    }

    void ideaIsFiledOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, project);
        QFETCH(Status, status);
        const QString id = project == "shop" ? UuidText::upper(shop.id)
                           : project == "old" ? UuidText::lower(old.id)
                                              : project;
        const int before = ProjectStore::shared().tasks().size();
        const Intent::Reply reply = perform({"idee", "--projekt", id, "--text", text});
        QCOMPARE(reply.status, status);
        QTEST(reply.text, "answer");
        // Only a filed idea may add a task; every refusal must leave the count as it was.
        QCOMPARE(ProjectStore::shared().tasks().size(), before + (status == Status::done ? 1 : 0));
        if (status == Status::done) {
            // A new task goes to the end of the list. Its title is 77 letters plus " …", its
            // details the full 81.
            const PipelineTask task = ProjectStore::shared().tasks().last();
            QCOMPARE(task.title, QString(77, QLatin1Char('a')) + " …");
            QCOMPARE(task.details, QString(81, QLatin1Char('a')));
            QCOMPARE(task.projectID, shop.id);
        }
    }

    void missingPartsAskInADialogOrAreAUsageError()
    {
        QCOMPARE(perform({"idee", "--text", "Newsletter"}).status, Status::usage); // nobody to ask
        QString askedText;
        std::optional<QUuid> askedProject;
        // Returning true tells the intent that somebody is being asked, which makes the reply
        // "done".
        Intents::upcalls().askIdea = [&](const QString& text, const std::optional<QUuid>& project) {
            askedText = text;
            askedProject = project;
            return true;
        };
        // The project is given and the text is missing, so the dialog gets an empty text and the
        // known project.
        const Intent::Reply reply = perform({"idee", "--projekt", UuidText::upper(shop.id)});
        QCOMPARE(reply.status, Status::done);
        QCOMPARE(askedText, QString());
        QCOMPARE(askedProject, std::optional<QUuid>(shop.id));
        // Asking files nothing by itself; the store stays empty.
        QCOMPARE(ProjectStore::shared().tasks().size(), 0);
    }

    void projectsListsActiveOnesInStoreOrder()
    {
        // Added after the archived project, so the expected list shows that the archived one is
        // left out and the order of the others kept.
        const Project blog = ProjectStore::shared().addProject("Blog", TestEnv::home() + "/blog", "");
        const Intent::Reply reply = perform({"projekte"});
        QCOMPARE(reply.status, Status::done);
        QCOMPARE(reply.text, UuidText::upper(shop.id) + "\tShop\n" + UuidText::upper(blog.id) + "\tBlog");
    }

    // The word "shop" is again a placeholder, since the project's id is not known when the rows
    // are built.
    void openingIntentsSelectAndOpenTheDashboard_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::newRow("eingang") << QStringList{"eingang"} << int(SidebarItem::Kind::inbox);
        QTest::newRow("projekt") << QStringList{"projekt", "--projekt", "shop"} << int(SidebarItem::Kind::project);
        QTest::newRow("funnel") << QStringList{"funnel"} << int(SidebarItem::Kind::funnelBuilder);
    }

    void openingIntentsSelectAndOpenTheDashboard()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        arguments.replaceInStrings(QStringLiteral("shop"), UuidText::upper(shop.id));
        // The spy has to exist before the intent runs, or it would miss the signal.
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        QCOMPARE(perform(arguments), Intent::Reply{});
        QCOMPARE(opened.size(), 1);
        const auto item = DashboardSelection::shared().item();
        QVERIFY(item);
        QCOMPARE(int(item->kind()), kind);
        if (item->kind() == SidebarItem::Kind::project)
            QCOMPARE(item->projectID(), shop.id);
    }

    void anArchivedProjectIsNotOpened()
    {
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        // The refusal must come before anything opens: the spy has to stay at zero.
        QCOMPARE(perform({"projekt", "--projekt", UuidText::upper(old.id)}).status, Status::refused);
        QCOMPARE(opened.size(), 0);
    }

    void aCallerWithoutTerminalAlsoGetsANotification()
    {
        // Two calls, one with the flag and one without, must give exactly one notice. Its second
        // argument carries the same sentence as the reply.
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);
        perform({"wartet", Intent::kNotifyFlag});
        perform({"wartet"});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(1).toString(), QStringLiteral("Nichts wartet auf dich."));
    }

    void aSecondStartWithoutArgumentsOpensTheDashboard()
    {
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        // With no arguments there is no intent to reply to, so the answer is empty bytes and not
        // an encoded reply.
        QCOMPARE(Intents::answer({}), QByteArray());
        QCOMPARE(opened.size(), 1);
    }
};

NUBRIK_TEST(IntentTests);
#include "IntentTests.moc"
