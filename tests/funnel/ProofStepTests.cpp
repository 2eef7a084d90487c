/*
 * Covers the proof step and its interview, in which a fake claude answers with questions that end
 * up as a text block in the draft's depth map. The block builder is tested alone, the model
 * through its asynchronous ask, and the widget through its sections and button. The fake is
 * steered by environment variables, which belong to the whole process, so init() clears them
 * before each test. initTestCase() waits for the agent check to finish before the first test
 * starts.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelStepProofModel.h"
#include "funnel/wizard/views/DepthField.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/FunnelStepProof.h"

#include <QPushButton>

#include <QTest>

using Depth = QMap<QString, QString>;

namespace {
// Replaces the depth map as well: called without one, it resets the map to nullopt and so erases
// stored answers. Going through setConfig() lets a step built on the draft follow the change.
void fill(FunnelDraft& draft, const QString& offer, const std::optional<Depth>& depth = std::nullopt)
{
    FunnelConfig config = draft.config();
    config.content.offer = offer;
    config.depth = depth;
    draft.setConfig(config);
}

// A missing depth map, a missing key and an empty value all compare equal to QString(), so an
// empty result means that no text is stored.
QString followUps(const FunnelDraft& draft)
{
    return draft.config().depth.value_or(Depth()).value(FunnelStepProofModel::kKey);
}
}

class ProofStepTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;

private slots:
    void initTestCase()
    {
        // The faked path has to be in place before the refresh, so that the check runs against it.
        shell.usePath({shell.folderWith({"claude"})});
        AgentCheck::shared().refresh(true);
        QTRY_VERIFY_WITH_TIMEOUT(AgentCheck::shared().checked(), 20000);
    }
    void init()
    {
        TestEnv::freshHome();
        // persist is static and outlives this class, which is why cleanupTestCase() sets it back
        // to true.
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

    void blockAppendsBelowTheTrimmedAnswers_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("block");
        QTest::newRow("none") << QString() << "Frage: A?\nAntwort: \n\nFrage: B?\nAntwort: ";
        // Text that is blank after trimming counts as none, so the block starts without an empty
        // line.
        QTest::newRow("blank replaced") << " \n " << "Frage: A?\nAntwort: \n\nFrage: B?\nAntwort: ";
        // Blanks around the stored text go, then one empty line separates it from the new pairs.
        // Each new "Antwort: " keeps its trailing blank.
        QTest::newRow("answered kept") << "\nFrage: X?\nAntwort: ja \n\n"
                                       << "Frage: X?\nAntwort: ja\n\nFrage: A?\nAntwort: \n\nFrage: B?\nAntwort: ";
    }
    void blockAppendsBelowTheTrimmedAnswers()
    {
        QFETCH(QString, present);
        QTEST(FunnelStepProofModel::block(present, {"A?", "B?"}), "block");
    }

    void interviewReplyEndsAsNoteOrBlock_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two questions") << R"({"fragen":["A?","B?"]})" << QString()
                                       << "Frage: X?\nAntwort: ja\n\nFrage: A?\nAntwort: \n\nFrage: B?\nAntwort: ";
        // Without a usable reply, or with an empty list, the stored answers stay as they were and
        // the note explains why.
        QTest::newRow("no reply") << "" << "Keine Antwort von Claude. Bist du angemeldet und online?"
                                  << "Frage: X?\nAntwort: ja";
        QTest::newRow("nothing open") << R"({"fragen":[]})" << "Keine Fragen mehr offen." << "Frage: X?\nAntwort: ja";
    }
    void interviewReplyEndsAsNoteOrBlock()
    {
        QFETCH(QString, reply);
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        FunnelDraft draft;
        fill(draft, "Yoga", Depth{{"nachfragen", "Frage: X?\nAntwort: ja"}});
        FunnelStepProofModel model(draft);
        QVERIFY(model.canAsk());
        model.ask();
        // The event loop has not run since ask(), so label and lock must change inside the call
        // itself; otherwise a second click could start another interview.
        QCOMPARE(model.buttonLabel(), "Claude liest …");
        QVERIFY(!model.canAsk());
        QTRY_VERIFY_WITH_TIMEOUT(!model.asking(), 20000);
        QTEST(model.note().value_or(QString()), "note");
        QTEST(followUps(draft), "stored");
    }

    void buttonNeedsAnOffer()
    {
        FunnelDraft draft;
        // An offer of whitespace counts as no offer.
        fill(draft, "  \n");
        QVERIFY(!FunnelStepProofModel(draft).canAsk());
    }

    void sectionsFollowTypeAndKey()
    {
        FunnelDraft draft;
        fill(draft, "Yoga");
        FunnelStepProof step(draft);
        step.show();
        QVERIFY(step.proofSection()->isVisible());
        QVERIFY(!step.followUps());
        FunnelConfig config = draft.config();
        config.funnel.type = "biolink";
        // The key with an empty text is enough to bring up the follow-up section; its presence
        // decides, not its content.
        config.depth = Depth{{"nachfragen", ""}};
        draft.setConfig(config);
        QVERIFY(!step.proofSection()->isVisible());
        QVERIFY(step.followUps());
        QVERIFY(step.followUps()->isVisible());
        QCOMPARE(step.findChildren<DepthField*>().size(), 9);
    }

    void leavingTheStepStillStoresTheBlock()
    {
        qputenv("NUBRIK_FAKE_REPLY", R"({"fragen":["A?"]})");
        // Holds the reply back, so that the step is deleted while the interview is still running.
        qputenv("NUBRIK_FAKE_SLEEP", "2");
        FunnelDraft draft;
        fill(draft, "Yoga");
        auto* step = new FunnelStepProof(draft);
        step->show();
        step->askButton()->click();
        QCOMPARE(step->askButton()->text(), "Claude liest …");
        // The draft outlives the step. The pending interview has to write to the draft without
        // touching the deleted widget or its model.
        delete step;
        QTRY_VERIFY_WITH_TIMEOUT(followUps(draft) == "Frage: A?\nAntwort: ", 20000);
    }

    void lateReplyForAnotherFunnelIsDropped()
    {
        qputenv("NUBRIK_FAKE_REPLY", R"({"fragen":["A?"]})");
        qputenv("NUBRIK_FAKE_SLEEP", "2");
        FunnelDraft draft;
        fill(draft, "Yoga");
        std::optional<FunnelStepProofModel::Outcome> second;
        FunnelStepProofModel::interview(draft, [&](FunnelStepProofModel::Outcome outcome) { second = outcome; });
        // The questions were asked for the "Yoga" funnel. Once the draft holds a fresh one, the
        // late reply must end as dropped and leave no block behind.
        draft.setConfig(FunnelDraft::fresh());
        QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), 20000);
        QCOMPARE(*second, FunnelStepProofModel::Outcome::dropped);
        QCOMPARE(followUps(draft), QString());
    }
};

NUBRIK_TEST(ProofStepTests);
#include "ProofStepTests.moc"
