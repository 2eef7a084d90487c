/*
 * Drives the picker the way a user does, by clicking its button and cards, and compares the
 * widgets, the model and the draft after each step. A click on the button asks the fake claude in
 * the background, so tests go through answer, which waits until the model is no longer busy. The
 * chosen idea lives in the draft's depth map under "einstieg", and the cards only mirror it.
 * Replies and delays come from environment variables that init resets before each test.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/assist/HookPickerModel.h"
#include "funnel/assist/views/HookPicker.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/views/FBChoice.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
QByteArray sixIdeas()
{
    QStringList items;
    for (int n = 1; n <= 6; ++n)
        items.append(QString(R"({"winkel":"W%1","titel":"T%1","unterzeile":"U%1"})").arg(n));
    return (R"({"ideen":[)" + items.join(',') + "]}").toUtf8();
}

// The default id makes repeated calls describe the same funnel; only a different id stands for a
// switch to another one.
FunnelConfig withOffer(const QString& offer, const std::optional<QString>& einstieg = std::nullopt, const QString& id = "a")
{
    FunnelConfig config;
    config.id = id;
    config.content.offer = offer;
    config.depth = QMap<QString, QString>();
    if (einstieg)
        config.depth->insert("einstieg", *einstieg);
    return config;
}

// Looked up afresh on each call, so no test keeps card pointers across a click that could rebuild
// the list.
QList<FBChoice*> cards(const HookPicker& picker)
{
    return picker.findChildren<FBChoice*>();
}

QList<int> selected(const HookPicker& picker)
{
    QList<int> rows;
    for (qsizetype i = 0; i < cards(picker).size(); ++i)
        if (cards(picker)[i]->isSelected())
            rows.append(int(i));
    return rows;
}

// The picker is never shown in these tests, so isVisible would be false throughout; isVisibleTo
// asks whether the label would appear along with the picker.
bool showsLabel(const QWidget& widget, const QString& text)
{
    const auto labels = widget.findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&](const QLabel* label) { return label->text() == text && label->isVisibleTo(&widget); });
}

// Keeps a missing key apart from a stored empty text, so a removed choice can be told from a blank
// one.
std::optional<QString> einstieg(const FunnelDraft& draft)
{
    if (!draft.config().depth || !draft.config().depth->contains("einstieg"))
        return std::nullopt;
    return draft.config().depth->value("einstieg");
}
}

class HookPickerTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;

    void answer(HookPicker& picker)
    {
        // Relies on the ask button being the first push button found. A disabled button ignores
        // click, so the draft needs an offer before this is called.
        picker.findChild<QPushButton*>()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!picker.model().busy(), 20000);
    }

private slots:
    void initTestCase() { shell.usePath({shell.folderWith({"claude"})}); }
    void init()
    {
        TestEnv::freshHome();
        FunnelDraft::persist = false;
        // The late reply test sets a delay, which would otherwise slow down whichever test runs
        // next.
        qunsetenv("NUBRIK_FAKE_SLEEP");
        qputenv("NUBRIK_FAKE_REPLY", sixIdeas());
    }
    void cleanupTestCase()
    {
        FunnelDraft::persist = true;
        qunsetenv("NUBRIK_FAKE_REPLY");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    void askingWaitsForAnOffer()
    {
        FunnelDraft draft;
        // An offer made only of whitespace counts as no offer.
        draft.setConfig(withOffer(" \n"));
        HookPicker picker(draft);
        auto* button = picker.findChild<QPushButton*>();
        QCOMPARE(button->text(), QString("6 Einstiege vorschlagen"));
        QVERIFY(!button->isEnabled());
        draft.setConfig(withOffer("Yoga"));
        QVERIFY(button->isEnabled());
    }

    void tappingACardChoosesItAgainRemovesIt()
    {
        FunnelDraft draft;
        draft.setConfig(withOffer("Yoga"));
        HookPicker picker(draft);
        answer(picker);
        QCOMPARE(cards(picker).size(), 6);
        QCOMPARE(picker.findChild<QPushButton*>()->text(), QString("Neue Vorschläge"));
        // Index 1 is the second idea, hence "T2 — U2". Choosing index 3 next moves the selection,
        // and clicking that card again takes the key out of the draft.
        cards(picker)[1]->click();
        QCOMPARE(einstieg(draft), QString("T2 — U2"));
        QCOMPARE(selected(picker), QList<int>{1});
        cards(picker)[3]->click();
        QCOMPARE(einstieg(draft), QString("T4 — U4"));
        QCOMPARE(selected(picker), QList<int>{3});
        cards(picker)[3]->click();
        QCOMPARE(einstieg(draft), std::nullopt);
        QVERIFY(selected(picker).isEmpty());
    }

    void storedChoiceShowsAsLabelUntilListed_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("selectedAfter");
        // The stored text equals the fifth idea, so after the reply card 4 is selected and the
        // separate label is no longer needed.
        QTest::newRow("listed later") << "T5 — U5" << "T5 — U5" << QList<int>{4};
        // Shown trimmed, and since no card matches, it stays listed as chosen elsewhere after the
        // reply.
        QTest::newRow("never listed") << " Eigene Zeile \n" << "Eigene Zeile" << QList<int>{};
        QTest::newRow("blanks") << "  " << "" << QList<int>{};
    }
    void storedChoiceShowsAsLabelUntilListed()
    {
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QFETCH(QList<int>, selectedAfter);
        FunnelDraft draft;
        draft.setConfig(withOffer("Yoga", stored));
        HookPicker picker(draft);
        QVERIFY(cards(picker).isEmpty());
        QCOMPARE(picker.model().chosenElsewhere().value_or(QString()), label);
        if (!label.isEmpty())
            QVERIFY(showsLabel(picker, label));
        answer(picker);
        QCOMPARE(selected(picker), selectedAfter);
        QCOMPARE(picker.model().chosenElsewhere().has_value(), !label.isEmpty() && selectedAfter.isEmpty());
    }

    void noReplyEmptiesTheListWithANote()
    {
        FunnelDraft draft;
        draft.setConfig(withOffer("Yoga"));
        HookPicker picker(draft);
        answer(picker);
        QCOMPARE(cards(picker).size(), 6);
        // The first answer left six cards, so this proves that a failed second request clears them
        // rather than leaving old ideas beside the note.
        qputenv("NUBRIK_FAKE_REPLY", "");
        answer(picker);
        QVERIFY(cards(picker).isEmpty());
        QVERIFY(showsLabel(picker, "Keine Antwort von Claude."));
        QCOMPARE(picker.findChild<QPushButton*>()->text(), QString("6 Einstiege vorschlagen"));
    }

    void lateReplyForAnotherFunnelIsDropped()
    {
        FunnelDraft draft;
        draft.setConfig(withOffer("Yoga"));
        HookPicker picker(draft);
        answer(picker);
        qputenv("NUBRIK_FAKE_REPLY", "");
        qputenv("NUBRIK_FAKE_SLEEP", "1");
        picker.findChild<QPushButton*>()->click();
        QVERIFY(picker.model().busy());
        QCOMPARE(picker.findChild<QPushButton*>()->text(), QString("Claude schreibt …"));
        // Only the id changes while the request is running; the offer stays the same. The reply
        // for "a" must then touch neither the six cards nor the note, though it would have cleared
        // the list had the funnel stayed.
        draft.setConfig(withOffer("Yoga", std::nullopt, "b"));
        QTRY_VERIFY_WITH_TIMEOUT(!picker.model().busy(), 20000);
        QCOMPARE(cards(picker).size(), 6);
        QCOMPARE(picker.model().note(), std::nullopt);
    }
};

NUBRIK_TEST(HookPickerTests);
#include "HookPickerTests.moc"
