/*
 * Sends JSON requests to ProjectStore::api() and compares the JSON answers, mostly from tables of
 * requests and replies that run in order against one Scene. A request text gets its placeholders
 * from Scene::filled(), goes through reply(), which waits for the answer, and is compared by
 * matches(). Other tests look behind the answer: at the tasks in the store, the saved file and the
 * starts noted by the rig. The Scene registers its project in the shared store, so it has to be
 * built after init() has emptied that store.
 */
#include "LifecycleRig.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AtomicFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {
ProjectStore& store()
{
    return ProjectStore::shared();
}

// Text that is not JSON gives Undefined, which equals no expected reply; a broken answer therefore
// fails the comparison instead of passing as an empty object.
QJsonValue parsed(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Equal, where the expected text "$any" stands for any text.
bool matches(const QJsonValue& actual, const QJsonValue& expected)
{
    // Used for ids a test cannot know. It still demands a string, so a missing or numeric id
    // fails.
    if (expected.isString() && expected.toString() == QLatin1String("$any"))
        return actual.isString();
    if (expected.isArray()) {
        const QJsonArray want = expected.toArray();
        const QJsonArray got = actual.toArray();
        // The order counts as well as the length, so the replies also fix the order in which tasks
        // and projects are listed.
        if (!actual.isArray() || got.size() != want.size())
            return false;
        for (qsizetype i = 0; i < want.size(); ++i)
            if (!matches(got[i], want[i]))
                return false;
        return true;
    }
    if (expected.isObject()) {
        const QJsonObject want = expected.toObject();
        const QJsonObject got = actual.toObject();
        // QJsonObject returns its keys sorted, so the order in the text does not matter, but an
        // additional key in the answer is a mismatch just like a missing one.
        if (!actual.isObject() || got.keys() != want.keys())
            return false;
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!matches(got.value(it.key()), it.value()))
                return false;
        return true;
    }
    return actual == expected;
}

// One project "Kunde" with a subfolder, and a folder outside every project.
struct Scene {
    // Has to stay the first member: members are initialised in the order of their declaration, and
    // sub is built from the path of this project.
    Project project = LifecycleRig::project("Kunde");
    QString sub = project.path + "/src/teile";
    QString outside = TestEnv::home() + "/draussen";

    Scene()
    {
        // Both folders must really exist, as init refuses a folder that is not there.
        QDir().mkpath(sub);
        QDir().mkpath(outside);
    }

    // Placeholders: $project, $sub, $outside, $above (the folder holding the home folder), $id (short id of
    // the last added task), $ID (the same upper case).
    QString filled(QString text, const QString& id) const
    {
        // The replacement is case-sensitive, so $id leaves $ID alone for the last step. $above is
        // cleaned of its "/..", because the answers show the cleaned path.
        return text.replace("$project", project.path)
            .replace("$sub", sub)
            .replace("$outside", outside)
            .replace("$above", QDir::cleanPath(TestEnv::home() + "/.."))
            .replace("$home", TestEnv::home())
            .replace("$id", id)
            .replace("$ID", id.toUpper());
    }
};

// The answer once it comes: an action that changes the store answers after its save.
QString reply(const QString& request)
{
    // Shared with the callback and not a plain local, since an answer may still arrive after the
    // wait has given up and this function has returned.
    auto answer = std::make_shared<std::optional<QString>>();
    store().api(parsed(request).toObject(), [answer](const QString& body) { *answer = body; });
    // Runs the event loop while waiting, which the answer to a changing action needs. After ten
    // seconds a text comes back that is not JSON, so the comparison fails and shows it.
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, 10000))
        return QStringLiteral("keine Antwort");
    return **answer;
}
}

class ProjectStoreApiTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    void init() { rig.freshStore(); }
    void cleanupTestCase() { rig.unwire(); }

    // Each row is a short conversation: reply n belongs to request n, and the requests build on
    // one another in the same store. $id stands for the last added task, so a row can add a task
    // and then work on it.
    void actionsAnswer_data()
    {
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("replies");
        const QString unknownTask = R"({"error":"Unbekannte Aufgabe"})";
        const QString onlyReview = R"({"error":"Nur fertige Ergebnisse, und die Rückmeldung darf nicht leer sein"})";
        const QString added = R"({"id":"$id"})";
        const QString ok = R"({"ok":true})";
        const auto row = [](const char* name, const QStringList& requests, const QStringList& replies) {
            QTest::newRow(name) << requests << replies;
        };

        row("no action", {R"({"cwd":"$project"})"}, {R"({"error":"Unbekannte Aktion"})"});
        row("names are case-sensitive", {R"({"action":"Tasks","cwd":"$project"})"}, {R"({"error":"Unbekannte Aktion"})"});
        row("tasks outside a project", {R"({"action":"tasks","cwd":"$outside"})"},
            {R"({"error":"Dieser Ordner ist kein NUBRIK-Projekt. Mit `nubrik2 init` anlegen."})"});
        // A folder belongs to the project that contains it, so src/teile is enough to find
        // "Kunde". Blanks and tabs around the title are cut off. With "all" the list no longer
        // depends on the folder, which is why asking from outside gives the same task.
        row("add from a subfolder trims the title and lists it",
            {R"({"action":"add","cwd":"$sub","title":" \tBrot backen\t ","details":"Roggen"})",
             R"({"action":"tasks","cwd":"$sub"})", R"({"action":"tasks","cwd":"$outside","all":true})"},
            {added, R"([{"id":"$id","title":"Brot backen","stage":"backlog","project":"Kunde"}])",
             R"([{"id":"$id","title":"Brot backen","stage":"backlog","project":"Kunde"}])"});
        row("add outside a project", {R"({"action":"add","cwd":"$outside","title":"x"})"},
            {R"({"error":"Kein NUBRIK-Projekt für $outside. Mit `nubrik2 init` anlegen."})"});
        // Trimming a title removes blanks and tabs but not line breaks: " \t " is left empty and
        // refused, while "\n" is kept as the title.
        row("a title of blanks is missing, a line break is a title",
            {R"({"action":"add","cwd":"$project","title":" \t "})", R"({"action":"add","cwd":"$project","title":"\n"})",
             R"({"action":"tasks","cwd":"$project"})"},
            {R"({"error":"Titel fehlt"})", added, R"([{"id":"$id","title":"\n","stage":"backlog","project":"Kunde"}])"});
        // Stage names are case-sensitive, so "Review" is unknown. The list afterwards shows that
        // the task is still in the backlog.
        row("move to an unknown stage changes nothing",
            {R"({"action":"add","cwd":"$project","title":"A"})", R"({"action":"move","id":"$id","stage":"Review"})",
             R"({"action":"tasks","cwd":"$project"})"},
            {added, R"({"error":"Unbekannte Aufgabe oder Stufe"})",
             R"([{"id":"$id","title":"A","stage":"backlog","project":"Kunde"}])"});
        // Unlike stage names, ids are accepted in upper case. A comment of blanks does not stop
        // the move.
        row("move by an upper-case id", {R"({"action":"add","cwd":"$project","title":"A"})",
                                         R"({"action":"move","id":"$ID","stage":"ready","comment":"  "})",
                                         R"({"action":"tasks","cwd":"$project"})"},
            {added, ok, R"([{"id":"$id","title":"A","stage":"ready","project":"Kunde"}])"});
        row("move of an unknown task", {R"({"action":"move","id":"ffffffff","stage":"ready"})"},
            {R"({"error":"Unbekannte Aufgabe oder Stufe"})"});
        row("rework of a backlog task",
            {R"({"action":"add","cwd":"$project","title":"A"})", R"({"action":"rework","id":"$id","text":"Mehr Farbe"})"},
            {added, onlyReview});
        // In review, a text of blanks and line breaks gets the same refusal as a task in the wrong
        // stage. An accepted rework puts the task back to running.
        row("rework in review needs a text",
            {R"({"action":"add","cwd":"$project","title":"A"})", R"({"action":"move","id":"$id","stage":"review"})",
             R"({"action":"rework","id":"$id","text":" \n "})", R"({"action":"rework","id":"$id","text":"Mehr Farbe"})",
             R"({"action":"tasks","cwd":"$project"})"},
            {added, ok, onlyReview, ok, R"([{"id":"$id","title":"A","stage":"running","project":"Kunde"}])"});
        // The second call finds the steps made by the first and adds none, though it comes from
        // the project folder and not the subfolder. The ids are $any because the test learns an id
        // from an add request only.
        row("stages twice makes the four steps once",
            {R"({"action":"stages","cwd":"$sub"})", R"({"action":"stages","cwd":"$project"})",
             R"({"action":"tasks","cwd":"$project"})"},
            {R"({"project":"Kunde"})", R"({"project":"Kunde"})",
             R"([{"id":"$any","title":"Stufe 1: Struktur und Texte","stage":"ready","project":"Kunde"},
                 {"id":"$any","title":"Stufe 2: Design-Richtung","stage":"ready","project":"Kunde"},
                 {"id":"$any","title":"Stufe 3: Seiten bauen","stage":"ready","project":"Kunde"},
                 {"id":"$any","title":"Stufe 4: Feinschliff","stage":"ready","project":"Kunde"}])"});
        row("stages outside a project", {R"({"action":"stages","cwd":"$outside"})"},
            {R"({"error":"Kein NUBRIK-Projekt für $outside."})"});
        // A blank id and a number in place of a text are both treated as an unknown task; neither
        // may pick one by chance.
        row("comment", {R"({"action":"add","cwd":"$project","title":"A"})", R"({"action":"comment","id":"$id"})",
                        R"({"action":"comment","id":"$id","text":" Passt so. "})", R"({"action":"comment","id":" ","text":"x"})",
                        R"({"action":"comment","id":7,"text":"x"})"},
            {added, R"({"error":"Kommentar fehlt"})", ok, unknownTask, unknownTask});
        // Refused in the backlog, accepted after the move to review, and then listed as done. A
        // request without an id gets the answer for an unknown task.
        row("accept only in review",
            {R"({"action":"add","cwd":"$project","title":"A"})", R"({"action":"accept","id":"$id"})",
             R"({"action":"move","id":"$id","stage":"review"})", R"({"action":"accept","id":"$id"})",
             R"({"action":"tasks","cwd":"$project"})", R"({"action":"accept","cwd":"$project"})"},
            {added, R"({"error":"Nur Aufgaben in der Prüfung lassen sich abnehmen"})", ok, ok,
             R"([{"id":"$id","title":"A","stage":"done","project":"Kunde"}])", unknownTask});
        // Without a name the project is called after its folder. The second call differs by the
        // missing slash and a new name, yet it returns the registered project under its old name,
        // and the list still holds the folder once.
        row("init registers a folder once",
            {R"({"action":"init","cwd":"$outside/","goal":"Laden"})", R"({"action":"init","cwd":"$outside","name":"Anders"})",
             R"({"action":"projects","cwd":"/"})"},
            {R"({"project":"draussen"})", R"({"project":"draussen"})",
             R"([{"name":"Kunde","path":"$project","open":0},{"name":"draussen","path":"$outside","open":0}])"});
        // The path is cleaned before it is judged: "/tmp/.." is the root and "$home/" is the home
        // folder, so both get the same answer as the plain spelling. The list at the end shows
        // that nothing was registered.
        row("init refuses the whole disk and the home folder",
            {R"({"action":"init","cwd":"/"})", R"({"action":"init","cwd":"/tmp/.."})", R"({"action":"init","cwd":"$home"})",
             R"({"action":"init","cwd":"$home/"})", R"({"action":"projects"})"},
            {R"({"error":"Die ganze Festplatte („/“) kann kein Projekt sein. `nubrik2 init` im Projektordner aufrufen."})",
             R"({"error":"Die ganze Festplatte („/“) kann kein Projekt sein. `nubrik2 init` im Projektordner aufrufen."})",
             R"({"error":"Der Benutzerordner („$home“) kann kein Projekt sein. `nubrik2 init` im Projektordner aufrufen."})",
             R"({"error":"Der Benutzerordner („$home“) kann kein Projekt sein. `nubrik2 init` im Projektordner aufrufen."})",
             R"([{"name":"Kunde","path":"$project","open":0}])"});
        // Such a folder would contain the home folder and with it the projects below, so it is
        // refused like the home folder itself. Both spellings are answered with the cleaned path.
        row("init refuses every folder holding the home folder",
            {R"({"action":"init","cwd":"$home/.."})", R"({"action":"init","cwd":"$above/"})", R"({"action":"projects"})"},
            {R"({"error":"Der Ordner „$above“ enthält den Benutzerordner und kann kein Projekt sein. `nubrik2 init` im Projektordner aufrufen."})",
             R"({"error":"Der Ordner „$above“ enthält den Benutzerordner und kann kein Projekt sein. `nubrik2 init` im Projektordner aufrufen."})",
             R"([{"name":"Kunde","path":"$project","open":0}])"});
        row("init takes a given name", {R"({"action":"init","cwd":"$outside","name":"Laden"})"}, {R"({"project":"Laden"})"});
        // No folder, a relative one and one that does not exist get the same answer. A relative
        // path cannot be resolved here, as the caller's working folder is what cwd is meant to
        // tell.
        row("init without a folder registers nothing",
            {R"({"action":"init"})", R"({"action":"init","cwd":"draussen"})", R"({"action":"init","cwd":"$outside/fehlt"})",
             R"({"action":"projects"})"},
            {R"({"error":"Kein Ordner angegeben. `nubrik2 init` im Projektordner aufrufen."})",
             R"({"error":"Kein Ordner angegeben. `nubrik2 init` im Projektordner aufrufen."})",
             R"({"error":"Kein Ordner angegeben. `nubrik2 init` im Projektordner aufrufen."})",
             R"([{"name":"Kunde","path":"$project","open":0}])"});
        // $id is the last added task, so B is moved to done and A stays open: two tasks less one
        // gives "open":1.
        row("projects count what is not done",
            {R"({"action":"add","cwd":"$project","title":"A"})", R"({"action":"add","cwd":"$project","title":"B"})",
             R"({"action":"move","id":"$id","stage":"done"})", R"({"action":"projects"})"},
            {added, added, ok, R"([{"name":"Kunde","path":"$project","open":1}])"});
        row("run of an unknown task", {R"({"action":"run","id":"0"})"}, {unknownTask});
    }
    void actionsAnswer()
    {
        QFETCH(QStringList, requests);
        QFETCH(QStringList, replies);
        const Scene scene;
        QString id;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const QString answer = reply(scene.filled(requests[i], id));
            const QJsonValue actual = parsed(answer);
            // Takes over the new id before the expected reply is filled in, so that the reply to
            // the add request can name it already. A refused add has no id and leaves the former
            // one in place.
            if (requests[i].contains(R"("action":"add")") && actual.toObject().contains("id")) {
                id = actual.toObject().value("id").toString();
                // The API hands out the short form of an id, eight hexadecimal digits in lower
                // case.
                QVERIFY2(QRegularExpression("^[0-9a-f]{8}$").match(id).hasMatch(), qPrintable(id));
            }
            // Compares parsed values, so indentation and the order of keys in an object play no
            // part here.
            QVERIFY2(matches(actual, parsed(scene.filled(replies[i], id))),
                     qPrintable(QString("request %1: %2").arg(i + 1).arg(answer)));
        }
    }

    // Checks the text itself, which the parsed comparison of the other tests cannot see: a line
    // break proves the indentation, and the path is found only if its slashes are not written as
    // "\/".
    void repliesAreIndentedWithPlainSlashes()
    {
        const Scene scene;
        const QString answer = reply(scene.filled(R"({"action":"projects"})", {}));
        QVERIFY(answer.contains("\n"));
        QVERIFY(answer.contains(scene.project.path));
    }

    // The comment of a move is trimmed and carries the stage moved to, here review, not the
    // backlog the task came from.
    void effectsLandInTheStore()
    {
        const Scene scene;
        const QString id = parsed(reply(scene.filled(R"({"action":"add","cwd":"$project","title":"A"})", {}))).toObject()["id"].toString();
        reply(scene.filled(R"({"action":"move","id":"$id","stage":"review","comment":"\n Bitte prüfen \n"})", id));
        const PipelineTask task = store().tasks().first();
        QCOMPARE(task.comments->size(), 1);
        QCOMPARE(task.comments->first().text, QString("Bitte prüfen"));
        QCOMPARE(task.comments->first().stage, Stage::review);

        reply(scene.filled(R"({"action":"init","cwd":"$outside"})", id));
        // The file can be read at once, because the answer to the init request comes after the
        // save. It must hold both the new project and the earlier move.
        const auto saved = ProjectStore::Snapshot::decode(TestEnv::readBytes(ProjectStore::fileURL()));
        QCOMPARE(saved.projects.last().path, scene.outside);
        QCOMPARE(saved.tasks.first().stage, Stage::review);
    }

    // While projects.json may not be written over, a change is refused its "ok".
    void aStoreThatCannotSaveSaysWhy()
    {
        // Puts a folder where projects.json belongs, so it can be neither read nor replaced as a
        // file. The store notices this while loading, so the reload has to follow.
        QVERIFY(QDir().mkpath(ProjectStore::fileURL()));
        store().reload();
        const Scene scene;

        const QJsonObject answer = parsed(reply(scene.filled(R"({"action":"add","cwd":"$project","title":"A"})", {}))).toObject();
        // The error must stand alone: an id next to it would tell the caller that the task had
        // been stored.
        QCOMPARE(answer.keys(), QStringList{"error"});
        QCOMPARE(answer["error"].toString(), store().lastError());
        QVERIFY(answer["error"].toString().contains("speichert nichts"));
        // The task is nevertheless kept in memory and listed; the error concerns saving it.
        QCOMPARE(parsed(reply(R"({"action":"tasks","cwd":"/","all":true})")).toArray().size(), 1);
    }

    // A short id that fits tasks of two projects picks neither.
    void anAmbiguousIdChangesNothing_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("move") << R"({"action":"move","id":"ABCD","stage":"done"})";
        QTest::newRow("accept") << R"({"action":"accept","id":"abcd"})";
        QTest::newRow("rework") << R"({"action":"rework","id":"abcd","text":"Mehr"})";
        QTest::newRow("comment") << R"({"action":"comment","id":"abcd","text":"kurz"})";
        QTest::newRow("run") << R"({"action":"run","id":"a"})";
    }
    void anAmbiguousIdChangesNothing()
    {
        QFETCH(QString, request);
        const Scene scene;
        PipelineTask first;
        first.id = QUuid("{abcd0001-0000-4000-8000-000000000001}");
        first.projectID = scene.project.id;
        first.title = "Erste";
        // In review, accept and rework would be allowed, so that the ambiguous id is what stops
        // them. The second task is a copy and has the same stage.
        first.stage = Stage::review;
        PipelineTask second = first;
        // Shares "abcd" with the first id and differs in the eighth digit. The requests use "abcd"
        // or just "a", in either case, and so fit both tasks.
        second.id = QUuid("{abcd0002-0000-4000-8000-000000000002}");
        second.projectID = LifecycleRig::project("Andere").id;
        second.title = "Zweite";
        store().addTask(first);
        store().addTask(second);
        // A copy of the whole list, so the comparison after the request notices a change to any
        // field of either task.
        const QList<PipelineTask> before = store().tasks();

        QCOMPARE(parsed(reply(request)).toObject(),
                 QJsonObject({{"error", "Die Aufgaben-ID ist mehrdeutig – bitte mehr Zeichen angeben."}}));
        QCOMPARE(store().tasks(), before);
        QVERIFY(rig.r.starts.isEmpty());

        // The eight digits of the short id are enough to tell the two apart, and the full id works
        // too, in upper case. Both comments have to land on the second task.
        reply(R"({"action":"comment","id":"abcd0002","text":"lang"})");
        reply(R"({"action":"comment","id":"ABCD0002-0000-4000-8000-000000000002","text":"ganz"})");
        QVERIFY(!LifecycleRig::stored(first).comments);
        QCOMPARE(LifecycleRig::stored(second).comments->size(), 2);
    }

    // One row starts the task; each of the others spoils one condition and expects its own reason.
    // "agent missing" leaves "codex" installed, which shows that the run does not switch to
    // another agent.
    void runSaysWhyNothingStarted_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("projectGone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("started") << QStringList{"claude", "codex"} << false << false << R"({"ok":true})";
        QTest::newRow("already running") << QStringList{"claude", "codex"} << true << false
                                         << R"({"error":"Die Aufgabe läuft bereits."})";
        QTest::newRow("project gone") << QStringList{"claude", "codex"} << false << true
                                      << R"({"error":"Das Projekt dieser Aufgabe gibt es nicht mehr."})";
        QTest::newRow("agent missing")
            << QStringList{"codex"} << false << false
            << R"({"error":"Claude Code ist auf diesem Rechner nicht installiert. NUBRIK zeigt den Einrichtungs-Assistenten."})";
    }
    void runSaysWhyNothingStarted()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, running);
        QFETCH(bool, projectGone);
        QFETCH(QString, expected);
        rig.wire(installed);
        const Scene scene;
        Project owner = scene.project;
        if (projectGone)
            owner.id = QUuid::createUuid();
        const PipelineTask task = LifecycleRig::addTask(owner, "A", running ? Stage::running : Stage::ready);
        const QString answer = reply(scene.filled(R"({"action":"run","id":"$id"})", task.shortId()));
        QCOMPARE(parsed(answer), parsed(expected));
        // Among the expected replies, "ok" occurs in the successful one alone, so it serves to
        // tell the rows apart.
        const bool started = expected.contains("ok");
        QCOMPARE(rig.r.starts.size(), started ? 1 : 0);
        // A task that was running before stays in that stage, which fits neither value compared
        // here, so that row is left out. For the others, a refused run has to leave the task
        // ready.
        if (!running)
            QCOMPARE(LifecycleRig::stored(task).stage, started ? Stage::running : Stage::ready);
    }
};

NUBRIK_TEST(ProjectStoreApiTests);
#include "ProjectStoreApiTests.moc"
