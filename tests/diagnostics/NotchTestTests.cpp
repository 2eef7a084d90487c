/*
 * Runs the notch check as a separate process and makes sure it leaves the user's settings as they
 * were. The settings are written here, the process runs, and they are then reloaded and compared;
 * the click positions are checked by a direct call.
 */
#include "NubrikRun.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "diagnostics/NotchTest.h"
#include "notch/NotchController.h"

#include <QTest>

// `nubrik --notchtest` offscreen: no screen has a notch, the primary screen is the frame.
class NotchTestTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    // The pill without a notch is 330 wide: ±170 from its middle would miss it.
    void clicksStayInsideThePill()
    {
        // Half of 330 is 165, and the outer clicks land at 160, 5 inside the edge; at 350 the half
        // is 175 and the full 170 fits.
        QCOMPARE(NotchTest::clickOffsets(330), (QList<double>{-160, 0, 160}));
        QCOMPARE(NotchTest::clickOffsets(350), (QList<double>{-170, 0, 170}));
    }

    void allTwelveChecksPassAndTheSettingsStay_data()
    {
        QTest::addColumn<QVariant>("onApproval");
        QTest::addColumn<QVariant>("visibility");
        // An invalid QVariant stands for a key that is not stored at all.
        QTest::newRow("both absent") << QVariant() << QVariant();
        QTest::newRow("both chosen") << QVariant("expand") << QVariant("active");
    }

    void allTwelveChecksPassAndTheSettingsStay()
    {
        QFETCH(QVariant, onApproval);
        QFETCH(QVariant, visibility);
        Defaults& settings = Defaults::shared();
        for (const auto& [key, value] : {std::pair{&NotchController::kOnApproval, onApproval},
                                         std::pair{&NotchController::kVisibility, visibility}})
            if (value.isValid())
                settings.set(*key, value);

        const NubrikRun run = NubrikRun::start({"--notchtest"});
        QVERIFY2(run.status == 0, run.report());
        QCOMPARE(run.lines.first(), QString("Notch mit simulierter Maus"));
        QCOMPARE(run.lines.filter(QRegularExpression("^  ✓ ")).size(), 12);
        // Title, twelve checks and summary make 14, so no further line, such as a failed check,
        // can hide among them.
        QCOMPARE(run.lines.size(), 14);
        QCOMPARE(run.lines.last(), QString("Alles grün: 12 Prüfungen."));

        // The other process may have changed the stored values, so they are read again. An absent
        // key must still be absent, not filled with a default.
        settings.reload();
        QCOMPARE(settings.stored(NotchController::kOnApproval).value_or(QVariant()), onApproval);
        QCOMPARE(settings.stored(NotchController::kVisibility).value_or(QVariant()), visibility);
    }
};

NUBRIK_TEST(NotchTestTests);
#include "NotchTestTests.moc"
