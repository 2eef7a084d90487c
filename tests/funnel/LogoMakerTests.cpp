/*
 * Pins down what LogoMaker produces from a LogoGenerator: the split text, initials, font, measured
 * width, SVG, the six variants and the PNG. The SVG tests compare exact text or parse it back,
 * while the PNG tests decode the bytes and look at single pixels. Widths depend on the fonts of
 * the machine, so expected values are built from LogoMaker's own measurements plus fixed offsets.
 * The shipped fonts must therefore be registered before the first test runs.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "funnel/model/LogoMaker.h"

#include <QFontDatabase>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <QtConcurrent>

namespace {
// Only text, accent and symbol are set; the rest keeps the defaults of the type. The exact SVG
// below relies on those: Inter Tight, weight 800, spacing -0.02.
FunnelConfig::LogoGenerator mark(const QString& text, const QString& accent = "none", const QString& symbol = "none")
{
    FunnelConfig::LogoGenerator settings;
    settings.text = text;
    settings.accent = accent;
    settings.symbol = symbol;
    return settings;
}

// The three colours go, in order, to the plain text, to the symbol and accented part, and to the
// initials inside a monogram. They differ, so a swapped argument shows up in the output.
QString svgOf(const FunnelConfig::LogoGenerator& settings)
{
    return LogoMaker::svg(settings, "#f2f3f4", "#c8ff3d", "#0a0a0a", "system-ui, sans-serif");
}

// Returns the first captured group, or -1 without a match. The expected numbers are zero or more,
// so a missing attribute can't pass as a value.
int svgNumber(const QString& svg, const QString& pattern)
{
    const auto match = QRegularExpression(pattern).match(svg);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Every element of the document with its attributes; fails the test on a parse error.
QList<QPair<QString, QXmlStreamAttributes>> elements(const QString& svg)
{
    QList<QPair<QString, QXmlStreamAttributes>> out;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            out.append({reader.name().toString(), reader.attributes()});
    if (reader.hasError())
        qWarning("%s", qPrintable(reader.errorString()));
    // A partial result is thrown away after a parse error. The empty list then fails the
    // comparison of element names, which stands before the first access by index.
    return reader.hasError() ? QList<QPair<QString, QXmlStreamAttributes>>{} : out;
}
}

Q_DECLARE_METATYPE(FunnelConfig::LogoGenerator)

class LogoMakerTests : public QObject {
    Q_OBJECT
private slots:
    // Inter Tight has to be in the font database before a width is measured. Fonts that are
    // already there are not registered again.
    void initTestCase() { QVERIFY(Brand::hasFonts() || Brand::registerFonts()); }

    void splitsIntoParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("uppercase");
        QTest::addColumn<QStringList>("parts");
        // The parts are the text before the accent, the accented piece and the text after it. The
        // blank stays with the first part, so joining the parts gives back the full text.
        QTest::newRow("second word") << "Anna Schmidt" << "secondWord" << false << QStringList{"Anna ", "Schmidt", ""};
        // With one word there is no second to colour, so its last character takes the accent.
        QTest::newRow("second word of one word") << "Studio" << "secondWord" << false << QStringList{"Studi", "o", ""};
        // Capitals are applied to the whole text, also to the part outside the accent.
        QTest::newRow("first, upper-cased") << "anna" << "first" << true << QStringList{"", "A", "NNA"};
        // The letter e and its combining accent are two code units but one visible character. The
        // flag further down takes four. A cut by code unit would tear such characters apart.
        QTest::newRow("last is a whole character") << "Cafe\u0301" << "last" << false
                                                   << QStringList{"Caf", "e\u0301", ""};
        QTest::newRow("first is a whole character") << "🇩🇪 Laden" << "first" << false
                                                    << QStringList{"", "🇩🇪", " Laden"};
        // The dot isn't in the text: it is added as the accented part, so the drawn text is longer
        // than the typed one.
        QTest::newRow("dot is added") << "Anna" << "dot" << false << QStringList{"Anna", ".", ""};
        QTest::newRow("none") << "Anna Schmidt" << "none" << false << QStringList{"Anna Schmidt", "", ""};
        QTest::newRow("unknown accent") << "Anna" << "wild" << false << QStringList{"Anna", "", ""};
        QTest::newRow("empty text") << "" << "last" << false << QStringList{"", "", ""};
        // Capitals can lengthen the text: the six letters of "straße" become seven.
        QTest::newRow("upper case by Unicode") << "straße" << "none" << true << QStringList{"STRASSE", "", ""};
    }
    void splitsIntoParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, accent);
        QFETCH(bool, uppercase);
        QFETCH(QStringList, parts);
        FunnelConfig::LogoGenerator settings = mark(text, accent);
        settings.uppercase = uppercase;
        QCOMPARE(LogoMaker::split(settings), (LogoMaker::Parts{parts[0], parts[1], parts[2]}));
    }

    // Blanks, tabs and hyphens separate the pieces. Two pieces give their first letters, a single
    // piece gives its first two, and "x" has only one to give.
    void makesInitials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Anna Schmidt" << "AS";
        QTest::newRow("hyphen") << "Jean-Luc" << "JL";
        QTest::newRow("one word") << "Studio" << "ST";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks and tabs around one word") << "  studio\t" << "ST";
        // "--" lies between separators and leaves only empty pieces. They are dropped, so B still
        // counts as the second initial.
        QTest::newRow("empty pieces dropped") << "a -- b" << "AB";
        QTest::newRow("accented letters") << "éva örs" << "ÉÖ";
        QTest::newRow("one letter") << "x" << "X";
    }
    void makesInitials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LogoMaker::initials(text), expected);
    }

    // The apostrophe stays, which is enough because the SVG puts its attributes in double quotes.
    // Text that already looks escaped is escaped again, so a value must pass through xml() exactly
    // once.
    void escapesForXml()
    {
        QCOMPARE(LogoMaker::xml("a&<>\"'"), "a&amp;&lt;&gt;&quot;'");
        QCOMPARE(LogoMaker::xml("&amp;"), "&amp;amp;");
    }

    void choosesFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("expectedFamily");
        QTest::addColumn<int>("expectedWeight");
        // The fallback families differ between machines, so they are asked for at run time.
        const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        // A shipped family is mapped to coarser steps: 800 is drawn as 700, 650 as 600 and 599 as
        // 400. A missing family falls back to a system font, where 500 and 800 remain steps of
        // their own; 900 comes down to 800 and 300 goes up to 400.
        QTest::newRow("shipped, heavy drawn bold") << "Inter Tight" << 800 << "Inter Tight" << 700;
        QTest::newRow("shipped, semibold") << "Inter Tight" << 650 << "Inter Tight" << 600;
        QTest::newRow("shipped, medium drawn regular") << "Inter Tight" << 599 << "Inter Tight" << 400;
        QTest::newRow("missing, heavy") << "Gibt Es Nicht" << 900 << system << 800;
        QTest::newRow("missing, bold") << "Gibt Es Nicht" << 700 << system << 700;
        QTest::newRow("missing, medium") << "Gibt Es Nicht" << 500 << system << 500;
        QTest::newRow("missing, light") << "Gibt Es Nicht" << 300 << system << 400;
        QTest::newRow("missing monospace") << "JetBrains Mono" << 600 << fixed << 600;
    }
    void choosesFont()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(QString, expectedFamily);
        QFETCH(int, expectedWeight);
        // The row expects the fixed-width system font in place of a missing family, which can't be
        // tested where the family is present.
        if (family == "JetBrains Mono" && QFontDatabase::families().contains(family))
            QSKIP("JetBrains Mono is installed here");
        const QFont font = LogoMaker::font(family, weight, 40);
        QCOMPARE(font.family(), expectedFamily);
        QCOMPARE(int(font.weight()), expectedWeight);
        QCOMPARE(font.pixelSize(), 40);
    }

    // The total width is the start of the text plus the text plus 8. With a symbol the text starts
    // at 62, giving 62 + 8 = 70; without one it starts at 0.
    void widthFollowsSymbol_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("extra");
        QTest::newRow("none") << "none" << 0 << 8;
        QTest::newRow("circle") << "circle" << 62 << 70;
        QTest::newRow("square") << "square" << 62 << 70;
        QTest::newRow("monogram") << "monogram" << 62 << 70;
        // Only "none" puts the text at 0. An unknown name keeps the room for a symbol although
        // nothing is drawn in it.
        QTest::newRow("unknown draws none but moves the text") << "stern" << 62 << 70;
    }
    void widthFollowsSymbol()
    {
        QFETCH(QString, symbol);
        QFETCH(int, x);
        QFETCH(int, extra);
        const auto settings = mark("Anna Schmidt", "secondWord", symbol);
        const QString svg = svgOf(settings);
        const int textWidth = LogoMaker::textWidth(settings, 40);
        // Guards the sums below: if measuring failed and gave almost nothing, they could still
        // agree with each other.
        QVERIFY(textWidth > 100);
        QCOMPARE(svgNumber(svg, R"re(<svg [^>]*width="(\d+)")re"), textWidth + extra);
        QCOMPARE(svgNumber(svg, R"re(viewBox="0 0 (\d+) 64")re"), textWidth + extra);
        QCOMPARE(svgNumber(svg, R"re(<text x="(\d+)" y="46")re"), x);
        // Five lines, each ending in a line break, split into six pieces, the last one empty.
        QCOMPARE(svg.split('\n').size(), 6);
    }

    void writesFiveLines()
    {
        FunnelConfig::LogoGenerator settings = mark("Anna Schmidt", "secondWord", "circle");
        // The width comes from font measurement, so it is inserted into the expected text; the
        // other numbers are fixed.
        const QString w = QString::number(LogoMaker::width(settings));
        // The third part of the split is empty here and produces no tspan. xml:space="preserve"
        // protects the blank at the end of "Anna ", which sits at the edge of its tspan.
        const QString expected =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"64\" viewBox=\"0 0 " + w
            + " 64\" role=\"img\" aria-label=\"Anna Schmidt\">\n"
              "  <title>Anna Schmidt</title>\n"
              "  <circle cx=\"24\" cy=\"32\" r=\"20\" fill=\"#c8ff3d\"/>\n"
              "  <text x=\"62\" y=\"46\" xml:space=\"preserve\" font-family=\"'Inter Tight', system-ui, sans-serif\" "
              "font-size=\"40\" font-weight=\"800\" letter-spacing=\"-0.020em\" fill=\"#f2f3f4\">"
              "<tspan>Anna </tspan><tspan fill=\"#c8ff3d\">Schmidt</tspan></text>\n"
              "</svg>\n";
        QCOMPARE(svgOf(settings), expected);

        settings.symbol = "square";
        // Piece 2 is the symbol's line. The square spans 4 to 44 across, just like the circle with
        // centre 24 and radius 20, so both leave the same distance to the text at 62.
        QCOMPARE(svgOf(settings).split('\n')[2], "  <rect x=\"4\" y=\"12\" width=\"40\" height=\"40\" rx=\"9\" fill=\"#c8ff3d\"/>");
        settings.symbol = "monogram";
        QCOMPARE(svgOf(settings).split('\n')[2],
                 "  <rect x=\"2\" y=\"10\" width=\"44\" height=\"44\" rx=\"12\" fill=\"#c8ff3d\"/><text x=\"24\" y=\"40\" "
                 "text-anchor=\"middle\" font-family=\"'Inter Tight', system-ui, sans-serif\" font-size=\"20\" "
                 "font-weight=\"800\" fill=\"#0a0a0a\">AS</text>");
        settings.symbol = "stern";
        // An unknown symbol leaves only the indentation, so the number of lines stays the same.
        QCOMPARE(svgOf(settings).split('\n')[2], "  ");
    }

    void formatsSpacingWithPoint_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "letter-spacing=\"0.000em\"";
        QTest::newRow("negative") << -0.02 << "letter-spacing=\"-0.020em\"";
        QTest::newRow("wide") << 0.16 << "letter-spacing=\"0.160em\"";
    }
    void formatsSpacingWithPoint()
    {
        QFETCH(double, spacing);
        QFETCH(QString, expected);
        // Keeps the default locale so it can be put back. German writes a decimal comma, which
        // would make the spacing invalid in SVG, so the point must appear even under that default.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FunnelConfig::LogoGenerator settings = mark("Anna");
        settings.letterSpacing = spacing;
        const QString svg = svgOf(settings);
        // Restored before the check, because QVERIFY2 leaves the function on failure and the
        // German default would then reach the following tests.
        QLocale::setDefault(before);
        QVERIFY2(svg.contains(expected), qPrintable(svg));
    }

    void upperCaseChangesDrawnTextOnly()
    {
        FunnelConfig::LogoGenerator settings = mark("anna schmidt", "first");
        // Measured before capitals are switched on; the same settings must come out wider
        // afterwards, which shows that the width is taken from the drawn text and not from the
        // typed one.
        const int lower = LogoMaker::textWidth(settings, 40);
        settings.uppercase = true;
        const QString svg = svgOf(settings);
        QVERIFY(LogoMaker::textWidth(settings, 40) > lower);
        QVERIFY(svg.contains("<title>anna schmidt</title>"));
        QVERIFY(svg.contains("aria-label=\"anna schmidt\""));
        QVERIFY(svg.contains("<tspan fill=\"#c8ff3d\">A</tspan><tspan>NNA SCHMIDT</tspan>"));
    }

    void measuresAddedDotAndSpacing()
    {
        FunnelConfig::LogoGenerator settings = mark("Anna");
        settings.letterSpacing = 0;
        const int plain = LogoMaker::textWidth(settings, 40);
        settings.accent = "dot";
        // The added dot has to be counted in the width, or the drawing would run past the measured
        // text.
        QVERIFY(LogoMaker::textWidth(settings, 40) > plain);
        QVERIFY(svgOf(settings).contains("<tspan>Anna</tspan><tspan fill=\"#c8ff3d\">.</tspan>"));
        settings.accent = "none";
        settings.letterSpacing = 0.5;
        // Three gaps between four characters, 0.5 × 40 each; the sum is rounded up once.
        QCOMPARE(LogoMaker::textWidth(settings, 40), plain + 60);
        // One character has no neighbour and therefore no gap, so even a spacing of 0.5 adds
        // nothing.
        settings.text = "A";
        settings.letterSpacing = 0;
        const int one = LogoMaker::textWidth(settings, 40);
        settings.letterSpacing = 0.5;
        QCOMPARE(LogoMaker::textWidth(settings, 40), one);
    }

    // Text, family, initials and colours from foreign pages or hand-edited files stay inside
    // their elements and attributes; title and label keep the text as typed.
    void escapesEveryValue()
    {
        // The text puts special characters in each place it reaches. Its two pieces start with A
        // and <, giving the initials "A<", and the accent on the last character falls on >.
        FunnelConfig::LogoGenerator settings = mark("A&B <\"x\">", "last", "monogram");
        settings.fontFamily = "Fo\"nt<";
        // The quote would close the attribute, and the rest would become an attribute of its own.
        // The loop below looks for names starting with "on" for that reason.
        const QString evil = "#fff\" onload=\"x";
        const QString svg = LogoMaker::svg(settings, evil, "<b>", "&", "serif\" onclick=\"y");
        const auto parsed = elements(svg);
        QStringList names;
        for (const auto& [name, attributes] : parsed) {
            names.append(name);
            for (const auto& attribute : attributes)
                QVERIFY2(!attribute.name().startsWith(QLatin1String("on")), qPrintable(svg));
        }
        // Order matters for the indexes below: 2 is the monogram's tile, 3 its initials and 4 the
        // main text. An extra element from an unescaped value would change the list.
        QCOMPARE(names, QStringList({"svg", "title", "rect", "text", "text", "tspan", "tspan"}));
        QCOMPARE(parsed[0].second.value("aria-label").toString(), settings.text);
        // The parser undoes the escaping, so the attributes must equal the raw values passed in.
        QCOMPARE(parsed[2].second.value("fill").toString(), "<b>");
        QCOMPARE(parsed[3].second.value("fill").toString(), "&");
        // The family is set in single quotes and the fallback list is appended after a comma, both
        // escaped as one attribute value.
        QCOMPARE(parsed[3].second.value("font-family").toString(), "'Fo\"nt<', serif\" onclick=\"y");
        QCOMPARE(parsed[4].second.value("fill").toString(), evil);
        QVERIFY(svg.contains("<title>A&amp;B &lt;&quot;x&quot;&gt;</title>"));
        QVERIFY(svg.contains(">A&lt;</text>"));
        QVERIFY(svg.contains("<tspan>A&amp;B &lt;&quot;x&quot;</tspan><tspan fill=\"&lt;b&gt;\">&gt;</tspan>"));

        // Single quotes in the fallback list come through unchanged, so quoted family names remain
        // usable there.
        const QString plain = LogoMaker::svg(mark("Anna"), "#ffffff", "#000000", "#000000", "Georgia, 'Times', serif");
        QVERIFY(plain.contains("font-family=\"'Inter Tight', Georgia, 'Times', serif\""));
    }

    void offersSixVariants()
    {
        // A blank name is replaced by "Dein Name". Five variants use the first family and only the
        // sixth uses the second.
        const auto variants = LogoMaker::variants("  ", "Sora", "Manrope");
        QCOMPARE(variants.size(), 6);
        // The fields are positional: text, family, weight, spacing, capitals, accent, symbol and
        // variant number. The number is the position plus one, which the cards of the panel rely
        // on.
        const QList<FunnelConfig::LogoGenerator> expected{
            {"Dein Name", "Sora", 800, -0.02, false, "secondWord", "none", 1},
            {"Dein Name", "Sora", 700, 0.16, true, "first", "none", 2},
            {"Dein Name", "Sora", 700, -0.01, false, "none", "monogram", 3},
            {"Dein Name", "Sora", 800, -0.03, false, "dot", "none", 4},
            {"Dein Name", "Sora", 600, 0.12, true, "none", "square", 5},
            {"Dein Name", "Manrope", 600, 0, false, "last", "circle", 6},
        };
        QCOMPARE(variants, expected);
        // Blanks and tabs around the name are trimmed before it is used.
        QCOMPARE(LogoMaker::variants("\tAnna Schmidt ", "Sora", "Manrope").first().text, "Anna Schmidt");
    }

    void rendersPng_data()
    {
        QTest::addColumn<FunnelConfig::LogoGenerator>("settings");
        // Each variant becomes a row named by its number. The second family reaches only variant
        // 6, which must also render where that font is missing and a fallback is drawn.
        for (const auto& settings : LogoMaker::variants("Anna Schmidt", "Inter Tight", "JetBrains Mono"))
            QTest::newRow(qPrintable(QStringLiteral("variant %1").arg(settings.variant))) << settings;
        QTest::newRow("unknown symbol") << mark("Anna", "none", "stern");
    }
    void rendersPng()
    {
        QFETCH(FunnelConfig::LogoGenerator, settings);
        const auto bytes = LogoMaker::png(settings, "#f2f3f4", "#c8ff3d", "#0a0a0a");
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith("\x89PNG\r\n\x1a\n"));
        // In a PNG, 8 bytes of signature, 8 of chunk length and type and 8 of width and height
        // come before this byte, hence offset 24.
        QCOMPARE(int(bytes->at(24)), 8);  // bits per sample
        QCOMPARE(int(bytes->at(25)), 6);  // colour type: RGB with alpha
        const QImage image = QImage::fromData(*bytes, "PNG");
        QCOMPARE(image.width(), 512);
        // The logo is 64 units high and scaled to 512 pixels across, with the height rounded up. A
        // width of 300 gives 64 × 512 / 300 = 109.2, so 110 rows. The inner maximum keeps a width
        // of zero from dividing.
        const int height = std::max(1, int(std::ceil(64 * 512.0 / std::max(LogoMaker::width(settings), 1))));
        QCOMPARE(image.height(), height);
        // The corner lies outside the drawing and must stay transparent, so no ground is painted.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        bool painted = false;
        // Searches for a fully opaque pixel, since smoothed edges alone would give only partial
        // alpha. Both loops stop at the first hit.
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) == 255;
        QVERIFY(painted);
        // Rendering the same settings twice must give identical bytes.
        QCOMPARE(LogoMaker::png(settings, "#f2f3f4", "#c8ff3d", "#0a0a0a"), bytes);
    }

    void drawsUnreadableColourWhite()
    {
        // The square is used because its middle is a plain area of the accent colour, away from
        // smoothed edges.
        const auto settings = mark("Anna", "none", "square");
        const QImage image = QImage::fromData(*LogoMaker::png(settings, "#000000", "zzz", "#000000"), "PNG");
        const double scale = 512.0 / LogoMaker::width(settings);
        // The middle of the tile, (24, 32) in logo units.
        QCOMPARE(image.pixel(int(24 * scale), int(32 * scale)), qRgba(255, 255, 255, 255));
        // Six hex digits without the leading # are still read as a colour; only text that can't be
        // read turns white.
        const QImage lime = QImage::fromData(*LogoMaker::png(settings, "#000000", "C8FF3D", "#000000"), "PNG");
        QCOMPARE(lime.pixel(int(24 * scale), int(32 * scale)), qRgba(0xc8, 0xff, 0x3d, 255));
    }

    // The project writer renders on a worker thread.
    void rendersTheSameOffTheMainThread()
    {
        // Index 2 is the monogram variant, so the worker thread draws a tile, initials and text in
        // one go.
        const auto settings = LogoMaker::variants("Anna Schmidt", "Inter Tight", "Inter Tight")[2];
        const auto here = LogoMaker::png(settings, "#141414", "#1f3fbf", "#ffffff");
        // The settings are captured by value, so the worker has its own copy. result() waits until
        // the image is done.
        const auto there = QtConcurrent::run([settings] {
            return LogoMaker::png(settings, "#141414", "#1f3fbf", "#ffffff");
        }).result();
        QCOMPARE(there, here);
    }
};

NUBRIK_TEST(LogoMakerTests);
#include "LogoMakerTests.moc"
