/*
 * Exercises one depth question of the funnel wizard on two levels: DepthFieldModel decides which
 * small actions, warnings and suggestions apply, and DepthField shows them as widgets. Both work
 * on the answers held in a FunnelDraft, so the tests change one side and compare the other.
 * Suggestions come from a fake claude, steered by NUBRIK_FAKE_REPLY and NUBRIK_FAKE_SLEEP, and
 * arrive later through the event loop, which is why those tests wait.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/DepthFieldModel.h"
#include "funnel/wizard/views/AnswerEditor.h"
#include "funnel/wizard/views/DepthField.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <QTest>

using Depth = QMap<QString, QString>;

namespace {
// Takes the real question where the offer or proof list has the id. Otherwise it makes one up with
// three lines, so a table row may name an id from outside both lists.
DepthQuestion question(const QString& id)
{
    for (const DepthQuestion& q : FunnelDepth::offer() + FunnelDepth::proof())
        if (q.id == id)
            return q;
    return {id, "Titel " + id, "Hinweis", 3};
}

// Starts from the present config and replaces just the offer and the answers, so the draft remains
// the same funnel. An empty depth becomes a map without entries, not a missing map.
void fill(FunnelDraft& draft, const QString& offer, const Depth& depth)
{
    FunnelConfig config = draft.config();
    config.content.offer = offer;
    config.depth = depth;
    draft.setConfig(config);
}

// The first word counts too: words(24, "professionell") is that word and 23 times "wort". A count
// below 1 still gives one word.
QString words(int count, const QString& first)
{
    QStringList list{first};
    while (list.size() < count)
        list.append("wort");
    return list.join(' ');
}
}

class DepthFieldTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;

private slots:
    void initTestCase() { shell.usePath({shell.folderWith({"claude"})}); }
    void init()
    {
        TestEnv::freshHome();
        // A static switch shared by all drafts in the process, so cleanupTestCase has to turn it
        // on again.
        FunnelDraft::persist = false;
        qunsetenv("NUBRIK_FAKE_SLEEP");
        qunsetenv("NUBRIK_FAKE_REPLY");
    }
    void cleanupTestCase()
    {
        FunnelDraft::persist = true;
        qunsetenv("NUBRIK_FAKE_REPLY");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    // Both heights fit 18 pixels a line plus 12: 3 × 18 + 12 = 66 and 12 × 18 + 12 = 228.
    void editorHeightFollowsLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        QTest::newRow("3 lines") << 3 << 66;
        QTest::newRow("12 lines") << 12 << 228;
    }
    void editorHeightFollowsLines()
    {
        QFETCH(int, lines);
        FunnelDraft draft;
        DepthField field(draft, {"x", "Titel", "Hinweis", lines});
        field.show();
        QTEST(field.answerEditor()->editor()->height(), "height");
    }

    // Guessing needs a guessable question, an offer and no answer yet. Switching off needs no
    // offer, but some questions refuse it. Blanks are judged differently on each side: an offer of
    // " \n" counts as none, while an answer of " " counts as given and hides all three.
    void smallActionsFollowAnswerAndOffer_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<Depth>("depth");
        QTest::addColumn<bool>("guess");
        QTest::addColumn<bool>("off");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("guessable, empty, offer") << "problem" << "Yoga" << Depth{} << true << true << true;
        QTest::newRow("no offer") << "problem" << " \n" << Depth{} << false << true << true;
        QTest::newRow("single blank answer") << "problem" << "Yoga" << Depth{{"problem", " "}} << false << false << false;
        QTest::newRow("not guessable") << "belege" << "Yoga" << Depth{} << false << true << true;
        QTest::newRow("follow-ups never off") << "nachfragen" << "Yoga" << Depth{} << false << false << true;
        QTest::newRow("brand question never off") << "wirkung" << "Yoga" << Depth{} << false << false << true;
    }
    void smallActionsFollowAnswerAndOffer()
    {
        QFETCH(QString, id);
        QFETCH(QString, offer);
        QFETCH(Depth, depth);
        FunnelDraft draft;
        fill(draft, offer, depth);
        const DepthFieldModel model(draft, question(id));
        QTEST(model.showsGuess(), "guess");
        QTEST(model.showsSwitchOff(), "off");
        QTEST(model.showsPlaceholder(), "placeholder");
    }

    // The limit lies between 24 and 25 words: a stock phrase in a longer answer is let through.
    // For the follow-ups even the bare phrase gives no warning.
    void stockPhraseWarnsOnlyShortAnswers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("warning");
        const QString warned = "„professionell“ könnte jeder schreiben. Was genau meinst du damit?";
        QTest::newRow("24 words") << "problem" << words(24, "professionell") << warned;
        QTest::newRow("25 words") << "problem" << words(25, "professionell") << QString();
        QTest::newRow("no phrase") << "problem" << words(3, "Rücken") << QString();
        QTest::newRow("follow-ups") << "nachfragen" << "professionell" << QString();
    }
    void stockPhraseWarnsOnlyShortAnswers()
    {
        QFETCH(QString, id);
        QFETCH(QString, answer);
        FunnelDraft draft;
        fill(draft, "Yoga", {{id, answer}});
        // No warning and an empty text become the same here, so QString() in the table means that
        // none is expected.
        QTEST(DepthFieldModel(draft, question(id)).warning().value_or(QString()), "warning");
    }

    void fieldShowsWhatItsRulesSay()
    {
        FunnelDraft draft;
        fill(draft, "Yoga", {{"problem", " "}});
        DepthField field(draft, question("problem"));
        // isVisible is false for children of a window that is not shown, so without this call the
        // later positive checks would fail.
        field.show();
        QVERIFY(!field.guessButton()->isVisible());
        QVERIFY(!field.offButton()->isVisible());
        QVERIFY(!field.answerEditor()->placeholderLabel()->isVisible());
        QVERIFY(!field.warningLabel()->isVisible());

        // Text set by the program reaches the draft like typed text, and the buttons follow at
        // once, without the event loop.
        field.answerEditor()->editor()->setPlainText("");
        QCOMPARE(draft.config().depth->value("problem"), "");
        QVERIFY(field.guessButton()->isVisible());
        QVERIFY(field.offButton()->isVisible());
        QVERIFY(field.answerEditor()->placeholderLabel()->isVisible());

        // Two words are far below the limit, so the stock phrase brings up the warning while the
        // answer is being typed.
        QTest::keyClicks(field.answerEditor()->editor(), "ganz professionell");
        QCOMPARE(draft.config().depth->value("problem"), "ganz professionell");
        QVERIFY(field.warningLabel()->isVisible());
    }

    void focusedEditorTakesOutsideChangesWhenFocusLeaves()
    {
        FunnelDraft draft;
        fill(draft, "Yoga", {{"problem", "alt"}});
        DepthField field(draft, question("problem"));
        field.show();
        // A widget gets keyboard focus only inside the active window, and activation may take a
        // while, hence the wait below.
        QApplication::setActiveWindow(&field);
        QPlainTextEdit* editor = field.answerEditor()->editor();
        editor->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 10000);
        // While the editor has focus it keeps its text, so a change from outside cannot overwrite
        // what someone is typing.
        draft.setDepth("problem", "Annahme: neu");
        QCOMPARE(editor->toPlainText(), "alt");
        // Losing focus takes over the draft's value. The last check makes sure that the stale
        // "alt" is not written back over it.
        editor->clearFocus();
        QCOMPARE(editor->toPlainText(), "Annahme: neu");
        QCOMPARE(draft.config().depth->value("problem"), "Annahme: neu");
    }

    void switchingOffAndBackTouchesOnlyTheSwitch()
    {
        FunnelDraft draft;
        fill(draft, "Yoga", {{"ablauf", "x"}});
        DepthField field(draft, question("problem"));
        field.show();
        field.offButton()->click();
        // The switch is an entry of its own, "aus.problem", beside the answers. Comparing the
        // whole map shows that nothing else was added or lost.
        QCOMPARE(*draft.config().depth, (Depth{{"ablauf", "x"}, {"aus.problem", "1"}}));
        QVERIFY(field.offTitle()->isVisible());
        QVERIFY(field.offTitle()->font().strikeOut());
        QVERIFY(!field.answerEditor()->isVisible());
        // Stores an empty answer while the question is off. Switching on again removes just
        // "aus.problem", so this entry has to survive.
        draft.setDepth("problem", "");
        field.onButton()->click();
        QCOMPARE(*draft.config().depth, (Depth{{"ablauf", "x"}, {"problem", ""}}));
        QVERIFY(field.answerEditor()->isVisible());
    }

    void suggestionLandsAsAssumption()
    {
        qputenv("NUBRIK_FAKE_REPLY", R"({"antwort":"Rückenschmerzen im Büro"})");
        FunnelDraft draft;
        fill(draft, "Yoga", {});
        DepthFieldModel model(draft, question("problem"));
        // Returns before the reply is there. The two checks after it see the waiting state because
        // nothing has run the event loop yet.
        model.guess();
        QVERIFY(model.guessing());
        QCOMPARE(model.guessLabel(), "Claude denkt …");
        QTRY_VERIFY_WITH_TIMEOUT(!model.guessing(), 20000);
        QCOMPARE(model.answer(), "Annahme: Rückenschmerzen im Büro");
        // The assumption now counts as an answer, so there is nothing left to guess.
        QVERIFY(!model.showsGuess());
    }

    void lateSuggestionIsDropped_data()
    {
        QTest::addColumn<bool>("otherFunnel");
        QTest::newRow("other funnel") << true;
        QTest::newRow("answer filled") << false;
    }
    void lateSuggestionIsDropped()
    {
        QFETCH(bool, otherFunnel);
        qputenv("NUBRIK_FAKE_REPLY", R"({"antwort":"Vermutung"})");
        // Delays the reply so that the draft has changed before it arrives.
        qputenv("NUBRIK_FAKE_SLEEP", "1");
        FunnelDraft draft;
        fill(draft, "Yoga", {});
        bool done = false;
        // The callback also has to run when the suggestion is dropped, or the wait below would
        // time out. It writes to a local variable, so the test must not return before it has been
        // called.
        DepthFieldModel::suggest(draft, question("problem"), [&] { done = true; });
        if (otherFunnel) {
            FunnelConfig other = FunnelDraft::fresh();
            // The same offer as before, so a dropped suggestion cannot be explained by a changed
            // offer.
            other.content.offer = "Yoga";
            draft.setConfig(other);
        } else {
            draft.setDepth("problem", "Selbst geschrieben");
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        // A fresh funnel may have no depth map at all; value_or turns that into an empty one,
        // whose missing answer equals QString().
        QCOMPARE(draft.config().depth.value_or(Depth()).value("problem"), otherFunnel ? QString() : "Selbst geschrieben");
    }
};

NUBRIK_TEST(DepthFieldTests);
#include "DepthFieldTests.moc"
