/*
 * Checks how a score and a list of gaps become the colours, verdict and lines of the strength
 * meter. The threshold and wording cases hand made-up readings straight to the model functions and
 * need no widget. The other two put a meter on a FunnelDraft, and there the draft carries the
 * state both ways: setConfig refreshes the meter, and a click on a gap line writes the step back
 * into the draft.
 */
#include "DraftTest.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/PanelButton.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/BriefStrengthModel.h"
#include "funnel/wizard/views/BriefStrength.h"

#include <QLabel>
#include <QTest>

namespace Model = BriefStrengthModel;
using Gap = BriefCheck::Gap;

namespace {
// With blocking set, just the first gap blocks; a count of 0 gives an empty list, so the flag then
// has no effect.
QList<Gap> gaps(int count, bool blocking = false)
{
    QList<Gap> out;
    for (int i = 0; i < count; ++i)
        out.append({QString::number(i), QStringLiteral("Lücke %1").arg(i), 3, blocking && i == 0});
    return out;
}

// Every question answered at length, a contact, a direction; the portrait and the first
// proof answer left out, so only their two gaps remain.
FunnelConfig photoAndProofMissing(FunnelConfig c)
{
    // Nine words are long enough for an answer to leave no gap behind.
    const QString answer = QStringList(9, "Antwort").join(' ');
    c.content.offer = "Ein Onlinekurs für Hobbygärtner über Kompost in sechs Wochen";
    c.content.audience = "Hobbygärtner mit eigenem Garten, die Abfall sparen wollen";
    c.content.outcome = "Sie haben nach sechs Wochen eigenen Kompost";
    c.content.ctaChannel = "whatsapp";
    c.content.whatsappNumber = "+49 170 000000";
    c.brand.portraitFile.reset();
    // The map has to exist before the loop writes answers through it.
    c.depth = QMap<QString, QString>{{"richtung", "kino"}};
    for (const auto& question : FunnelDepth::active(c))
        (*c.depth)[question.id] = answer;
    // Taken out after the loop, which would otherwise fill it in again.
    c.depth->remove(FunnelDepth::proof().first().id);
    return c;
}
}

class BriefStrengthTests : public DraftTest {
    Q_OBJECT

private slots:
    void freshDraftLeadsWithTheMissingOffer()
    {
        FunnelDraft draft;
        BriefStrength meter(draft);
        // isVisible() is true only once the window is shown, so the line count below depends on
        // this.
        meter.show();
        QCOMPARE(meter.scoreLabel()->text(), "14 %");
        // 14 lies under 45, so the number is still muted while the bar is already amber.
        QCOMPARE(meter.scoreLabel()->palette().color(QPalette::WindowText), Brand::muted);
        QCOMPARE(meter.verdictLabel()->text(), "Nur dein Angebot fehlt noch");
        QCOMPARE(meter.barColor(), Brand::amber);
        QCOMPARE(meter.barShare(), 0.14);
        int visible = 0;
        for (PanelButton* line : meter.gapLines())
            visible += line->isVisible() ? 1 : 0;
        QCOMPARE(visible, 5);
        QCOMPARE(meter.gapText(0)->text(), "Fehlt: Was bietest du an?");
        QCOMPARE(meter.gapText(0)->palette().color(QPalette::WindowText), Brand::amber);
        // The blocking gap leads the list and has its own symbol; the one after it gets the dotted
        // circle.
        QCOMPARE(meter.gapSymbol(0), "exclamationmark.circle.fill");
        QCOMPARE(meter.gapSymbol(1), "circle.dotted");
        QVERIFY(meter.gapText(0)->wordWrap());
        QVERIFY(meter.moreLabel()->isVisible());
        // Five lines are shown and 18 counted, so a fresh draft has 23 gaps.
        QCOMPARE(meter.moreLabel()->text(), "und 18 weitere");
    }

    // The rows sit on both sides of each border: the number changes at 45 and at 75, the bar only
    // at 75.
    void colorsFollowTheThresholds_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QColor>("number");
        QTest::addColumn<QColor>("bar");
        QTest::newRow("44") << 44 << Brand::muted << Brand::amber;
        QTest::newRow("45") << 45 << Brand::amber << Brand::amber;
        QTest::newRow("74") << 74 << Brand::amber << Brand::amber;
        QTest::newRow("75") << 75 << Brand::lime << Brand::lime;
        QTest::newRow("100") << 100 << Brand::lime << Brand::lime;
    }
    void colorsFollowTheThresholds()
    {
        QFETCH(int, score);
        QTEST(Model::numberColor(score), "number");
        QTEST(Model::barColor(score), "bar");
    }

    void verdictAndCountLine_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("gapCount");
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("more");
        QTest::newRow("no gaps") << 100 << 0 << false << "Trägt eine eigenständige Seite" << QString();
        QTest::newRow("75, five gaps") << 75 << 5 << false << "Trägt eine eigenständige Seite" << QString();
        // Five gaps fit, so the sixth is counted: 6 - 5 = 1. The row above has exactly five and
        // gets no count line.
        QTest::newRow("74, six gaps") << 74 << 6 << false << "Kann gebaut werden. Mehr Angaben machen sie eigenständiger"
                                      << "und 1 weitere";
        // 80 would earn the best verdict, but a blocking gap is looked at before the score.
        QTest::newRow("blocking beats the score") << 80 << 2 << true << "Nur dein Angebot fehlt noch" << QString();
    }
    void verdictAndCountLine()
    {
        QFETCH(int, score);
        QFETCH(int, gapCount);
        QFETCH(bool, blocking);
        const Model::Reading reading{score, gaps(gapCount, blocking)};
        QTEST(Model::verdict(reading), "verdict");
        // No value means that no count line is needed; it is compared as an empty text.
        QTEST(Model::moreLine(reading).value_or(QString()), "more");
        QCOMPARE(Model::shownGaps(reading).size(), std::min(gapCount, 5));
    }

    void gapLinesJumpToTheirStep()
    {
        FunnelDraft draft;
        BriefStrength meter(draft);
        meter.show();
        // Set after the meter was built, so this also checks that the meter follows the draft.
        draft.setConfig(photoAndProofMissing(draft.config()));
        QCOMPARE(meter.reading().gaps.size(), 2);
        QVERIFY(!meter.moreLabel()->isVisible());
        QVERIFY(meter.gapLines().at(1)->isVisible());
        // Spare lines stay in the list and are hidden, so index 2 can still be asked.
        QVERIFY(!meter.gapLines().at(2)->isVisible());
        QCOMPARE(meter.gapText(1)->text(), "Würde helfen: echte Fotos");

        meter.gapLines().at(1)->click();
        QCOMPARE(draft.config().step, 5);
        // The draft stands on step 5 by now, so this jump goes backwards.
        meter.gapLines().at(0)->click();
        QCOMPARE(draft.config().step, 4);
        QCOMPARE(meter.gapLines().at(0)->toolTip(), "Zum Schritt springen");
    }
};

NUBRIK_TEST(BriefStrengthTests);
#include "BriefStrengthTests.moc"
