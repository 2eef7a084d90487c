/*
 * Checks that the box follows the shared rule list and that its buttons change both that list and
 * the saved file. Tests fill Lessons through propose, accept or setRules, then read the box's
 * visible labels and buttons. Proposals appear openly with "Merken" and "Nein", while confirmed
 * rules stay folded behind the group button until it is clicked. Lessons is one instance for the
 * whole process, so init has to reload it after switching to a fresh home.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/Lessons.h"
#include "funnel/assist/views/LessonsBox.h"
#include "projects/ProjectStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
Lessons& lessons()
{
    return Lessons::shared();
}

Lessons::Rule rule(const QString& text, bool on)
{
    return {QUuid::createUuid(), text, on, "Sonne"};
}

// The visible buttons of the box with this text (or, for the trash buttons, this tooltip).
template <typename Button>
QList<Button*> buttons(const QWidget& box, const QString& text)
{
    QList<Button*> found;
    for (Button* button : box.findChildren<Button*>())
        if ((button->text() == text || button->toolTip() == text) && button->isVisibleTo(&box))
            found.append(button);
    return found;
}

// Text inside the folded group does not count as shown, which is how the tests tell folded from
// open.
bool shows(const QWidget& box, const QString& text)
{
    const auto labels = box.findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&](const QLabel* label) { return label->text() == text && label->isVisibleTo(&box); });
}

// Reads the file rather than the memory of Lessons, so a change that was never saved shows up as a
// failure.
QJsonArray savedRules()
{
    return QJsonDocument::fromJson(TestEnv::readBytes(Lessons::fileURL())).array();
}
}

class LessonsBoxTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        // Without this the rules of the previous test would still be in memory, although the home
        // is new.
        lessons().reload();
    }

    void noRuleTakesNoSpace()
    {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        // With the margins gone, the column's height comes from the box alone, and a hidden widget
        // adds nothing to a layout, so 0 is expected.
        column->setContentsMargins(0, 0, 0, 0);
        auto* box = new LessonsBox;
        column->addWidget(box);
        page.show();
        QVERIFY(!box->isVisible());
        QCOMPARE(column->sizeHint().height(), 0);
        lessons().propose("Kurze Sätze.", "Sonne");
        QVERIFY(box->isVisible());
        lessons().remove(lessons().rules().first());
        QVERIFY(!box->isVisible());
    }

    void confirmedRulesAreFoldedUnderTheirCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("two") << 2 << "2 gemerkte Regeln";
        QTest::newRow("one") << 1 << "1 gemerkte Regel";
    }
    void confirmedRulesAreFoldedUnderTheirCount()
    {
        QFETCH(int, count);
        QFETCH(QString, label);
        // The rules are set before the box exists, so its constructor has to pick them up. With
        // count 1, mid(0, 1) keeps just "Kein Schwarz.", which calls for the singular label.
        lessons().setRules(QList<Lessons::Rule>{rule("Kein Schwarz.", true), rule("Kurze Sätze.", true)}.mid(0, count));
        LessonsBox box;
        box.show();
        QVERIFY(shows(box, "Regel merken?"));
        QVERIFY(shows(box, "Aus deinen Änderungswünschen. Was du bestätigst, gilt für alle künftigen Seiten."));
        QCOMPARE(box.groupButton()->text(), label);
        QVERIFY(!shows(box, "Kein Schwarz."));
        QVERIFY(buttons<QPushButton>(box, "Merken").isEmpty());

        box.groupButton()->click();
        QVERIFY(shows(box, "Kein Schwarz."));
        QCOMPARE(buttons<QToolButton>(box, "Regel löschen").size(), count);
    }

    void merkenConfirmsAndSavesAtOnce()
    {
        lessons().propose("Kein Schwarz.", "Sonne");
        lessons().propose("Kurze Sätze.", "Mond");
        LessonsBox box;
        box.show();
        QVERIFY(box.groupButton()->isHidden());
        QCOMPARE(buttons<QPushButton>(box, "Merken").size(), 2);

        // The first button belongs to the older proposal, so the first saved entry turns on and
        // the last stays off.
        buttons<QPushButton>(box, "Merken").first()->click();
        QCOMPARE(savedRules().first()["on"], true);
        QCOMPARE(savedRules().last()["on"], false);
        QCOMPARE(lessons().proposals().size(), 1);
        QCOMPARE(buttons<QPushButton>(box, "Merken").size(), 1);
        QCOMPARE(box.groupButton()->text(), "1 gemerkte Regel");
        box.groupButton()->click();
        QVERIFY(shows(box, "Kein Schwarz."));
        QCOMPARE(buttons<QToolButton>(box, "Regel löschen").size(), 1);
    }

    void rejectingOrDeletingRemovesAndSaves_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Nein on a proposal") << false;
        QTest::newRow("trash on a confirmed rule") << true;
    }
    void rejectingOrDeletingRemovesAndSaves()
    {
        QFETCH(bool, confirmed);
        lessons().propose("Kein Schwarz.", "Sonne");
        lessons().propose("Kurze Sätze.", "Mond");
        // In this row one rule is confirmed and one still proposed; in the other both are
        // proposals. Either way the first rule goes and a lone proposal remains, so the group
        // button must be hidden at the end.
        if (confirmed)
            lessons().accept(lessons().rules().first());
        LessonsBox box;
        box.show();
        // The trash buttons are only found once the group is unfolded.
        box.groupButton()->click();
        if (confirmed)
            buttons<QToolButton>(box, "Regel löschen").first()->click();
        else
            buttons<QPushButton>(box, "Nein").first()->click();
        // Widgets released with deleteLater remain children of the box until this event is
        // handled, and no event loop runs here to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(savedRules().size(), 1);
        QCOMPARE(savedRules().first()["text"], "Kurze Sätze.");
        QVERIFY(!shows(box, "Kein Schwarz."));
        QVERIFY(box.groupButton()->isHidden());
    }
};

NUBRIK_TEST(LessonsBoxTests);
#include "LessonsBoxTests.moc"
