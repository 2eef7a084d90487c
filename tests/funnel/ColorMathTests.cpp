/*
 * Pins down the colour arithmetic behind the funnel palettes: reading hex texts, contrast ratios,
 * ink choice, blending and correcting. The tables go from the simple functions to the ones whose
 * results depend on them, and the last two tests run check() on whole colour sets. Ratios are
 * rounded to four decimals before they are compared, so small floating-point differences do not
 * matter. Unreadable input has a fixed result at each stage, and a good part of the rows is there
 * to hold it.
 */
#include "TestRegistry.h"
#include "funnel/model/ColorMath.h"
#include "projects/FunnelPresets.h"

#include <QTest>

class ColorMathTests : public QObject {
    Q_OBJECT
private slots:
    void readsColourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::newRow("short upper case") << "#FFF" << true << 1.0 << 1.0 << 1.0;
        QTest::newRow("short without hash") << "FFF" << true << 1.0 << 1.0 << 1.0;
        QTest::newRow("blanks and tabs around") << " \t#ffffff " << true << 1.0 << 1.0 << 1.0;
        // "f0a" stands for ff, 00, aa, and aa is 170.
        QTest::newRow("short form doubles each digit") << "f0a" << true << 1.0 << 0.0 << 170 / 255.0;
        QTest::newRow("six digits") << "#c8ff3d" << true << 200 / 255.0 << 1.0 << 61 / 255.0;
        QTest::newRow("four digits") << "#ffff" << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("not hexadecimal") << "gg0000" << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("empty") << "" << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("two hashes") << "##fff" << false << 0.0 << 0.0 << 0.0;
        // Blanks and tabs are cut off at the ends, a line break is not.
        QTest::newRow("line break is not trimmed") << "#ffffff\n" << false << 0.0 << 0.0 << 0.0;
        // A number parser may accept "+f", so a sign has to be refused separately.
        QTest::newRow("sign inside") << "#+fffff" << false << 0.0 << 0.0 << 0.0;
    }
    void readsColourTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        const auto components = ColorMath::rgb(text);
        QCOMPARE(components.has_value(), readable);
        if (readable)
            QCOMPARE(*components, (ColorMath::Rgb{red, green, blue}));
        else
            QCOMPARE(ColorMath::luminance(text), 0.0);
    }

    void contrastRatio_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("expected");
        // The highest ratio there is: (1 + 0.05) / (0 + 0.05) = 21.
        QTest::newRow("black on white") << "#000000" << "#ffffff" << 21.0;
        QTest::newRow("order does not matter") << "#ffffff" << "#000000" << 21.0;
        QTest::newRow("white with itself, written two ways") << "#fff" << " FFF " << 1.0;
        QTest::newRow("unreadable counts as black") << "zzz" << "#ffffff" << 21.0;
        QTest::newRow("mid grey on white") << "#777777" << "#ffffff" << 4.4781;
    }
    void contrastRatio()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, expected);
        // Compares ten-thousandths as whole numbers, so 4.4781 becomes 44781.
        QCOMPARE(qRound(ColorMath::ratio(a, b) * 10000), qRound(expected * 10000));
    }

    void readableTextColour_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lime") << "#c8ff3d" << "#0a0a0a";
        // #0a0a0a reaches about 5.01 here, white about 3.95.
        QTest::newRow("mid grey, dark wins") << "#808080" << "#0a0a0a";
        // Close to the turning point: white reaches about 4.48, #0a0a0a about 4.42.
        QTest::newRow("darker grey, white wins") << "#777777" << "#ffffff";
        QTest::newRow("unreadable is black") << "zzz" << "#ffffff";
        QTest::newRow("white") << "#FFF" << "#0a0a0a";
    }
    void readableTextColour()
    {
        QFETCH(QString, background);
        QFETCH(QString, expected);
        QCOMPARE(ColorMath::onColor(background), expected);
    }

    void blends_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("expected");
        // 255 * 0.5 = 127.5, which becomes 128, or 80 in hex.
        QTest::newRow("half rounds up") << "#ffffff" << "#000000" << 0.5 << "#808080";
        QTest::newRow("none normalises the first") << " #ABC" << "#000000" << 0.0 << "#aabbcc";
        QTest::newRow("all of the second") << "#aabbcc" << "F0A" << 1.0 << "#ff00aa";
        QTest::newRow("beyond one clamps") << "#808080" << "#ffffff" << 2.0 << "#ffffff";
        // The channels are clamped, not the fraction: 128 - (0 - 128) = 256 is cut to 255. A
        // fraction clamped to 0 would give #808080 back.
        QTest::newRow("below zero clamps") << "#808080" << "#000000" << -1.0 << "#ffffff";
        QTest::newRow("first unreadable stays") << "zz" << "#000000" << 0.5 << "zz";
        // The first colour comes back untouched, not as #ffffff; only a blend that works is
        // normalised.
        QTest::newRow("second unreadable keeps the first as given") << "#FFF" << "" << 0.5 << "#FFF";
    }
    void blends()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, fraction);
        QFETCH(QString, expected);
        QCOMPARE(ColorMath::mix(a, b, fraction), expected);
    }

    void corrects_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("background");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("expected");
        // Equals a blend with 40 percent black: 200, 255 and 61 become 120, 153 and 37.
        QTest::newRow("darkens on white") << "#c8ff3d" << "#ffffff" << 3.0 << "#789925";
        // Equals a blend with 15 percent white: 31, 63 and 191 become 65, 92 and 201.
        QTest::newRow("lightens on near black") << "#1f3fbf" << "#0a0a0a" << 3.0 << "#415cc9";
        // No colour reaches 21 on this grey, so the result can miss the target; callers cannot
        // take it as met.
        QTest::newRow("out of reach gives the end colour") << "#808080" << "#808080" << 21.0 << "#ffffff";
        QTest::newRow("light background out of reach") << "#ffffff" << "#ffffff" << 21.0 << "#000000";
        // White reaches about 4.29 on this ground and black about 4.89, so 4.5 can only be met by
        // darkening.
        QTest::newRow("mid-tone ground goes the way that reaches") << "#888888" << "#7a7a7a" << 4.5 << "#070707";
        // A colour that already passes keeps even its blanks and its short form.
        QTest::newRow("passing comes back as given") << " #FFF " << "#000000" << 4.5 << " #FFF ";
    }
    void corrects()
    {
        QFETCH(QString, color);
        QFETCH(QString, background);
        QFETCH(double, target);
        QFETCH(QString, expected);
        QCOMPARE(ColorMath::fix(color, background, target), expected);
    }

    void everyPalettePasses()
    {
        for (const Palette& palette : FunnelPresets::palettes())
            QVERIFY2(ColorMath::check(palette.colors).isEmpty(), qPrintable(palette.id));
        const auto& dark = FunnelPresets::palettes().first().colors;
        const auto rounded = [](double ratio) { return qRound(ratio * 10000); };
        // Ratios in ten-thousandths: 178202 is 17.8202. Changing a colour of the first palette
        // means changing these numbers.
        QCOMPARE(rounded(ColorMath::ratio(dark.text, dark.background)), 178202);
        QCOMPARE(rounded(ColorMath::ratio(dark.muted, dark.background)), 120280);
        QCOMPARE(rounded(ColorMath::ratio(dark.onPrimary, dark.primary)), 168070);
        QCOMPARE(rounded(ColorMath::ratio(dark.primary, dark.background)), 168070);
    }

    void failingChecksSuggestPassingColours()
    {
        FunnelConfig::Colors grey{"#808080", "#777777", "#ff0000", "#7a7a7a", "#7a7a7a", "#888888", "#7f7f7f"};
        const QList<ColorMath::Issue> issues = ColorMath::check(grey);
        QStringList ids;
        for (const auto& issue : issues)
            ids.append(issue.id);
        // Also guards the indexes below: a failed comparison ends the test before issues[3] is
        // read.
        QCOMPARE(ids, QStringList({"text", "muted", "button", "primary"}));
        QCOMPARE(issues[0].text, "Text auf Hintergrund");
        QCOMPARE(issues[1].text, "Zweite Zeilen (Platin) auf Hintergrund");
        QCOMPARE(issues[2].text, "Knopf-Beschriftung auf Primärfarbe");
        QCOMPARE(issues[3].text, "Primärfarbe auf Hintergrund (Knöpfe, Links)");
        QCOMPARE(issues[0].ratio, ColorMath::ratio(grey.text, grey.background));
        // The three text pairs need 4.5, the primary colour on the background needs 3.
        QCOMPARE((QList<double>{issues[0].need, issues[1].need, issues[2].need, issues[3].need}),
                 (QList<double>{4.5, 4.5, 4.5, 3}));
        // The button text gets one of the two ink colours, never a blend.
        QCOMPARE(issues[2].suggestion, ColorMath::onColor(grey.primary));
        QVERIFY(ColorMath::ratio(*issues[2].suggestion, grey.primary) >= 4.5);
        // These three are measured against the background; the button text above is measured
        // against the primary colour.
        for (const auto& issue : {issues[0], issues[1], issues[3]})
            QVERIFY2(ColorMath::ratio(*issue.suggestion, grey.background) >= issue.need, qPrintable(issue.id));

        // Only the failing ones are listed; accent and surface are not checked.
        grey.text = "#000000";
        grey.accent = grey.surface = "#7a7a7a";
        QCOMPARE(ColorMath::check(grey).first().id, "muted");
        // Black text passes on this background, so one of the four issues is gone.
        QCOMPARE(ColorMath::check(grey).size(), 3);
    }
};

NUBRIK_TEST(ColorMathTests);
#include "ColorMathTests.moc"
