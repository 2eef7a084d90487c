/*
 * Checks the agent settings page from two sides: the widgets of AgentSettingsSection, and the
 * static functions of AgentSettingsModel that supply their titles and next steps. The widget tests
 * build a section, click it or change Defaults::shared(), then compare what is stored with what is
 * shown. Stored settings are shared state, so init() asks for a fresh home before each test. The
 * layout test also needs the shared AgentCheck to finish before it measures anything.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "dashboard/AgentSettingsModel.h"
#include "runs/AgentSuggest.h"
#include "dashboard/views/AgentSettingsSection.h"
#include "core/AppEvents.h"
#include "notch/NotchContent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Step = AgentSettingsModel::Step;

namespace {
// The stored list holds the ids of hints that are switched off, so an empty list means every hint
// is on.
const Defaults::Key kDisabled{"suggestDisabledRules", Defaults::Type::StringList, QStringList()};
}
// Lets Step travel in a QVariant, which the step column of nextStep_data() needs. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AgentSettingsModel::Step)

class AgentSettingsTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init() { TestEnv::freshHome(); }

    void freshHomeShowsDefaultsAndEveryHintOn()
    {
        AgentSettingsSection section;
        QCOMPARE(section.header(), QStringLiteral("KI-Agenten"));
        QCOMPARE(section.defaultAgentPicker()->currentText(), QStringLiteral("Claude Code"));
        QCOMPARE(section.limitsPicker()->currentText(), QStringLiteral("Beide Agenten"));
        QVERIFY(section.suggestToggle()->isChecked());
        for (const AgentSettingsModel::HintToggle& toggle : AgentSettingsModel::hintToggles())
            QVERIFY2(section.hintToggle(toggle.id)->isChecked(), qPrintable(toggle.id));
        const auto statuses = section.statuses(Agent::claude);
        QCOMPARE(statuses.size(), 3);
        QCOMPARE(statuses[2], (QPair<QString, bool>{"verbunden", false}));
        // The expected title comes from the model's own row, because the next step for Codex
        // depends on the state found when the test runs.
        const Step codexStep = AgentSettingsModel::nextStep(AgentSettingsModel::row(Agent::codex));
        QCOMPARE(section.stepButton(Agent::codex)->text(), AgentSettingsModel::stepTitle(codexStep));

        // Odd stored values select nothing.
        Defaults::shared().set(NotchContent::kLimitsShow, QStringLiteral("alles"));
        // The section was built before the value changed, so this also proves that the picker
        // follows later changes. Index -1 is QComboBox's state for no selection.
        QCOMPARE(section.limitsPicker()->currentIndex(), -1);
    }

    void hintToggleStoresOnlyItsId()
    {
        AgentSettingsSection section;
        QCheckBox* limit = section.hintToggle(QStringLiteral("limit"));
        QCOMPARE(limit->text(), QStringLiteral("Haupt-KI fast am Limit (ab 85 %)"));
        limit->click();
        QCOMPARE(Defaults::shared().stringListValue(kDisabled), QStringList{"limit"});
        QVERIFY(!limit->isChecked());
        limit->click();
        // The second click must take the id out again, leaving no entry behind.
        QVERIFY(AgentSuggest::disabledRules().isEmpty());
        QVERIFY(limit->isChecked());

        section.suggestToggle()->click();
        QVERIFY(!AgentSuggest::enabled());
        // The section is never shown here, so isVisible() would be false in any case.
        // isVisibleTo() tells whether the box would appear if its section did.
        QVERIFY(!limit->isVisibleTo(&section));
    }

    // Without a version the row's status items stand together at its left, as with one.
    void statusItemsKeepTogetherWithoutAVersion()
    {
        shell.usePath({shell.folderWith({})});
        AgentCheck::shared().refresh(true);
        // Both conditions are needed: checked() alone could still be true from an earlier check
        // while the new one is running.
        QTRY_VERIFY_WITH_TIMEOUT(AgentCheck::shared().checked() && !AgentCheck::shared().checking(), 60000);
        AgentSettingsSection section;
        section.resize(900, section.sizeHint().height());
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        // Waits once more after showing, so the labels are not measured during a running check.
        QTRY_VERIFY_WITH_TIMEOUT(!AgentCheck::shared().checking(), 60000);
        QVERIFY(!AgentCheck::shared().codex().version);
        const QStringList texts{QStringLiteral("installiert"), QStringLiteral("angemeldet"), QStringLiteral("verbunden")};
        const QWidget* row = nullptr;
        for (const QLabel* label : section.findChildren<QLabel*>())
            if (!row && label->text() == texts.first())
                row = label->parentWidget();
        // Without this stop, a missing label would lead to a null pointer below.
        QVERIFY(row);
        QList<QLabel*> items;
        // Collects in the order of texts, so neighbours in items are the neighbours expected on
        // screen.
        for (const QString& text : texts)
            for (QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->text() == text)
                    items.append(label);
        QCOMPARE(items.size(), 3);
        // From the end of one text to the next: item spacing 10, icon 12, icon-to-text 3, and a few
        // pixels of the labels' own rounding.
        for (int i = 1; i < items.size(); ++i) {
            const QLabel* before = items[i - 1];
            // Measures from the end of the text, not of the label, so a stretched label counts as
            // a gap. With x 20, a text 60 wide and the next label at 105, the gap is 105 - 80 =
            // 25.
            const int gap = items[i]->x() - (before->x() + before->fontMetrics().horizontalAdvance(before->text()));
            QVERIFY2(gap <= 30, qPrintable(QStringLiteral("%1 px before %2").arg(gap).arg(items[i]->text())));
        }
    }

    void nextStep_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("title");
        // The first three rows each have a single false condition, which alone must decide the
        // step.
        QTest::newRow("missing") << false << true << true << Step::setup << "Einrichten";
        QTest::newRow("logged out") << true << false << true << Step::login << "Anmelden";
        QTest::newRow("no hooks") << true << true << false << Step::connect << "Verbinden";
        QTest::newRow("complete") << true << true << true << Step::none << "";
    }

    void nextStep()
    {
        QFETCH(bool, installed);
        QFETCH(bool, loggedIn);
        QFETCH(bool, connected);
        QFETCH(Step, step);
        QFETCH(QString, title);
        const AgentSettingsModel::Row row{installed, loggedIn, connected, std::nullopt, {}};
        QCOMPARE(AgentSettingsModel::nextStep(row), step);
        QCOMPARE(AgentSettingsModel::stepTitle(step), title);
    }

    void stepsOpenTheAssistantOnTheMissingAgentOnly()
    {
        // A spy records only signals sent after its creation, so it comes before the calls.
        QSignalSpy setup(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        AgentSettingsModel::takeStep(Agent::codex, Step::setup);
        AgentSettingsModel::takeStep(Agent::claude, Step::connect);
        AgentSettingsModel::takeStep(Agent::claude, Step::none);
        QCOMPARE(setup.size(), 2);
        QCOMPARE(setup[0][0].toString(), QStringLiteral("codex"));
        // Connecting opens the assistant with an empty agent name, while setup passes the agent's
        // own; Step::none sends no signal, hence two signals from three calls.
        QCOMPARE(setup[1][0].toString(), QString());
    }

    void ruleTitleShowsAtMostFiveKeywords_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("title");
        QTest::newRow("seven") << QStringList{"a", "b", "c", "d", "e", "f", "g"} << "Stichwörter → Codex: a, b, c, d, e …";
        // The ellipsis is part of every title here, even when no keyword was left out.
        QTest::newRow("two") << QStringList{"a", "b"} << "Stichwörter → Codex: a, b …";
    }

    void ruleTitleShowsAtMostFiveKeywords()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QString, title);
        QCOMPARE(AgentSettingsModel::ruleTitle({"x", keywords, Agent::codex, "Tipp"}), title);
        QCOMPARE(AgentSettingsModel::hintToggles().first().title,
                 QStringLiteral("Stichwörter → Codex: bild, foto, grafik, illustration, mockup generieren …"));
    }
};

NUBRIK_TEST(AgentSettingsTests);
#include "AgentSettingsTests.moc"
