/*
 * Checks how JSON replies from a fake claude change the depth answers of a funnel. QuestionFit
 * sends the prompt, parses the reply against the known question ids and applies the result to a
 * FunnelDraft, as "aus.<id>" switches and as numbered "frage.<n>" and "hinweis.<n>" pairs. Further
 * tests cover guessed answers, interview questions and the bar that runs a fit in the background.
 * Environment variables set the fake's reply, its delay and the file that records its arguments,
 * and init() resets them for each test.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/assist/FunnelInterview.h"
#include "funnel/assist/QuestionFit.h"
#include "funnel/assist/QuestionFitBarModel.h"
#include "funnel/assist/views/QuestionFitBar.h"
#include "funnel/model/FunnelBriefing.h"
#include "funnel/model/FunnelDraft.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Depth = QMap<QString, QString>;

namespace {
// Text that is not a JSON object gives an empty object here, not an error.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Assigning the map engages the optional even when the map is empty, which is why the tests may
// dereference depth on a draft filled from this config.
FunnelConfig salesFunnel(const Depth& depth = {})
{
    FunnelConfig config;
    config.funnel.type = "sales";
    config.content.offer = "Yogakurse am See";
    config.depth = depth;
    return config;
}

// The valid ids come from FunnelDepth itself, so the set follows the question catalogue.
QSet<QString> salesIds()
{
    QSet<QString> ids;
    for (const DepthQuestion& question : FunnelDepth::all(FunnelType::sales))
        ids.insert(question.id);
    return ids;
}

// Compares the whole label text and ignores visibility, so it also works on a bar that was never
// shown.
bool shows(const QWidget& widget, const QString& text)
{
    const auto labels = widget.findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel* label) { return label->text() == text; });
}

// Builds a reply with questions F1, F2 and so on. The hints carry blanks on both sides (" h1 "),
// so a test notices if they get trimmed.
QString proposals(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items.append(QString(R"({"frage":"F%1","hinweis":" h%1 "})").arg(i));
    return R"({"fragen":[)" + items.join(',') + "]}";
}
}

class QuestionFitTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    // Recorded arguments of the fake; if the file is missing, no process was started.
    QString argsFile;

private slots:
    void initTestCase() { shell.usePath({shell.folderWith({"claude"})}); }
    void init()
    {
        TestEnv::freshHome();
        FunnelDraft::persist = false;
        argsFile = TestEnv::home() + "/args";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
        qunsetenv("NUBRIK_FAKE_SLEEP");
        qunsetenv("NUBRIK_FAKE_REPLY");
    }
    void cleanupTestCase()
    {
        FunnelDraft::persist = true;
        qunsetenv("NUBRIK_FAKE_ARGS_FILE");
        qunsetenv("NUBRIK_FAKE_REPLY");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    void fitPromptListsEveryStandardQuestionAndEndsWithTheBriefing()
    {
        // The config has one standard question switched off and one question of its own. The
        // prompt must still list the first under the standard questions and must leave the second
        // out of that list.
        const FunnelConfig config = salesFunnel({{"aus.problem", "1"}, {"frage.1", "Eigene Frage?"}});
        qputenv("NUBRIK_FAKE_REPLY", "{}");
        QVERIFY(QuestionFit::ask(config));
        const QString prompt = recordedArguments(argsFile).join('\n');
        QStringList listed;
        for (const DepthQuestion& question : FunnelDepth::all(FunnelType::sales))
            listed.append(question.id + ": " + question.title);
        // Pins the order and the empty lines: heading, one "id: title" line per standard question,
        // then the briefing.
        QVERIFY(prompt.contains("\n\nStandardfragen:\n" + listed.join('\n') + "\n\n" + FunnelBriefing::briefing(config)));
        QVERIFY(listed.join('\n').contains("problem: "));
        QVERIFY(!listed.join('\n').contains("Eigene Frage?"));
        QVERIFY(prompt.endsWith(FunnelBriefing::briefing(config)));
        QVERIFY(!recordedArguments(argsFile).contains("--allowedTools"));
    }

    void unfittingQuestionsAreSwitchedOffUnlessAnsweredOrAlreadySet_data()
    {
        QTest::addColumn<Depth>("before");
        QTest::addColumn<Depth>("after");
        QTest::addColumn<QString>("note");
        QTest::newRow("both off") << Depth{} << Depth{{"aus.t.risiko", "1"}, {"aus.problem", "1"}}
                                  << "2 ausgeblendet, 0 passende dazu.";
        // A question that already has an answer is not switched off, so just t.risiko is counted.
        QTest::newRow("answered stays") << Depth{{"problem", "Rücken"}} << Depth{{"problem", "Rücken"}, {"aus.t.risiko", "1"}}
                                        << "1 ausgeblendet, 0 passende dazu.";
        // An answer of whitespace counts as open: the question is switched off, but the blank text
        // itself stays in the map.
        QTest::newRow("blank answer counts as open") << Depth{{"problem", " \n"}}
                                                     << Depth{{"problem", " \n"}, {"aus.t.risiko", "1"}, {"aus.problem", "1"}}
                                                     << "2 ausgeblendet, 0 passende dazu.";
        // An existing switch is left alone even when its value is "0", and it does not count as
        // hidden by this fit.
        QTest::newRow("existing switch of any value") << Depth{{"aus.problem", "0"}}
                                                      << Depth{{"aus.problem", "0"}, {"aus.t.risiko", "1"}}
                                                      << "1 ausgeblendet, 0 passende dazu.";
    }
    void unfittingQuestionsAreSwitchedOffUnlessAnsweredOrAlreadySet()
    {
        QFETCH(Depth, before);
        QFETCH(Depth, after);
        QFETCH(QString, note);
        FunnelDraft draft;
        draft.setConfig(salesFunnel(before));
        // "xyz" is not among the sales ids, so parse() drops it. The remaining ids keep the order
        // of the reply.
        const auto fit = QuestionFit::parse(object(R"({"unpassend":["t.risiko","problem","xyz"],"fragen":[]})"), salesIds());
        QVERIFY(fit);
        QCOMPARE(fit->off, (QStringList{"t.risiko", "problem"}));
        // apply() changes the draft and returns the counts, from which note() forms the sentence.
        // The map is compared afterwards, so both the numbers and the stored keys are covered.
        QCOMPARE(QuestionFit::note(QuestionFit::apply(*fit, draft)), note);
        QCOMPARE(*draft.config().depth, after);
    }

    void proposedQuestionsFillFreeSlots_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Depth>("before");
        QTest::addColumn<QStringList>("filled"); // "<slot>=<question>|<hint>" added
        // Parsing keeps F1 to F5. Slots 1 and 3 are taken, so F1 goes to 2, F2 to 4, F3 to 5 and
        // F4 to 6. F5 finds no slot, as the numbering ends at 6.
        QTest::newRow("five of seven, around taken slots")
            << proposals(7) << Depth{{"frage.1", "A"}, {"frage.3", "B"}}
            << QStringList{"2=F1| h1 ", "4=F2| h2 ", "5=F3| h3 ", "6=F4| h4 "};
        // The question is trimmed but the hint is stored as written, and a hint that is not a
        // string (7) becomes empty. A blank question uses up no slot.
        QTest::newRow("blank skipped, question trimmed")
            << R"({"fragen":[{"frage":"  \n"},{"frage":" Wer? ","hinweis":7},{"frage":"Wo?","hinweis":" z. B. "}]})" << Depth{}
            << QStringList{"1=Wer?|", "2=Wo?| z. B. "};
        // "A" is already stored in slot 2 and the second "Neu" repeats the first, so both are
        // skipped. "Neu" takes slot 1, and "C" passes the taken slot 2 and lands in 3.
        QTest::newRow("equal to stored or earlier in reply")
            << R"({"fragen":[{"frage":"A"},{"frage":"Neu"},{"frage":"Neu"},{"frage":"C"}]})" << Depth{{"frage.2", "A"}}
            << QStringList{"1=Neu|", "3=C|"};
        // Entries that are not objects are skipped; the result is a fit with nothing to add, not a
        // failed parse.
        QTest::newRow("not a list of objects") << R"({"fragen":["Wer?"]})" << Depth{} << QStringList{};
    }
    void proposedQuestionsFillFreeSlots()
    {
        QFETCH(QString, reply);
        QFETCH(Depth, before);
        QFETCH(QStringList, filled);
        FunnelDraft draft;
        draft.setConfig(salesFunnel(before));
        const auto fit = QuestionFit::parse(object(reply.toUtf8()), salesIds());
        QVERIFY(fit);
        QVERIFY(fit->add.size() <= 5);
        const auto counts = QuestionFit::apply(*fit, draft);
        QCOMPARE(counts.added, filled.size());
        Depth expected = before;
        for (const QString& slot : filled) {
            // "2=F1| h1 " splits into slot 2, question "F1" and hint " h1 ". The hint key is
            // expected even when the hint is empty, as in "1=Neu|".
            const QString n = slot.section('=', 0, 0);
            expected.insert("frage." + n, slot.section('=', 1).section('|', 0, 0));
            expected.insert("hinweis." + n, slot.section('|', 1));
        }
        QCOMPARE(*draft.config().depth, expected);
    }

    // A missing reply gives no fit at all, whereas an object without the expected keys gives an
    // empty one, as the bar's "keys missing" row shows.
    void noReplyIsNoFit() { QCOMPARE(QuestionFit::parse(std::nullopt, salesIds()), std::nullopt); }

    void guessOnlyForGuessableQuestions_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("answer"); // empty: nothing
        // The answer is trimmed and then marked as an assumption with "Annahme: ". The next row
        // shows that an existing mark is not doubled.
        QTest::newRow("plain") << "problem" << R"({"antwort":" Sie haben keine Zeit. "})" << "Annahme: Sie haben keine Zeit.";
        QTest::newRow("already marked") << "einwaende" << R"({"antwort":"Annahme: Sie haben keine Zeit."})"
                                        << "Annahme: Sie haben keine Zeit.";
        QTest::newRow("blank answer") << "problem" << R"({"antwort":"  "})" << "";
        QTest::newRow("no object") << "problem" << "keine Ahnung" << "";
    }
    void guessOnlyForGuessableQuestions()
    {
        QFETCH(QString, id);
        QFETCH(QString, reply);
        QFETCH(QString, answer);
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        // The question is built by hand, so the check on the recorded prompt shows that guess()
        // quotes the title it is given.
        const auto guessed = QuestionFit::guess({id, "Was hält sie ab?", {}, 2}, salesFunnel());
        QCOMPARE(guessed.value_or(QString()), answer);
        QVERIFY(recordedArguments(argsFile).join('\n').contains("„Was hält sie ab?“"));
    }

    void guessForOtherQuestionsStartsNoProcess()
    {
        // The reply would be a valid answer, so an empty result here has to come from the
        // question's id, not from the fake.
        qputenv("NUBRIK_FAKE_REPLY", R"({"antwort":"x"})");
        QCOMPARE(QuestionFit::guess({"belege", "Belege?", {}, 2}, salesFunnel()), std::nullopt);
        QVERIFY(!QFile::exists(argsFile));
    }

    void interviewKeepsFiveQuestionsAsWritten_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("none");
        // Unlike the fit, the interview neither trims nor skips blank questions; it just cuts the
        // list after five.
        QTest::newRow("six") << R"({"fragen":[" a ","","c","d","e","f"]})" << QStringList{" a ", "", "c", "d", "e"} << false;
        QTest::newRow("empty list") << R"({"fragen":[]})" << QStringList{} << false;
        // A value that is no list of texts gives no result, while an empty list is a valid answer
        // meaning that no question is open.
        QTest::newRow("no list") << R"({"fragen":"a"})" << QStringList{} << true;
        QTest::newRow("not texts") << R"({"fragen":[1]})" << QStringList{} << true;
    }
    void interviewKeepsFiveQuestionsAsWritten()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, questions);
        QFETCH(bool, none);
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        const auto asked = FunnelInterview::ask(salesFunnel());
        QCOMPARE(!asked, none);
        QCOMPARE(asked.value_or(QStringList{}), questions);
        // The briefing closes the prompt, set off by an empty line.
        QVERIFY(recordedArguments(argsFile).join('\n').endsWith("\n\n" + FunnelBriefing::briefing(salesFunnel())));
    }

    void barWaitsForAnOffer()
    {
        FunnelDraft draft;
        FunnelConfig config = salesFunnel();
        config.content.offer = " \n";
        draft.setConfig(config);
        QuestionFitBar bar(draft);
        auto* button = bar.findChild<QPushButton*>();
        QVERIFY(!button->isEnabled());
        QVERIFY(shows(bar, "Schreib zuerst kurz, was du anbietest."));
        config.content.offer = "Yoga";
        // The same bar has to follow the draft: setConfig() alone enables the button and swaps the
        // hint.
        draft.setConfig(config);
        QVERIFY(button->isEnabled());
        QVERIFY(shows(bar, "Blendet Unpassendes aus und stellt Fragen, die zu dir passen."));
    }

    void barShowsTheOutcome_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("note");
        QTest::newRow("no reply") << "" << "Keine Antwort von Claude. Bist du angemeldet und online?";
        QTest::newRow("fit") << R"({"unpassend":["problem"],"fragen":[{"frage":"Wer?"}]})" << "1 ausgeblendet, 1 passende dazu.";
        QTest::newRow("keys missing") << "{}" << "0 ausgeblendet, 0 passende dazu.";
    }
    void barShowsTheOutcome()
    {
        QFETCH(QString, reply);
        QFETCH(QString, note);
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        FunnelDraft draft;
        draft.setConfig(salesFunnel());
        QuestionFitBar bar(draft);
        bar.findChild<QPushButton*>()->click();
        // Checked before the event loop runs again, so the click itself must set the busy state
        // and the button text.
        QVERIFY(bar.model().busy());
        QCOMPARE(bar.findChild<QPushButton*>()->text(), QString("Claude passt an …"));
        QTRY_VERIFY_WITH_TIMEOUT(!bar.model().busy(), 20000);
        QVERIFY(shows(bar, note));
    }

    void lateFitIsDroppedForAnotherTypeAndAppliedWithoutTheBar()
    {
        qputenv("NUBRIK_FAKE_REPLY", R"({"unpassend":["problem"],"fragen":[]})");
        qputenv("NUBRIK_FAKE_SLEEP", "1");
        FunnelDraft draft;
        draft.setConfig(salesFunnel());
        QuestionFitBar bar(draft);
        bar.model().run();
        // The fit was asked for a sales funnel. When the type changes before the reply arrives,
        // the result is dropped: no note appears and no switch is set.
        draft.setType(FunnelType::webinar);
        QTRY_VERIFY_WITH_TIMEOUT(!bar.model().busy(), 20000);
        QCOMPARE(bar.model().note(), std::nullopt);
        QVERIFY(!draft.config().depth->contains("aus.problem"));

        // This run starts with the type already at webinar and nothing changes it afterwards, so
        // its reply is applied. Deleting the bar must not stop that, since the result belongs to
        // the draft.
        auto* gone = new QuestionFitBar(draft);
        gone->model().run();
        delete gone;
        QTRY_VERIFY_WITH_TIMEOUT(draft.config().depth->value("aus.problem") == "1", 20000);
    }
};

NUBRIK_TEST(QuestionFitTests);
#include "QuestionFitTests.moc"
