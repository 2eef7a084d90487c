/*
 * Drives the logo generator from three sides: the panel's widgets, the pure drawing numbers and
 * the painted view. Panel tests click or edit, then read draft.config() and the cards, so the
 * FunnelDraft is the state that links controls and selection. Drawing tests need no draft: they
 * pass a Generator, colours and a height to LogoViewModel and compare the numbers it returns.
 * Slots ending in _data fill the table for the slot of the same name, which Qt Test then runs once
 * per row.
 */
#include "DraftTest.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/ColorMath.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/LogoMaker.h"
#include "funnel/wizard/LogoGeneratorPanelModel.h"
#include "funnel/wizard/LogoViewModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "funnel/wizard/views/LogoGeneratorPanel.h"
#include "funnel/wizard/views/LogoView.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <QTest>

namespace Panel = LogoGeneratorPanelModel;
using Generator = FunnelConfig::LogoGenerator;
using Symbol = LogoViewModel::Symbol;

// Qt Test moves column values through the meta type system, so types of this program used in
// addColumn and QFETCH are declared to it here.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(LogoViewModel::Symbol)

namespace {
// Edits a copy and hands the whole configuration back through setConfig, the same way into the
// draft whether the panel was built before or after the call.
void setName(FunnelDraft& draft, const QString& name)
{
    FunnelConfig config = draft.config();
    config.project.name = name;
    draft.setConfig(config);
}

// The values are positional, so their order must follow the fields of FunnelConfig::Colors. The
// background fills two neighbouring fields, and #141414 is the text colour that the ground tests
// expect on white.
FunnelConfig::Colors colors(const QString& primary, const QString& background)
{
    return {primary, "#ffffff", "#888888", background, background, "#141414", "#555555"};
}

// Keeps the order of the cards, so index 5 in the result belongs to variant 6.
QList<bool> selection(const LogoGeneratorPanel& panel)
{
    QList<bool> selected;
    for (const FBChoice* card : panel.variantCards())
        selected.append(card->isSelected());
    return selected;
}
}

class LogoGeneratorTests : public DraftTest {
    Q_OBJECT

private slots:
    void nameButtonCopiesTheNameUntrimmed()
    {
        FunnelDraft draft;
        setName(draft, "");
        LogoGeneratorPanel panel(draft);
        QVERIFY(!panel.nameButton()->isEnabled());
        // Held by value, so it still shows the old state after takeName. The direct call goes past
        // the disabled button and must leave the generator alone when the name is empty.
        const Generator before = draft.config().brand.logo.generator;
        Panel::takeName(draft);
        QCOMPARE(draft.config().brand.logo.generator, before);
        setName(draft, " Atelier Lind ");
        // The panel already exists when the name changes, so this also checks that the button
        // follows the draft.
        QVERIFY(panel.nameButton()->isEnabled());
        panel.nameButton()->click();
        QCOMPARE(draft.config().brand.logo.generator.text, " Atelier Lind ");
        QCOMPARE(panel.textField()->text(), " Atelier Lind ");
    }

    void variantSixIsStoredAndAloneSelected()
    {
        FunnelDraft draft;
        LogoGeneratorPanel panel(draft);
        // Card positions count from zero, variants from one.
        panel.variantCards().at(5)->click();
        const Generator& g = draft.config().brand.logo.generator;
        // The sixth variant takes the body font of the brand, so the expected family is read from
        // the same draft instead of being written out.
        QCOMPARE(g.fontFamily, draft.config().brand.fonts.body.family);
        QCOMPARE(g.weight, 600);
        QCOMPARE(g.symbol, "circle");
        QCOMPARE(g.accent, "last");
        QCOMPARE(g.variant, 6);
        QCOMPARE(selection(panel), (QList<bool>{false, false, false, false, false, true}));
    }

    void editsKeepOrDropTheSelectedCard_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("selected");
        // Weight, spacing and capitals leave the card selected, while symbol and accent are part
        // of what identifies it. The stored variant number alone therefore doesn't decide the
        // selection: it stays 6 in each row.
        QTest::newRow("weight") << "weight" << true;
        QTest::newRow("spacing") << "spacing" << true;
        QTest::newRow("upper case") << "upper" << true;
        QTest::newRow("symbol") << "symbol" << false;
        QTest::newRow("accent") << "accent" << false;
    }
    void editsKeepOrDropTheSelectedCard()
    {
        QFETCH(QString, change);
        FunnelDraft draft;
        LogoGeneratorPanel panel(draft);
        panel.variantCards().at(5)->click();
        if (change == "weight") {
            panel.weightPicker()->setCurrentIndex(0);
            // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex,
            // so the test emits it by hand after moving the index.
            Q_EMIT panel.weightPicker()->activated(0);
            QCOMPARE(draft.config().brand.logo.generator.weight, 400);
        } else if (change == "spacing") {
            // Slider steps are thousandths of the font size: 120 is stored as 0.12. Unlike the
            // combo boxes, setValue reports the change itself.
            panel.spacingSlider()->setValue(120);
            QCOMPARE(draft.config().brand.logo.generator.letterSpacing, 0.12);
        } else if (change == "upper") {
            Panel::edit(draft, [](Generator& g) { g.uppercase = true; });
        } else if (change == "symbol") {
            panel.symbolPicker()->setCurrentIndex(2);
            Q_EMIT panel.symbolPicker()->activated(2);
            QCOMPARE(draft.config().brand.logo.generator.symbol, "square");
        } else {
            Panel::edit(draft, [](Generator& g) { g.accent = "dot"; });
        }
        QCOMPARE(draft.config().brand.logo.generator.variant, 6);
        QTEST(panel.variantCards().at(5)->isSelected(), "selected");
    }

    // Checks both directions of the conversion: -0.02 becomes step -20, and step 16 becomes 0.016.
    // The ends -0.06 and 0.3 meet the slider's limits of -60 and 300.
    void sliderCountsThousandths()
    {
        QCOMPARE(Panel::sliderValue(-0.06), Panel::kSpacingMin);
        QCOMPARE(Panel::sliderValue(0.3), Panel::kSpacingMax);
        QCOMPARE(Panel::sliderValue(-0.02), -20);
        QCOMPARE(Panel::letterSpacing(16), 0.016);
        FunnelDraft draft;
        LogoGeneratorPanel panel(draft);
        QCOMPARE(panel.spacingSlider()->minimum(), -60);
        QCOMPARE(panel.spacingSlider()->maximum(), 300);
        QCOMPARE(panel.spacingSlider()->value(), Panel::sliderValue(draft.config().brand.logo.generator.letterSpacing));
    }

    // A weight drops to the step it has reached: 499 is still Normal, 500 is Medium and 799 is
    // still Bold. 399 stays at Normal below the lowest step, and 900 stays at ExtraBold above the
    // highest.
    void weightBuckets_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QFont::Weight>("font");
        QTest::newRow("399") << 399 << QFont::Normal;
        QTest::newRow("499") << 499 << QFont::Normal;
        QTest::newRow("500") << 500 << QFont::Medium;
        QTest::newRow("650") << 650 << QFont::DemiBold;
        QTest::newRow("799") << 799 << QFont::Bold;
        QTest::newRow("800") << 800 << QFont::ExtraBold;
        QTest::newRow("900") << 900 << QFont::ExtraBold;
    }
    void weightBuckets()
    {
        QFETCH(int, weight);
        QTEST(LogoViewModel::weight(weight), "font");
        Generator g;
        g.weight = weight;
        // The same row is checked again through the view, so the font it really uses can't drift
        // from the mapping in LogoViewModel.
        LogoView view(30);
        view.setMark(g, colors("#1f3fbf", "#ffffff"), true);
        QTEST(QFont::Weight(view.textFont().weight()), "font");
    }

    void groundDecidesTextAndAccent_data()
    {
        QTest::addColumn<std::optional<bool>>("onLight");
        QTest::addColumn<QString>("ground");
        QTest::addColumn<QString>("text");
        // Without a choice the ground is the background from the colours, white in this test. A
        // choice of false gives #0a0a0a even though that background is white.
        QTest::newRow("brand ground") << std::optional<bool>() << "#ffffff" << "#141414";
        QTest::newRow("light") << std::optional<bool>(true) << "#ffffff" << "#141414";
        QTest::newRow("dark") << std::optional<bool>(false) << "#0a0a0a" << "#f2f3f4";
    }
    void groundDecidesTextAndAccent()
    {
        QFETCH(std::optional<bool>, onLight);
        QFETCH(QString, ground);
        const QString veryDark = "#111111";
        const auto d = LogoViewModel::drawing(Generator(), colors(veryDark, "#ffffff"), 30, onLight);
        QCOMPARE(d.ground, ground);
        QTEST(d.text, "text");
        // The accent must reach a contrast of 3 to the ground. #111111 does so on white and stays
        // as it is, but on #0a0a0a it is nearly invisible and has to be changed; the last
        // comparison checks both directions at once.
        QVERIFY(ColorMath::ratio(d.accent, ground) >= 3);
        QCOMPARE(d.accent, ColorMath::fix(veryDark, ground, 3));
        QCOMPARE(d.accent == veryDark, ground == "#ffffff");
    }

    void symbolGeometryScalesWithTheHeight_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Symbol>("shape");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("gap");
        // The font size is 0.72 of the height, 36 for a height of 50, and the other measures are
        // multiples of it. The circle is 37.8 wide with a radius of 18.9, exactly half, which
        // makes it round.
        const qreal f = 0.72 * 50;
        QTest::newRow("none") << "none" << Symbol::none << 0.0 << 0.0 << 0.0;
        // An unknown symbol takes no room here: size, radius and gap are zero, as for "none".
        QTest::newRow("unknown") << "star" << Symbol::none << 0.0 << 0.0 << 0.0;
        QTest::newRow("circle") << "circle" << Symbol::circle << 1.05 * f << 0.525 * f << 0.3 * f;
        QTest::newRow("square") << "square" << Symbol::square << 1.05 * f << 0.24 * f << 0.3 * f;
        QTest::newRow("monogram") << "monogram" << Symbol::monogram << 1.15 * f << 0.3 * f << 0.3 * f;
    }
    void symbolGeometryScalesWithTheHeight()
    {
        QFETCH(QString, symbol);
        Generator g;
        g.text = "anna berg";
        g.symbol = symbol;
        g.letterSpacing = 0.1;
        const auto d = LogoViewModel::drawing(g, colors("#1f3fbf", "#ffffff"), 50, std::nullopt);
        QCOMPARE(d.fontSize, 36.0);
        // Tracking is the spacing times the font size, 0.1 × 36.
        QCOMPARE(d.tracking, 3.6);
        QTEST(d.symbol, "shape");
        QTEST(d.symbolSize, "size");
        QTEST(d.symbolRadius, "radius");
        QTEST(d.gap, "gap");
        // Initials are filled only for the monogram; the other symbols leave them empty.
        QCOMPARE(d.initials, symbol == "monogram" ? QString("AB") : QString());
        QCOMPARE(d.parts, LogoMaker::split(g));
    }

    // The scale is room divided by width, held between 0.5 and 1. A width of 125 in 100 gives 0.8,
    // while 400 would give 0.25 and stops at 0.5.
    void shortWidthShrinksToHalf_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("fits") << 80.0 << 100.0 << 1.0;
        QTest::newRow("a little short") << 125.0 << 100.0 << 0.8;
        QTest::newRow("half") << 200.0 << 100.0 << 0.5;
        QTest::newRow("far too short") << 400.0 << 100.0 << 0.5;
    }
    void shortWidthShrinksToHalf()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, room);
        QTEST(LogoViewModel::shrink(width, room), "scale");
    }

    void narrowMarkStaysInsideItsRectangle()
    {
        Generator g;
        g.text = "Ein sehr langer Name für eine Wortmarke";
        g.symbol = "monogram";
        LogoView view(30);
        view.setMark(g, colors("#1f3fbf", "#ffffff"), false);
        view.resize(120, 30);
        QImage image(view.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared first; otherwise leftovers could
        // count as drawn in the scan of row 15, the middle of the 30 rows.
        image.fill(Qt::transparent);
        view.render(&image);
        int drawn = 0;
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, 15)) > 0;
        QVERIFY(drawn > 0);
        // The hint keeps asking for more than the 120 pixels given, so squeezing the view doesn't
        // shrink the size it requests.
        QVERIFY(view.sizeHint().width() > 120);
    }
};

// Registers the class with the test runner. The .moc include has to follow the class, because
// Q_OBJECT in a .cpp file needs its meta object code compiled in the same place.
NUBRIK_TEST(LogoGeneratorTests);
#include "LogoGeneratorTests.moc"
