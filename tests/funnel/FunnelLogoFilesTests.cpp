/*
 * Checks which logo files a config yields, in which order, and with which colours and texts.
 * annaSchmidt fills a config from a preset palette, FunnelWriter::logoFiles turns it into files
 * with a path and optional bytes, and two helpers pick those apart for comparison. Expected
 * content is partly literal markup and partly made by calling LogoMaker directly with the colours
 * the writer should have chosen. If the brand fonts are neither present nor can be registered,
 * initTestCase fails and Qt Test runs none of the tests.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "projects/FunnelPresets.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/LogoMaker.h"

#include <QTest>

namespace {
// An unknown paletteId matches no preset and leaves the brand at its defaults without an error.
// Id, mode and colours are copied together, as setting the id alone would leave the default
// colours in place.
FunnelConfig annaSchmidt(const QString& paletteId = "kalmora-dunkel")
{
    FunnelConfig config;
    config.project.name = "Anna Schmidt";
    for (const Palette& palette : FunnelPresets::palettes()) {
        if (palette.id == paletteId) {
            config.brand.paletteId = palette.id;
            config.brand.mode = palette.mode;
            config.brand.colors = palette.colors;
        }
    }
    return config;
}

QStringList paths(const QList<FunnelLogoFiles::File>& files)
{
    QStringList out;
    for (const auto& file : files)
        out.append(file.path);
    return out;
}

// Gives an empty string both for a path that is not in the list and for a file without bytes, such
// as an upload.
QString text(const QList<FunnelLogoFiles::File>& files, const QString& path)
{
    for (const auto& file : files)
        if (file.path == path)
            return QString::fromUtf8(file.bytes.value_or(QByteArray()));
    return {};
}
}

class FunnelLogoFilesTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(Brand::hasFonts() || Brand::registerFonts()); }

    void generatorMakesFiveFiles()
    {
        const FunnelConfig config = annaSchmidt();
        const auto files = FunnelWriter::logoFiles(config);
        QCOMPARE(paths(files), QStringList({"brand/logo.svg", "brand/logo-hell.svg", "brand/logo-dunkel.svg",
                                            "brand/favicon.svg", "brand/logo.png"}));
        // The list made from the config alone must match the made files in order as well as in
        // content.
        QCOMPARE(FunnelLogoFiles::paths(config), paths(files));
        QCOMPARE(text(files, "brand/favicon.svg"),
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
                 "  <rect width=\"64\" height=\"64\" rx=\"14\" fill=\"#c8ff3d\"/>\n"
                 "  <text x=\"32\" y=\"42\" text-anchor=\"middle\" font-family=\"'Inter Tight', system-ui, sans-serif\" "
                 "font-size=\"28\" font-weight=\"800\" fill=\"#0a0a0a\">AS</text>\n"
                 "</svg>\n");

        // The empty generator text takes the project's name.
        FunnelConfig::LogoGenerator settings = config.brand.logo.generator;
        settings.text = "Anna Schmidt";
        const QString fallback = "system-ui, sans-serif";
        // On this dark palette logo.svg takes light text (#f2f3f4), the primary as accent
        // (#c8ff3d) and #0a0a0a for what stands on the accent.
        QCOMPARE(text(files, "brand/logo.svg"), LogoMaker::svg(settings, "#f2f3f4", "#c8ff3d", "#0a0a0a", fallback));
        // Relies on the PNG being the last file in the list.
        QCOMPARE(files.last().bytes, LogoMaker::png(settings, "#f2f3f4", "#c8ff3d", "#0a0a0a"));
    }

    // The brand's own ground keeps its primary as accent; the other ground gets a corrected one.
    void correctsTheAccentOfTheOppositeGround_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<QString>("onAccent");
        // The light ground gets a darker accent, each channel at 60 percent: 200, 255, 61 become
        // 120, 153, 37, which is #789925.
        QTest::newRow("dark brand") << "kalmora-dunkel" << "#789925" << "#c8ff3d" << "#0a0a0a";
        // The other way round, the dark ground gets a lighter accent, 15 percent closer to white:
        // 31, 63, 191 become 65, 92, 201, which is #415cc9.
        QTest::newRow("light brand") << "papier-tinte" << "#1f3fbf" << "#415cc9" << "#ffffff";
    }
    void correctsTheAccentOfTheOppositeGround()
    {
        QFETCH(QString, palette);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QFETCH(QString, onAccent);
        const auto files = FunnelWriter::logoFiles(annaSchmidt(palette));
        const QString onLight = text(files, "brand/logo-hell.svg");
        // The first word keeps the text colour and the second takes the accent. The text colour
        // depends on the ground alone: #141414 on light and #f2f3f4 on dark for both palettes.
        QVERIFY(onLight.contains("fill=\"#141414\"><tspan>Anna </tspan><tspan fill=\"" + light + "\">Schmidt</tspan>"));
        const QString onDark = text(files, "brand/logo-dunkel.svg");
        QVERIFY(onDark.contains("fill=\"#f2f3f4\"><tspan>Anna </tspan><tspan fill=\"" + dark + "\">Schmidt</tspan>"));

        FunnelConfig monogram = annaSchmidt(palette);
        // The monogram puts the initials on a tile filled with the accent. In the dark-brand row
        // the tile has the corrected #789925 while the initials stay #0a0a0a.
        monogram.brand.logo.generator.symbol = "monogram";
        const QString tile = text(FunnelWriter::logoFiles(monogram), "brand/logo-hell.svg");
        QVERIFY(tile.contains("rx=\"12\" fill=\"" + light + "\"/>"));
        QVERIFY(tile.contains("font-weight=\"800\" fill=\"" + onAccent + "\">AS</text>"));
    }

    void typedTextWinsOverTheName()
    {
        FunnelConfig config = annaSchmidt();
        config.brand.logo.generator.text = "Studio Nord";
        const auto files = FunnelWriter::logoFiles(config);
        QVERIFY(text(files, "brand/logo.svg").contains("<title>Studio Nord</title>"));
        QVERIFY(text(files, "brand/favicon.svg").contains(">SN</text>"));
        // A space and a tab count as no text, so the name comes back.
        config.brand.logo.generator.text = " \t";
        QVERIFY(text(FunnelWriter::logoFiles(config), "brand/logo.svg").contains("<title>Anna Schmidt</title>"));
    }

    void otherModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("upload");
        QTest::addColumn<QStringList>("expected");
        // The target's extension is what follows the last dot, in lower case: x.PNG becomes
        // logo.png, and logo.final.Svg becomes logo.svg.
        QTest::newRow("upload") << "upload" << QVariant("/home/anna/Bilder/x.PNG")
                                << QStringList{"brand/logo.png", "brand/favicon.svg"};
        QTest::newRow("upload of a long extension") << "upload" << QVariant("logo.final.Svg")
                                                    << QStringList{"brand/logo.svg", "brand/favicon.svg"};
        QTest::newRow("upload without extension") << "upload" << QVariant("logo")
                                                  << QStringList{"brand/logo", "brand/favicon.svg"};
        // Without a file name there is not even a favicon, whether the name is unset or empty.
        QTest::newRow("upload without a file") << "upload" << QVariant() << QStringList{};
        QTest::newRow("upload of an empty name") << "upload" << QVariant("") << QStringList{};
        // The mode decides: a file name left over from an earlier choice is ignored.
        QTest::newRow("none") << "none" << QVariant("x.png") << QStringList{};
    }
    void otherModes()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, upload);
        QFETCH(QStringList, expected);
        FunnelConfig config = annaSchmidt("papier-tinte");
        config.brand.logo.mode = mode;
        // An invalid QVariant leaves uploadFile untouched, which keeps "never set" apart from the
        // row with an empty name.
        if (upload.isValid())
            config.brand.logo.uploadFile = upload.toString();
        // A font set by hand shows that the favicon takes the generator's family in upload mode
        // too.
        config.brand.logo.generator.fontFamily = "Sora";
        const auto files = FunnelWriter::logoFiles(config);
        QCOMPARE(paths(files), expected);
        QCOMPARE(FunnelLogoFiles::paths(config), expected);
        // The check of files[0] below needs at least one file.
        if (files.isEmpty())
            return;
        // The upload is copied by the writer; the favicon shows the project's initials.
        QVERIFY(!files[0].bytes);
        QCOMPARE(text(files, "brand/favicon.svg"),
                 LogoMaker::favicon("Sora", "AS", "#1f3fbf", "#ffffff", "system-ui, sans-serif"));
    }
};

NUBRIK_TEST(FunnelLogoFilesTests);
#include "FunnelLogoFilesTests.moc"
