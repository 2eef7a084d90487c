/*
 * Checks the small building blocks of the wizard's forms: titled sections, selectable cards and
 * the forward button. The widgets are never shown; they are given a size where needed and receive
 * mouse and hover events directly. A card reports clicks but leaves selection to its caller, and
 * its fill depends on both selection and hover.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class FormPiecesTests : public QObject {
    Q_OBJECT
private slots:
    void sectionTitleInUpperCaseAndHintWraps()
    {
        FBSection plain("Deine Entscheidungen", {}, new QLabel("Inhalt"));
        QCOMPARE(plain.titleText(), QStringLiteral("DEINE ENTSCHEIDUNGEN"));
        // An empty hint creates no label at all, so callers have to expect null here.
        QVERIFY(!plain.hintLabel());

        const QString hint = QString("Ein langer Hinweis, der umbricht. ").repeated(8);
        FBSection section("Angebot", hint, new QLabel("Inhalt"));
        QVERIFY(section.hintLabel()->wordWrap());
        QCOMPARE(section.hintLabel()->text(), hint);
        QVERIFY(section.hasHeightForWidth());
        // The section has to pass on the height of its wrapped hint; otherwise a narrow window
        // would cut the text off.
        QVERIFY(section.heightForWidth(200) > section.heightForWidth(900));
    }

    void cardTakesClicksOverItsWholeRectangle()
    {
        auto* narrow = new QLabel("A");
        FBChoice card(narrow);
        card.resize(300, 80);
        QSignalSpy clicked(&card, &QAbstractButton::clicked);
        // In the padding, and far right of the narrow content.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(3, 3));
        // The content is a single letter at the left, so this point reaches only the card itself.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(290, 70));
        QCOMPARE(clicked.size(), 2);
        QVERIFY(!card.isSelected()); // the caller selects it
    }

    void selectedAndDisabledCardTakesNoClick()
    {
        FBChoice card(new QLabel("Webinar"), true);
        card.resize(300, 80);
        card.setEnabled(false);
        QSignalSpy clicked(&card, &QAbstractButton::clicked);
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 40));
        QCOMPARE(clicked.size(), 0);
        auto* faded = qobject_cast<QGraphicsOpacityEffect*>(card.graphicsEffect());
        QVERIFY(faded);
        QCOMPARE(faded->opacity(), FBChoice::kDisabledOpacity);
        // rgb() leaves the transparency out, so this compares the colour alone.
        QCOMPARE(card.fill().rgb(), Brand::lime.rgb());
        card.setEnabled(true);
        // The effect is removed when the card is enabled again, so `faded` must not be used from
        // here on.
        QVERIFY(!card.graphicsEffect());
    }

    void hoverFadesOnlyUnselectedCards()
    {
        FBChoice plain(new QLabel("Quiz"));
        FBChoice selected(new QLabel("Quiz"), true);
        QCOMPARE(plain.fill(), Brand::card);
        for (FBChoice* card : {&plain, &selected}) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(card, &enter);
            QVERIFY(card->isHovered());
        }
        // The colour changes gradually, so the test waits for the final value.
        QTRY_COMPARE_WITH_TIMEOUT(plain.fill().rgb(), Brand::surface.rgb(), 10000);
        QCOMPARE(selected.fill().rgb(), Brand::lime.rgb());
        // A selected card keeps its lime at 8 percent opacity. Rounding absorbs the error from
        // storing alpha in whole steps.
        QCOMPARE(qRound(selected.fill().alphaF() * 100), 8);
    }

    void forwardButtonPutsTheArrowAfterTheText()
    {
        TrailingIconButton next("Weiter");
        BrandPrimaryButton plain("Weiter");
        QCOMPARE(next.symbol(), QStringLiteral("arrow.right"));
        // The same text on both buttons means that the extra width comes from the arrow and its
        // gap.
        QVERIFY(next.sizeHint().width() > plain.sizeHint().width() + 5);
        QCOMPARE(next.sizeHint().height(), plain.sizeHint().height());
    }
};

NUBRIK_TEST(FormPiecesTests);
#include "FormPiecesTests.moc"
