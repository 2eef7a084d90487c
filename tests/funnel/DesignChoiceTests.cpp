/*
 * Checks the design decisions drawn from a funnel's palette and depth map, without any window: art
 * direction and font families, design base, and the prompts of the style kinds. Most of it is
 * plain look-up by exact key. The design bases also depend on folders in the home and on stored
 * paths, so each test starts with a fresh home. The search for tools is passed in as a function,
 * so the tests decide whether node exists.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "funnel/assist/ArtDirection.h"
#include "projects/DesignBase.h"
#include "projects/StyleKind.h"
#include "projects/FunnelConfig.h"

#include <QTest>

namespace {
// The families expected for the automatic palette while no direction is chosen. Lists are compared
// in order, so the sequence counts too.
const QStringList kDefaultFamilies{"Newsreader", "Bricolage Grotesque", "Young Serif", "Barlow Condensed", "Instrument Sans",
                                   "Karla"};

// Takes the depth as an optional because a funnel without a map and one with an empty map are
// separate cases in the tables.
FunnelConfig withDepth(const QString& palette, const std::optional<QMap<QString, QString>>& depth)
{
    FunnelConfig c;
    c.brand.paletteId = palette;
    c.depth = depth;
    return c;
}

std::optional<QString> found(const QString&)
{
    return QStringLiteral("/usr/bin/node");
}

std::optional<QString> missing(const QString&)
{
    return std::nullopt;
}

// Gives the optional itself and not the bare map, because a value streamed into a row must have
// exactly the type of its column.
std::optional<QMap<QString, QString>> entry(const QString& key, const QString& value)
{
    return QMap<QString, QString>{{key, value}};
}

void setPath(const char* key, const QString& value)
{
    Defaults::shared().set({key, Defaults::Type::String, QVariant()}, value);
}
}

using Depth = std::optional<QMap<QString, QString>>;
// As with other types that contain a comma, the macro can take this one only through its alias.
Q_DECLARE_METATYPE(Depth)
Q_DECLARE_METATYPE(DesignBase)

class DesignChoiceTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void artDirection_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<Depth>("depth");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("families");
        // The fonts of an untouched config, heading first and body second.
        const QStringList pair{"Inter Tight", "JetBrains Mono"};
        QTest::newRow("auto, kino") << "auto" << entry("richtung", "kino") << "Kino"
                                    << QStringList({"Big Shoulders Display", "Instrument Sans"});
        // The key has to match exactly: "kino " with its blank is no direction, and the default
        // families apply.
        QTest::newRow("auto, trailing blank") << "auto" << entry("richtung", "kino ") << QString() << kDefaultFamilies;
        QTest::newRow("auto, no choice") << "auto" << Depth(QMap<QString, QString>()) << QString() << kDefaultFamilies;
        QTest::newRow("auto, no depth") << "auto" << Depth() << QString() << kDefaultFamilies;
        // A fixed palette ignores the stored direction and uses the brand's own two fonts.
        QTest::newRow("fixed palette") << "salbei" << entry("richtung", "kino") << QString() << pair;
        // "Auto" is not "auto", so it is treated as a fixed palette, even with a direction stored.
        QTest::newRow("Auto in capitals") << "Auto" << entry("richtung", "redaktion") << QString() << pair;
    }
    void artDirection()
    {
        QFETCH(QString, palette);
        QFETCH(Depth, depth);
        QFETCH(QString, direction);
        QFETCH(QStringList, families);
        const FunnelConfig c = withDepth(palette, depth);
        const auto chosen = ArtDirection::of(c);
        // Having no direction becomes an empty name, which is what QString() in the table stands
        // for.
        QCOMPARE(chosen ? chosen->name : QString(), direction);
        QCOMPARE(ArtDirection::families(c), families);
    }

    // The list keeps one place for the heading and one for the body, even if both are equal or one
    // is empty, so a position keeps its meaning.
    void familiesKeepDuplicates()
    {
        FunnelConfig c = withDepth("custom", std::nullopt);
        c.brand.fonts.body.family = c.brand.fonts.heading.family;
        QCOMPARE(ArtDirection::families(c), QStringList({"Inter Tight", "Inter Tight"}));
        c.brand.fonts.body.family.clear();
        QCOMPARE(ArtDirection::families(c), QStringList({"Inter Tight", ""}));
        QCOMPARE(ArtDirection::all().size(), 8);
        // Pins the order as well as the number of directions: the fifth has to stay "Präzise".
        QCOMPARE(ArtDirection::all().at(4).name, "Präzise");
    }

    // A missing map, a missing key and an empty value all fall back to the free design.
    void designBaseOfTheDepthMap_data()
    {
        QTest::addColumn<Depth>("depth");
        QTest::addColumn<DesignBase>("base");
        QTest::newRow("no depth") << Depth() << DesignBase::frei;
        QTest::newRow("no key") << Depth(QMap<QString, QString>()) << DesignBase::frei;
        QTest::newRow("capital letter") << entry("basis", "Frei") << DesignBase::frei;
        QTest::newRow("empty") << entry("basis", "") << DesignBase::frei;
        QTest::newRow("kit") << entry("basis", "bausteine") << DesignBase::bausteine;
        QTest::newRow("demo") << entry("basis", "demo2") << DesignBase::demo2;
    }
    void designBaseOfTheDepthMap()
    {
        QFETCH(Depth, depth);
        QFETCH(DesignBase, base);
        QCOMPARE(DesignBases::of(withDepth("auto", depth)), base);
    }

    void designBaseSources()
    {
        const QString home = QDir::homePath();
        QCOMPARE(DesignBases::folder(DesignBase::demo1), home + "/Projects/nb-atelier/kalmora-personal-brand");
        QCOMPARE(DesignBases::folder(DesignBase::bausteine), home + "/Projects/NB-BRAMELL");
        // A base that rests on a written prompt has no folder, so there is no value here.
        QVERIFY(!DesignBases::folder(DesignBase::prompt));
        // The package.json makes this folder count as a demo. The second demo has none and stays
        // unavailable, although node is found.
        TestEnv::writeFile(home + "/Projects/nb-atelier/kalmora-personal-brand/package.json", "{}");
        QVERIFY(DesignBases::available(DesignBase::demo1, found));
        QVERIFY(!DesignBases::available(DesignBase::demo2, found));

        // Stored paths are taken as they stand: no tilde expansion, plain joining.
        setPath("studioPath", "~/studio/");
        // The stored path already ends in a slash and joining adds another, which gives the double
        // one.
        QCOMPARE(DesignBases::folder(DesignBase::demo2), "~/studio//showcase-demo-1");
        setPath("bramellPath", TestEnv::home() + "/kit");
        QCOMPARE(DesignBases::bramell(), TestEnv::home() + "/kit");
        // The studio path now points elsewhere, so the demo made above in the default folder no
        // longer counts.
        QVERIFY(!DesignBases::available(DesignBase::demo1, found));

        QVERIFY(DesignBases::isTemplate(DesignBase::bausteine));
        QVERIFY(DesignBases::isTemplate(DesignBase::demo2));
        QVERIFY(!DesignBases::isTemplate(DesignBase::prompt));
        QCOMPARE(DesignBases::title(DesignBase::frei), "Frei entwickeln");
    }

    // The kit needs both its build script and node. A stored path alone does not offer it, and
    // with the script in place it drops out again once node is missing. Where it is offered, it
    // comes first.
    void offeredBasesNeedNode()
    {
        setPath("bramellPath", TestEnv::home() + "/kit");
        QCOMPARE(DesignBases::offered(found), (QList<DesignBase>{DesignBase::prompt, DesignBase::frei}));
        TestEnv::writeFile(TestEnv::home() + "/kit/tools/bramell/projekt-bauen.mjs", "");
        QCOMPARE(DesignBases::offered(found), (QList<DesignBase>{DesignBase::bausteine, DesignBase::prompt, DesignBase::frei}));
        QCOMPARE(DesignBases::offered(missing), (QList<DesignBase>{DesignBase::prompt, DesignBase::frei}));
    }

    void styleKinds()
    {
        // The look-up takes the lower-case key, not the title shown to people.
        QVERIFY(!StyleKind::of(QString("Minimal")));
        QVERIFY(!StyleKind::of(std::nullopt));
        QCOMPARE(StyleKind::of(QString("luxus"))->name, "Edel");
        QCOMPARE(StyleKind::all().size(), 8);

        const QString prompt = StyleKind::of(QString("warm"))->prompt(true, "");
        // An empty offer is replaced by a general phrase, and true as the first argument gives the
        // dark tone.
        QVERIFY(prompt.startsWith("Gestalte eine Premium-Seite für: das Angebot aus dem Briefing\n"
                                  "Stil: Warm und nahbar – Persönlich, weich, menschlich. Grundton: dunkel.\n"
                                  "Papier- und Naturtöne, Porträt früh"));
        const QStringList lines = prompt.split('\n');
        // A line break at the end would add an empty seventh piece to the split, so six lines also
        // mean that the text ends with the last one.
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.last().startsWith("Verboten: "));
        QVERIFY(!prompt.endsWith('\n'));
        const QString light = StyleKind::all().first().prompt(false, "  ");
        // Two blanks are not an empty offer and are put in as they stand: the blank after the
        // colon and these two make three.
        QVERIFY(light.startsWith("Gestalte eine Premium-Seite für:   \nStil: Minimal – Viel Raum, wenig Elemente, präzise "
                                 "Schrift. Grundton: hell.\n"));
    }
};

NUBRIK_TEST(DesignChoiceTests);
#include "DesignChoiceTests.moc"
