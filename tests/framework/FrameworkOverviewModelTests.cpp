/*
 * Checks the texts, buttons and notes that the overview model derives from the framework store and
 * the project list. The card, note, log and statistic functions are static and get their input as
 * arguments, so tables of rows cover them. The remaining tests use a model object with the shared
 * stores on a fresh home, and follow its info text and its set of prepared projects through
 * linking, preparing and failing.
 */
#include "FrameworkFixture.h"
#include "TestRegistry.h"
#include "framework/FrameworkOverviewModel.h"
#include "projects/FrameworkService.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QTest>

using Model = FrameworkOverviewModel;
using Facts = Model::Facts;
// QTest keeps column values in a QVariant, so both types need a metatype. The declarations have to
// stand at global scope, ahead of their first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Model::Control)
Q_DECLARE_METATYPE(Facts)

class FrameworkOverviewModelTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // The shared stores outlive a test, so both are read again after the home has been
        // replaced; otherwise projects from the test before could still be there.
        ProjectStore::shared().reload();
        FrameworkStore::shared().reload();
    }

    void frameworkCard_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Model::Control>("control");
        QTest::addColumn<QString>("label");
        const QString current = "Installiert und aktuell";
        // Facts is filled by position: installed version, remote version, busy text, update flag,
        // number of skills, number linked. Left out fields keep their defaults, so an empty Facts
        // means nothing is installed.
        QTest::newRow("not installed") << Facts{} << "Framework installieren" << Model::Control::primary << "Jetzt installieren";
        // An unknown remote version is not treated as an update: the title stays at current, and
        // only the card text says that the check is still going on.
        QTest::newRow("remote unknown") << Facts{"1.9", {}, {}, false} << current << Model::Control::plain
                                        << "Im Dateimanager zeigen";
        QTest::newRow("update") << Facts{"1.9", "1.10", {}, true} << "Update auf 1.10 verfügbar" << Model::Control::primary
                                << "Auf 1.10 aktualisieren";
        QTest::newRow("busy, not installed") << Facts{{}, {}, "Lädt …"} << "Framework installieren"
                                             << Model::Control::spinner << "Lädt …";
        QTest::newRow("busy, current") << Facts{"1.9", "1.9", "Lädt …"} << current << Model::Control::spinner << "Lädt …";
        // The busy text takes over the button alone. The title still announces the update, so the
        // two are decided separately.
        QTest::newRow("busy, update") << Facts{"1.9", "1.10", "Lädt …", true} << "Update auf 1.10 verfügbar"
                                      << Model::Control::spinner << "Lädt …";
    }
    void frameworkCard()
    {
        QFETCH(Facts, facts);
        QFETCH(QString, title);
        QFETCH(Model::Control, control);
        QFETCH(QString, label);
        const Model::Card card = Model::frameworkCard(facts);
        QCOMPARE(card.title, title);
        QCOMPARE(card.control, control);
        QCOMPARE(card.label, label);
        const QString service = FrameworkService::displayName();
        // The text depends on the installed version alone. With 1.9 installed and 1.10 remote it
        // starts "Installiert: 1.9 · aktuell auf", then the service name and "1.10"; without a
        // remote version "wird geprüft …" takes that place.
        if (!facts.installed)
            QVERIFY(card.text.contains("und richtet es auf deinem Rechner ein."));
        else
            QVERIFY(card.text.startsWith("Installiert: 1.9 · aktuell auf " + service + ": " +
                                         facts.remote.value_or("wird geprüft …") + ". Liegt in"));
    }

    void skillsCard_data()
    {
        QTest::addColumn<int>("skills");
        QTest::addColumn<int>("linked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        // Zero of zero counts as fully linked, so the card offers to deactivate even though there
        // are no skills.
        QTest::newRow("no skills") << 0 << 0 << "0 Skills aktiv in Claude Code und Codex" << "Skills deaktivieren";
        // 3 of 5 is not enough: until the last skill is linked, the button activates.
        QTest::newRow("some linked") << 5 << 3 << "Skills für Claude Code und Codex aktivieren" << "Skills aktivieren";
        QTest::newRow("all linked") << 5 << 5 << "5 Skills aktiv in Claude Code und Codex" << "Skills deaktivieren";
    }
    void skillsCard()
    {
        QFETCH(int, skills);
        QFETCH(int, linked);
        QFETCH(QString, title);
        QFETCH(QString, label);
        const Model::Card card = Model::skillsCard({"1.9", {}, {}, false, skills, linked});
        QCOMPARE(card.title, title);
        QCOMPARE(card.label, label);
        // The number in the text is the total of skills, not the linked ones: 5 in the row with 3
        // linked.
        QVERIFY(card.text.startsWith(QString("Claude Code und Codex nutzen die %1 Skills (Hero").arg(skills)));
    }

    void linkInfo()
    {
        // With nothing blocked the note is a plain count; once names are passed, the wording
        // changes and they are appended, separated by commas.
        QCOMPARE(Model::linkInfo(5, {}), "5 Skills aktiv.");
        QCOMPARE(Model::linkInfo(3, {"a", "b"}), "3 aktiv. Nicht verändert, weil gleichnamige eigene Ordner existieren: a, b");
    }

    void setupTail_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("tail");
        // Blank lines are dropped before counting. Counting first would leave just 9 and 10 from
        // the last four lines, instead of 7 to 10.
        QTest::newRow("ten lines, blanks between") << "1\n\n2\n\n3\n\n4\n\n5\n\n6\n\n7\n\n8\n\n9\n\n10\n" << "7\n8\n9\n10";
        // Windows line ends are removed as well, so no carriage return is left in the tail.
        QTest::newRow("fewer than four") << "a\r\n\r\nb" << "a\nb";
        QTest::newRow("empty") << "" << "";
    }
    void setupTail()
    {
        QFETCH(QString, log);
        QFETCH(QString, tail);
        QCOMPARE(Model::setupTail(log), tail);
    }

    void skillsToggleLinksThenUnlinks()
    {
        FrameworkFixture::installTree("1.9", {"hero", "faq"});
        // A real folder with this name blocks the link for faq, so the first toggle gets only hero
        // linked.
        TestEnv::writeFile(FrameworkStore::skillsDir() + "/faq/SKILL.md", "eigener Skill");
        FrameworkStore& store = FrameworkStore::shared();
        Model model;
        model.toggleSkills(store);
        QCOMPARE(model.info, "1 aktiv. Nicht verändert, weil gleichnamige eigene Ordner existieren: faq");
        QVERIFY(store.linkedSkills().contains("hero"));
        QDir(FrameworkStore::skillsDir() + "/faq").removeRecursively();
        // One of two skills is linked at this point, which still counts as not active. The toggle
        // therefore links again, now that faq is free, and does not unlink.
        model.toggleSkills(store);
        QCOMPARE(model.info, "2 Skills aktiv.");
        // With 2 of 2 linked the same call goes the other way.
        model.toggleSkills(store);
        QCOMPARE(model.info, "Skills deaktiviert.");
        QVERIFY(store.linkedSkills().isEmpty());
    }

    // Only the newest read of the prepared projects counts; one begun before a preparation is stale.
    void olderReadsOfThePreparedProjectsLose()
    {
        Model model;
        // Each question gets its own number, and an answer has to bring that number back to be
        // accepted.
        const quint64 older = model.askPrepared();
        const quint64 newer = model.askPrepared();
        QVERIFY(model.takePrepared(newer, {"/a"}));
        // The older answer comes in after the newer one and is refused, so "/b" must not replace
        // "/a".
        QVERIFY(!model.takePrepared(older, {"/b"}));
        // Handing in the same number with the same set a second time also gives false.
        QVERIFY(!model.takePrepared(newer, {"/a"}));
        QCOMPARE(model.prepared, QSet<QString>{"/a"});
    }

    void prepareMarksThePickerAndReportsFailures()
    {
        FrameworkFixture::installTree("1.9");
        ProjectStore& projects = ProjectStore::shared();
        QDir().mkpath(TestEnv::home() + "/alpha");
        const Project alpha = projects.addProject("Alpha", TestEnv::home() + "/alpha", "Ziel");
        Model model;
        QVERIFY(!model.canPrepare());
        // Without a chosen project this is a silent no-op: no error, and info stays unset.
        model.prepare(FrameworkStore::shared());
        QVERIFY(!model.info);
        QCOMPARE(model.pickerLabel(alpha), "Alpha");

        model.projekt = alpha.id;
        QVERIFY(model.canPrepare());
        model.prepare(FrameworkStore::shared());
        QCOMPARE(model.info, "„Alpha“ arbeitet jetzt nach dem Framework.");
        QCOMPARE(model.pickerLabel(alpha), "Alpha  ✓");
        // The second path was never created; it is left out of the result and raises no error.
        QCOMPARE(Model::preparedAmong({alpha.path, TestEnv::home() + "/fehlt"}), QSet<QString>{alpha.path});

        // With the framework gone, preparing has to fail. The model turns that into a message in
        // info, and the exception does not reach the caller.
        FrameworkStore::shared().remove();
        const Project beta = projects.addProject("Beta", TestEnv::home() + "/beta", "Ziel");
        QDir().mkpath(beta.path);
        model.projekt = beta.id;
        model.prepare(FrameworkStore::shared());
        // Only the presence of a message is checked, and that it is not the success text.
        QVERIFY(model.info && !model.info->isEmpty() && !model.info->contains("arbeitet jetzt"));

        // The model still holds the id of a project that no longer exists. Preparing must then do
        // nothing, and info is reset first so that an old message can't hide a new one.
        projects.removeProject(beta);
        model.info.reset();
        model.prepare(FrameworkStore::shared());
        QVERIFY(!model.info);
    }

    void statsFollowTheStore()
    {
        FrameworkFixture::installTree("1.9", {"hero", "faq", "seo"});
        TestEnv::writeFile(FrameworkStore::root() + "/docs/01-a.md", "# A\n");
        // The chapter was written after the install, so the store has to read the folder again
        // before it can count it.
        FrameworkStore::shared().reload();
        const QList<Model::Stat> stats = Model::stats(FrameworkStore::shared(), 7);
        QCOMPARE(stats.size(), 4);
        // Value and label are joined so that one comparison covers both, for example "1" and
        // "Kapitel Wissen".
        QCOMPARE(stats[0].value + stats[0].label, "1Kapitel Wissen");
        QCOMPARE(stats[1].value + stats[1].label, "0Prompt-Vorlagen");
        QCOMPARE(stats[2].value + stats[2].label, "3Skills");
        // The 7 is the argument given to stats, while the other three numbers come from the store.
        QCOMPARE(stats[3].value + stats[3].label, "7Projektvorlagen");
    }
};

NUBRIK_TEST(FrameworkOverviewModelTests);
#include "FrameworkOverviewModelTests.moc"
