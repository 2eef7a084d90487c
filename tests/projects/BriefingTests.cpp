/*
 * Checks how briefing answers travel between memory, the Markdown file in the project folder and
 * the stored project profile. save writes one section per question and copies some answers into
 * the profile, parse reads the sections back by their marker comments, and load combines the file
 * with the profile. Each test starts from a fresh home and a reloaded store.
 */
#include "ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/NubrikError.h"
#include "projects/AgentContext.h"
#include "projects/Briefing.h"
#include "projects/ProjectStore.h"

#include <QTest>

using namespace ProjectTestFiles;

namespace {
// save writes this text for an unanswered question and parse drops it again, so both sides depend
// on the exact characters, including the dash.
const QString kPlaceholder = QStringLiteral("(keine Angabe – nichts dazu erfinden)");

Project registered(ProjectKind kind)
{
    const QString folder = TestEnv::home() + "/p";
    QDir().mkpath(folder);
    auto project = ProjectStore::shared().addProject("Kaffee", folder, "Mehr Kunden");
    project.kind = kind;
    ProjectStore::shared().updateProject(project);
    return project;
}

// Reduces questions to their ids, so that a comparison covers selection and order but not wording.
QStringList ids(const QList<Briefing::Question>& questions)
{
    QStringList out;
    for (const auto& question : questions)
        out.append(question.id);
    return out;
}
}

class BriefingTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The home has to change before the reload, otherwise the store would read the previous
        // test's projects again.
        TestEnv::freshHome();
        ProjectStore::shared().reload();
    }

    void emptyWebsiteBriefing()
    {
        const auto project = registered(ProjectKind::website);
        Briefing::save(project, {});
        const QString text = QString::fromUtf8(read(project.path + "/BRIEFING.md"));
        // The head holds name, kind and goal. Each section then has a heading, a marker with the
        // question's id, and the answer or the placeholder.
        QVERIFY(text.startsWith("# Briefing: Kaffee\n\n- Art: Webseite\n- Ziel: Mehr Kunden\n\n## Was bietest du an?\n"
                                "<!-- angebot -->\n" + kPlaceholder + "\n\n## "));
        QCOMPARE(text.count("\n## "), 9);
        QCOMPARE(text.count(kPlaceholder), 9);
        QVERIFY(text.endsWith("\n\n<!-- ende -->\n"));
        // Placeholders are not answers, so an empty briefing reads back as empty.
        QVERIFY(Briefing::parse(text).isEmpty());
        QVERIFY(!Briefing::isForeign(project.path));
    }

    void answersReadBackWithoutLoss()
    {
        auto project = registered(ProjectKind::software);
        // The answers contain a blank line, a heading and an unknown marker, which must not be
        // taken for section borders.
        const Briefing::Answers answers{{"ergebnis", "Eine App\n\nmit zwei Absätzen"},
                                        {"zielgruppe", "Ärzte"},
                                        {"funktionen", "## Termine\n<!-- notiz -->\n- Liste"},
                                        {"fertig", "Läuft"}};
        Briefing::save(project, answers);
        // save changes the stored project and not the local copy, so the project is fetched again
        // here.
        QCOMPARE(Briefing::load(*ProjectStore::shared().project(project.id)), answers);
        QCOMPARE(ProjectStore::shared().project(project.id)->audience, std::optional<QString>("Ärzte"));
        QVERIFY(read(project.path + "/CLAUDE.md").contains("- Zielgruppe: Ärzte\n"));
    }

    void parseRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stil");
        // Empty lines inside an answer stay, while trailing ones go, even when they hold only
        // spaces.
        QTest::newRow("inner and trailing empty lines") << "## S\n<!-- stil -->\na\n\nb\n\n  \n" << "a\n\nb";
        QTest::newRow("heading line inside answer") << "<!-- stil -->\na\n## Unterpunkt\nb\n" << "a\n## Unterpunkt\nb";
        // A heading is cut off only when a known marker follows it. In the row above, the same
        // kind of line belongs to the answer.
        QTest::newRow("heading before next section") << "<!-- stil -->\na\n## Material\n<!-- material -->\nm\n" << "a";
        QTest::newRow("unknown marker stays") << "<!-- stil -->\na\n<!-- notiz -->\nb" << "a\n<!-- notiz -->\nb";
        // Lines before the first marker are ignored, and the last section may run to the end of
        // the text.
        QTest::newRow("no end marker") << "# Briefing\n- Art: x\n<!-- stil -->\nruhig" << "ruhig";
        QTest::newRow("after end ignored") << "<!-- stil -->\nruhig\n<!-- ende -->\nmehr" << "ruhig";
        QTest::newRow("later section wins") << "<!-- stil -->\nalt\n<!-- stil -->\nneu" << "neu";
        QTest::newRow("placeholder dropped") << "<!-- stil -->\n(keine Angabe – nichts dazu erfinden)\n" << "";
    }
    void parseRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, stil);
        // A missing key gives an empty string here, so the placeholder row does not tell a dropped
        // answer from an empty one.
        QCOMPARE(Briefing::parse(text).value("stil"), stil);
    }

    void missingRequiredAnswers()
    {
        // The answer to "fertig" is only white space and counts as missing. The result follows the
        // order of the questions, not that of the answers.
        const auto missing = Briefing::missing(ProjectKind::software, {{"ergebnis", "x"}, {"technik", "y"}, {"fertig", " \n"}});
        QCOMPARE(ids(missing), QStringList({"zielgruppe", "funktionen", "fertig"}));
        QCOMPARE(ids(Briefing::questions(ProjectKind::other)), ids(Briefing::questions(ProjectKind::software)));
    }

    void funnelDiffersOnlyInAction()
    {
        const auto web = Briefing::questions(ProjectKind::website);
        const auto funnel = Briefing::questions(ProjectKind::funnel);
        // Equal ids also mean equal length, which the indexing of both lists below relies on.
        QCOMPARE(ids(web), ids(funnel));
        for (qsizetype i = 0; i < web.size(); ++i)
            QCOMPARE(web[i] == funnel[i], web[i].id != "handlung");
        QCOMPARE(funnel[3].title, "Was soll der Besucher tun, und was kommt danach?");
    }

    void foreignBriefingIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("foreign");
        // The first text has no end marker. The second has one, but its lone byte E9 is not valid
        // UTF-8. Either is enough to make the file foreign.
        QTest::newRow("funnel builder's") << QByteArray("# Briefing\nVom Funnel-Baukasten\n");
        QTest::newRow("not UTF-8") << QByteArray("# Caf\xe9\n<!-- ende -->\n");
    }
    void foreignBriefingIsNeverOverwritten()
    {
        QFETCH(QByteArray, foreign);
        const auto project = registered(ProjectKind::funnel);
        QVERIFY(write(project.path + "/BRIEFING.md", foreign));
        QVERIFY(Briefing::isForeign(project.path));
        // With a foreign BRIEFING.md in place, the answers go to BRIEFING-INTERVIEW.md, and load
        // finds them there.
        Briefing::save(project, {{"stil", "ruhig"}});
        QCOMPARE(read(project.path + "/BRIEFING.md"), foreign);
        QVERIFY(read(project.path + "/BRIEFING-INTERVIEW.md").contains("<!-- stil -->\nruhig\n"));
        QCOMPARE(Briefing::load(project), Briefing::Answers({{"stil", "ruhig"}}));
    }

    void longOfferIsClippedInProfileOnly()
    {
        auto project = registered(ProjectKind::website);
        project.audience = "Bisher";
        ProjectStore::shared().updateProject(project);
        const QString offer = QString(600, 'o');
        // The profile keeps the first 500 of 600 characters plus a space and an ellipsis, while
        // the file holds them all. The blank audience does not overwrite the stored one.
        Briefing::save(project, {{"angebot", offer}, {"zielgruppe", "  "}});
        const auto stored = *ProjectStore::shared().project(project.id);
        QCOMPARE(stored.offer, std::optional<QString>(QString(500, 'o') + " …"));
        QCOMPARE(stored.audience, std::optional<QString>("Bisher"));
        QVERIFY(read(project.path + "/BRIEFING.md").contains(offer.toUtf8() + "\n"));
        // The sheet fills gaps from the profile.
        QCOMPARE(Briefing::load(stored).value("zielgruppe"), "Bisher");
    }

    void failedWriteChangesNothing()
    {
        auto project = registered(ProjectKind::website);
        // This subfolder is never created, so the write fails. Only the local copy has the changed
        // path, and the id still leads to the stored project.
        project.path += "/fehlt";
        QVERIFY_THROWS_EXCEPTION(NubrikError, Briefing::save(project, {{"angebot", "Kaffee"}}));
        // The profile is still without an offer, so a failed write must throw before the store is
        // updated.
        QCOMPARE(ProjectStore::shared().project(project.id)->offer, std::nullopt);
    }
};

NUBRIK_TEST(BriefingTests);
#include "BriefingTests.moc"
