#include "TestRegistry.h"
#include "funnel/assist/Critic.h"
#include "funnel/assist/Visitors.h"

#include <QTest>

using Grades = QList<std::pair<QString, int>>;
Q_DECLARE_METATYPE(Grades)

class CriticVisitorsTests : public QObject {
    Q_OBJECT
private slots:
    void verdictBad_data()
    {
        QTest::addColumn<Grades>("grades");
        QTest::addColumn<bool>("interchangeable");
        QTest::addColumn<bool>("bad");
        const Grades good{{"Klarheit", 8}, {"Texte", 7}, {"Gestaltung", 9}, {"Handy", 7}};
        QTest::newRow("all 7 or more") << good << false << false;
        QTest::newRow("interchangeable") << good << true << true;
        QTest::newRow("one grade 6") << Grades{{"Klarheit", 8}, {"Handy", 6}} << false << true;
        QTest::newRow("trust 5 is still fine") << Grades{{"Klarheit", 8}, {"Vertrauen", 5}} << false << false;
        QTest::newRow("trust 4") << Grades{{"Klarheit", 8}, {"Vertrauen", 4}} << false << true;
    }
    void verdictBad()
    {
        QFETCH(Grades, grades);
        QFETCH(bool, interchangeable);
        QFETCH(bool, bad);
        QCOMPARE((Critic::Verdict{grades, interchangeable, {}}.bad()), bad);
    }

    void criticSummaryAndOpenFlaws()
    {
        const Critic::Verdict verdict{{{"Klarheit", 8}, {"Texte", 6}}, true, {"Knopf zu klein", "Kein Foto"}};
        const QString summary = Critic::summary(verdict);
        QCOMPARE(summary, "Unabhängige Kritik: Klarheit 8, Texte 6. Wirkt austauschbar.\n- Knopf zu klein\n- Kein Foto");
        QCOMPARE(Critic::summary({{{"Klarheit", 9}}, false, {}}), "Unabhängige Kritik: Klarheit 9.");

        PipelineTask task;
        task.title = "Stufe 2: Gestaltung";
        QVERIFY(!Critic::openFlaws(task));
        task.comments = QList<TaskComment>{{QDateTime(), Stage::review, summary},
                                           {QDateTime(), Stage::review, "Unabhängige Kritik läuft …"}};
        QCOMPARE(*Critic::openFlaws(task),
                 "Offene Hinweise aus „Stufe 2: Gestaltung“ (mit erledigen, soweit sie hier zutreffen):\n- Knopf zu klein\n- Kein Foto");
        // Only the newest critique counts, even when it found nothing to fix.
        task.comments->append({QDateTime(), Stage::review, "Unabhängige Kritik: Klarheit 9."});
        QVERIFY(!Critic::openFlaws(task));
    }

    void visitors()
    {
        const QList<Visitors::Voice> voices{{"Anna", true, "Termin buchen", "Preis ist klar."},
                                            {"Ben", false, "Preise", "Keine Preise genannt."},
                                            {"Cem", false, "Einstieg", "Versteht das Angebot nicht."}};
        QVERIFY(Visitors::bad(voices));
        QVERIFY(!Visitors::bad(voices.first(2)));
        QCOMPARE(Visitors::summary(voices.first(2)),
                 "Testbesucher (simuliert, kein Ersatz für echte Kunden): 1 von 2 machen den nächsten Schritt."
                 "\n- Anna: macht weiter bei „Termin buchen“. Preis ist klar."
                 "\n- Ben: springt ab bei „Preise“. Keine Preise genannt.");
    }
};

NUBRIK_TEST(CriticVisitorsTests);
#include "CriticVisitorsTests.moc"
