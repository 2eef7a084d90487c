/*
 * Checks how FreeFonts judges a family name: whether it is free, which family takes its place for
 * a heading or a body, and which sentences a scan result earns. The expected values show the order
 * of the decision: a free family is kept, a known one gets its fixed substitute, and any other is
 * replaced according to the category its name suggests. The functions need just their arguments,
 * so there is no setup.
 */
#include "TestRegistry.h"
#include "funnel/scan/FreeFonts.h"
#include "funnel/scan/FunnelScanResult.h"

#include <QTest>

// Needed so that the category column can hold the enum in a QVariant.
Q_DECLARE_METATYPE(FreeFonts::Category)

// Which measured families are free, what replaces the others, and the notes a scan gets.
class FreeFontsTests : public QObject {
    Q_OBJECT

    static FunnelScanResult withFonts(const QList<std::pair<QString, QString>>& rolesAndFamilies)
    {
        FunnelScanResult result;
        // The last two values are the same for every font, so the notes can differ by role and
        // family alone.
        for (const auto& [role, family] : rolesAndFamilies)
            result.fonts.append({role, family, 16, 400});
        return result;
    }

private slots:
    void tablesAreComplete()
    {
        // Pins the size of both tables, so an entry lost or added by accident shows up. A
        // deliberate change needs the new count here.
        QCOMPARE(FreeFonts::free().size(), 136);
        QCOMPARE(FreeFonts::similar().size(), 50);
    }

    void choose_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("isFree");
        QTest::newRow("free, trimmed") << "  Inter  " << "Inter" << "Inter" << true;
        // The free table is searched without regard to case, but the answer repeats the spelling
        // that was asked for, apart from outer spaces.
        QTest::newRow("free keeps its spelling") << "inter" << "inter" << "inter" << true;
        QTest::newRow("free mono") << "Source Code Pro" << "Source Code Pro" << "Source Code Pro" << true;
        // A known family ignores case too, and gets the same substitute in both roles.
        QTest::newRow("known, any case") << "HELVETICA neue" << "Inter" << "Inter" << false;
        QTest::newRow("known serif") << "times new roman" << "Libre Baskerville" << "Libre Baskerville" << false;
        // Unknown names fall through to their category. Sans and serif have separate heading and
        // body faces, here Inter Tight and Inter; display and mono use one face for both.
        QTest::newRow("unknown sans") << "Foo" << "Inter Tight" << "Inter" << false;
        QTest::newRow("unknown book face") << "Foo Book" << "Playfair Display" << "Lora" << false;
        QTest::newRow("unknown display") << "Foo Headline" << "Oswald" << "Oswald" << false;
        QTest::newRow("unknown mono") << "Foo Mono" << "JetBrains Mono" << "JetBrains Mono" << false;
    }
    void choose()
    {
        QFETCH(QString, family);
        QFETCH(QString, heading);
        QFETCH(QString, body);
        QFETCH(bool, isFree);
        // Each row is asked once per role; the free flag must not depend on the role.
        QCOMPARE(FreeFonts::choose(family, FreeFonts::Role::heading), (FreeFonts::Choice{heading, isFree}));
        QCOMPARE(FreeFonts::choose(family, FreeFonts::Role::body), (FreeFonts::Choice{body, isFree}));
    }

    void category_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<FreeFonts::Category>("category");
        QTest::newRow("code before sans") << "Source Code Pro" << FreeFonts::Category::mono;
        // The name holds both a serif and a display word, so this row fixes which one is tested
        // first.
        QTest::newRow("serif beats display") << "DM Serif Display" << FreeFonts::Category::serif;
        QTest::newRow("black is display") << "Archivo Black" << FreeFonts::Category::display;
        QTest::newRow("grotesk is sans") << "Space Grotesk" << FreeFonts::Category::sans;
        // Nothing in this name says serif, so it has to be recognised by the family itself.
        QTest::newRow("georgia is serif") << "Georgia" << FreeFonts::Category::serif;
        // Sans is the answer when nothing matches, which is why "Foo" gets the Inter faces in
        // choose().
        QTest::newRow("no words") << "Foo" << FreeFonts::Category::sans;
    }
    void category()
    {
        QFETCH(QString, family);
        QFETCH(FreeFonts::Category, category);
        QCOMPARE(FreeFonts::category(family), category);
    }

    void notesNameEachNonFreeFamilyOnce()
    {
        // Inter is free and drops out, and "gotham" repeats "Gotham" in another case. Two notes
        // remain, in scan order and with the first spelling.
        const auto result = withFonts({{"h1", "Gotham"}, {"h2", "Inter"}, {"body", "gotham"}, {"button", "Arial"}});
        QCOMPARE(FreeFonts::notes(result),
                 QStringList({"Vorbild nutzt Gotham (Lizenz prüfen); Vorschlag: Montserrat.",
                              "Vorbild nutzt Arial (Lizenz prüfen); Vorschlag: Inter."}));
        // Free families alone produce no notes, which callers can take as nothing to report.
        QVERIFY(FreeFonts::notes(withFonts({{"h1", "Lora"}, {"body", "Inter"}})).isEmpty());
        // A body face in neither table gets the body substitute.
        QCOMPARE(FreeFonts::notes(withFonts({{"body", "Foo"}})),
                 QStringList({"Vorbild nutzt Foo (Lizenz prüfen); Vorschlag: Inter."}));
    }
};
NUBRIK_TEST(FreeFontsTests);

#include "FreeFontsTests.moc"
