/*
 * Drives the picker in which a funnel gets its design base, tone, style kind and design prompt.
 * Most tests click cards or buttons found by their text and then read the matching entry in the
 * draft's depth map: basis, modus, stilart or designprompt. Which bases are offered depends on the
 * tool search passed to the picker and on the stored kit path. Those look-ups and the fake
 * claude's proposals arrive through the event loop, so the tests wait for them and fetch the cards
 * anew. Copied text goes to a list instead of the real clipboard.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "funnel/assist/DesignBasePickerModel.h"
#include "funnel/assist/views/DesignBasePicker.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "platform/Clipboard.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

using Depth = QMap<QString, QString>;

namespace {
// Finds no tool under any name, so the bases that need node stay out, whatever the machine has
// installed.
std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

// Answers any name with the same path, so what remains to decide about the kit is its folder.
std::optional<QString> node(const QString&)
{
    return QStringLiteral("/usr/bin/node");
}

// The id tells funnels apart: two configs that differ in nothing but "a" and "b" count as
// different funnels.
FunnelConfig withDepth(const Depth& depth, const QString& id = "a")
{
    FunnelConfig config;
    config.id = id;
    config.content.offer = "Yogakurse am See";
    config.depth = depth;
    return config;
}

// The cards of the section whose title reads `title`, each by its bold title.
QList<FBChoice*> cardsIn(const DesignBasePicker& picker, const QString& title)
{
    // titleText gives the title in capitals, so the wanted title is raised as well. The first
    // match wins; without one the list is empty, and callers that index into it rely on the
    // section being there.
    for (const FBSection* section : picker.findChildren<FBSection*>())
        if (section->titleText() == title.toUpper())
            return section->findChildren<FBChoice*>();
    return {};
}

QString cardTitle(const FBChoice* card)
{
    // Takes the first label inside the card, so the title has to stay ahead of other labels, and a
    // card without a label must not get here.
    return card->content()->findChild<QLabel*>()->text();
}

QStringList titles(const QList<FBChoice*>& cards)
{
    QStringList out;
    for (const FBChoice* card : cards)
        out.append(cardTitle(card));
    return out;
}

FBChoice* card(const DesignBasePicker& picker, const QString& section, const QString& title)
{
    for (FBChoice* found : cardsIn(picker, section))
        if (cardTitle(found) == title)
            return found;
    return nullptr;
}

// The shown button labelled `text`.
QPushButton* button(const DesignBasePicker& picker, const QString& text)
{
    // isVisibleTo asks whether the button would show if the picker did. Most tests do not open the
    // picker, and isVisible would then be false for every button. A null result is what the tests
    // for an absent button expect.
    for (QPushButton* found : picker.findChildren<QPushButton*>())
        if (found->text() == text && found->isVisibleTo(&picker))
            return found;
    return nullptr;
}

// Tells a missing key from an empty value: the result is nullopt without a map or without the key,
// and "" if the key holds an empty text.
std::optional<QString> entry(const FunnelDraft& draft, const QString& key)
{
    if (!draft.config().depth || !draft.config().depth->contains(key))
        return std::nullopt;
    return draft.config().depth->value(key);
}

// A section kit in the fresh home, recognised by its build script; gives its folder.
QString makeKit()
{
    const QString kit = TestEnv::home() + "/kit";
    QDir().mkpath(kit + "/tools/bramell");
    // The script stays empty, since its presence is enough. QFile closes it on return.
    QFile script(kit + "/tools/bramell/projekt-bauen.mjs");
    script.open(QIODevice::WriteOnly);
    return kit;
}
}

class DesignBasePickerTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    QStringList pasted;

private slots:
    void initTestCase()
    {
        shell.usePath({shell.folderWith({"claude"})});
        // The handler captures this object, so cleanupTestCase takes it out again before the
        // object is gone.
        Clipboard::upcalls().setText = [this](const QString& text) { pasted.append(text); };
    }
    void init()
    {
        TestEnv::freshHome();
        FunnelDraft::persist = false;
        pasted.clear();
        qunsetenv("NUBRIK_FAKE_SLEEP");
        qunsetenv("NUBRIK_FAKE_REPLY");
    }
    void cleanupTestCase()
    {
        Clipboard::upcalls() = {};
        FunnelDraft::persist = true;
        qunsetenv("NUBRIK_FAKE_REPLY");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    void withoutKitOrDemosOnlyPromptAndFree()
    {
        FunnelDraft draft;
        draft.setConfig(withDepth({}));
        DesignBasePicker picker(draft, noTool);
        const auto bases = cardsIn(picker, "Design-Grundlage");
        QCOMPARE(titles(bases), (QStringList{DesignBases::title(DesignBase::prompt), DesignBases::title(DesignBase::frei)}));
        QVERIFY(!bases[0]->isSelected());
        // With no basis stored, the free design counts as chosen.
        QVERIFY(bases[1]->isSelected());
        // Relies on the prompt section being the last one created. It has to stay hidden until the
        // prompt base is picked.
        QVERIFY(!picker.findChildren<FBSection*>().last()->isVisibleTo(&picker));
        bases[0]->click();
        QCOMPARE(entry(draft, "basis"), QString("prompt"));
        QVERIFY(bases[0]->isSelected());
        QVERIFY(picker.findChildren<FBSection*>().last()->isVisibleTo(&picker));
    }

    void aKitNamedInTheSettingsJoinsTheBases()
    {
        const QString kit = makeKit();
        FunnelDraft draft;
        draft.setConfig(withDepth({}));
        DesignBasePicker picker(draft, node);
        QCOMPARE(cardsIn(picker, "Design-Grundlage").size(), 2);
        // The picker already exists, so it has to notice the changed setting by itself. The new
        // card comes after a look-up, hence the repeated check.
        Defaults::shared().set({"bramellPath", Defaults::Type::String, QVariant()}, kit);
        QTRY_COMPARE(titles(cardsIn(picker, "Design-Grundlage")).first(), DesignBases::title(DesignBase::bausteine));
    }

    // The semaphore starts at zero, so the look-up blocks until the test releases it. If the
    // constructor waited for the answer, the test would hang right there.
    void thePickerShowsBeforeASlowLookUpAnswers()
    {
        Defaults::shared().set({"bramellPath", Defaults::Type::String, QVariant()}, makeKit());
        // Declared before the picker and therefore destroyed after it, as the look-up holds a
        // reference to it.
        QSemaphore answer;
        FunnelDraft draft;
        draft.setConfig(withDepth({}));
        DesignBasePicker picker(draft, [&answer](const QString& name) {
            answer.acquire();
            return node(name);
        });
        // Made while the search for node still waits: only the bases that need none are offered.
        QCOMPARE(titles(cardsIn(picker, "Design-Grundlage")),
                 (QStringList{DesignBases::title(DesignBase::prompt), DesignBases::title(DesignBase::frei)}));
        // Each look-up uses up one permit, so 100 leave room for repeated ones.
        answer.release(100);
        QTRY_COMPARE(titles(cardsIn(picker, "Design-Grundlage")).first(), DesignBases::title(DesignBase::bausteine));
    }

    void toneIsLightUntilChosen()
    {
        FunnelDraft draft;
        draft.setConfig(withDepth({}));
        DesignBasePicker picker(draft, noTool);
        // No modus is stored yet, so the checked button shows the default and not an earlier
        // choice.
        QVERIFY(button(picker, "Hell")->isChecked());
        QVERIFY(button(picker, "Hell")->parentWidget()->maximumWidth() <= 420);
        button(picker, "Beide, mit Umschalter")->click();
        QCOMPARE(entry(draft, "modus"), QString("beide"));
        QVERIFY(!button(picker, "Hell")->isChecked());
    }

    void styleKindTogglesAndGivesTheStandardPrompt()
    {
        FunnelDraft draft;
        draft.setConfig(withDepth({{"basis", "prompt"}, {"modus", "beide"}}));
        DesignBasePicker picker(draft, noTool);
        QVERIFY(!button(picker, "Standard-Prompt „Warm und nahbar“"));
        // The pointer is used again after further clicks, so the style cards have to survive a
        // choice without being rebuilt.
        FBChoice* warm = card(picker, "Stilart (optional)", "Warm und nahbar");
        warm->click();
        QCOMPARE(entry(draft, "stilart"), QString("warm"));
        QVERIFY(warm->isSelected());
        button(picker, "Standard-Prompt „Warm und nahbar“")->click();
        // The tone stored above is "beide", and the standard prompt then starts from the light
        // one.
        QVERIFY(entry(draft, "designprompt")->contains("Grundton: hell."));
        QCOMPARE(picker.findChild<QPlainTextEdit*>()->toPlainText(), *entry(draft, "designprompt"));
        // A second click on the chosen card takes the choice back. The key is removed instead of
        // being set to an empty text, and the button for the standard prompt goes with it.
        warm->click();
        QCOMPARE(entry(draft, "stilart"), std::nullopt);
        QVERIFY(!button(picker, "Standard-Prompt „Warm und nahbar“"));
    }

    // The draft stores the trimmed text while the editor keeps what was typed. If the trimmed
    // value were written back during typing, the blank after "Erster" would vanish at once and
    // "ErsterAbsatz" would result.
    void editorKeepsWhatIsTypedAndStoresItTrimmed()
    {
        FunnelDraft draft;
        draft.setConfig(withDepth({{"basis", "prompt"}}));
        DesignBasePicker picker(draft, noTool);
        picker.show();
        auto* editor = picker.findChild<QPlainTextEdit*>();
        editor->activateWindow();
        editor->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 10000);
        QVERIFY(!button(picker, "Prompt kopieren")->isEnabled());
        QTest::keyClicks(editor, "Erster Absatz");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "zweiter Satz ");
        QCOMPARE(editor->toPlainText(), QString("Erster Absatz\nzweiter Satz "));
        QCOMPARE(entry(draft, "designprompt"), QString("Erster Absatz\nzweiter Satz"));
        button(picker, "Prompt kopieren")->click();
        // The copy is the stored prompt, without the blank still standing at the end of the
        // editor.
        QCOMPARE(pasted, QStringList{"Erster Absatz\nzweiter Satz"});

        editor->selectAll();
        // Two blanks replace the selected text and are trimmed to nothing, so the entry disappears
        // and there is nothing to copy.
        QTest::keyClicks(editor, "  ");
        QCOMPARE(entry(draft, "designprompt"), std::nullopt);
        QVERIFY(!button(picker, "Prompt kopieren")->isEnabled());
    }

    void proposalsFillCardsOrLeaveANote_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("note");
        // The second proposal has no "warum" and still gets its card.
        QTest::newRow("two") << QByteArray(R"({"prompts":[{"name":"Ruhig","warum":"w","prompt":"P1"},{"name":"Laut","prompt":"P2"}]})")
                             << QStringList{"Ruhig", "Laut"} << "";
        QTest::newRow("no prompts") << QByteArray("{}") << QStringList{} << "Keine Antwort von Claude.";
    }
    void proposalsFillCardsOrLeaveANote()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, cards);
        QFETCH(QString, note);
        qputenv("NUBRIK_FAKE_REPLY", reply);
        FunnelDraft draft;
        draft.setConfig(withDepth({{"basis", "prompt"}}));
        DesignBasePicker picker(draft, noTool);
        button(picker, "3 passende Prompts vorschlagen")->click();
        // Checked before the event loop runs, so the reply cannot have arrived yet.
        QCOMPARE(picker.model().askLabel(), QString("Claude schreibt …"));
        QTRY_VERIFY_WITH_TIMEOUT(!picker.model().busy(), 20000);
        QCOMPARE(titles(cardsIn(picker, "Design-Prompt")), cards);
        QCOMPARE(picker.model().note().value_or(QString()), note);
        if (!cards.isEmpty()) {
            // The second card is "Laut", whose prompt "P2" replaces the stored one. The cards are
            // fetched again for the next check because the click may have rebuilt them.
            cardsIn(picker, "Design-Prompt")[1]->click();
            QCOMPARE(entry(draft, "designprompt"), QString("P2"));
            QVERIFY(cardsIn(picker, "Design-Prompt")[1]->isSelected());
        }
    }

    // For its own funnel the reply "{}" would leave the note "Keine Antwort von Claude.". No note
    // at the end therefore means that the answer was dropped when funnel "b" took the place of
    // "a". The model still has to stop being busy, or the picker would wait for good.
    void lateProposalsForAnotherFunnelAreDropped()
    {
        qputenv("NUBRIK_FAKE_REPLY", "{}");
        qputenv("NUBRIK_FAKE_SLEEP", "1");
        FunnelDraft draft;
        draft.setConfig(withDepth({{"basis", "prompt"}}));
        DesignBasePicker picker(draft, noTool);
        picker.model().run();
        draft.setConfig(withDepth({{"basis", "prompt"}}, "b"));
        QTRY_VERIFY_WITH_TIMEOUT(!picker.model().busy(), 20000);
        QCOMPARE(picker.model().note(), std::nullopt);
    }

    void askingWaitsForAnOffer()
    {
        FunnelConfig config = withDepth({{"basis", "prompt"}});
        // An offer of nothing but white space counts as none. The button has to stay visible and
        // merely be disabled, since the helper returns null for a hidden one.
        config.content.offer = " \n";
        FunnelDraft draft;
        draft.setConfig(config);
        DesignBasePicker picker(draft, noTool);
        QVERIFY(!button(picker, "3 passende Prompts vorschlagen")->isEnabled());
    }
};

NUBRIK_TEST(DesignBasePickerTests);
#include "DesignBasePickerTests.moc"
