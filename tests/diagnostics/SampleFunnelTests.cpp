/*
 * Pins the sample funnel that SelfTest::sampleFunnel() builds from a folder and a funnel type. One
 * test goes through all types and separates what depends on the type from what stays fixed,
 * another shows that the folder passes through unchanged, and the last fixes the brand values. The
 * samples are only built and compared in memory.
 */
#include "TestRegistry.h"
#include "core/RawValue.h"
#include "diagnostics/SampleFunnel.h"
#include "projects/FunnelType.h"

#include <QTest>

// Needed to carry the enum through the QTest data table.
Q_DECLARE_METATYPE(FunnelType)

// The demonstration funnel the self test writes and the screenshot mode shows.
class SampleFunnelTests : public QObject {
    Q_OBJECT

private slots:
    void typesDifferOnlyWhereTheyShould_data()
    {
        QTest::addColumn<FunnelType>("type");
        QTest::addColumn<bool>("namesOffer");
        // Rows come from the enum itself, so a new type is tested without an edit here, and is
        // expected to name the offer unless it is excluded like quiz and biolink.
        for (FunnelType type : allCases<FunnelType>())
            QTest::newRow(qPrintable(rawValue(type))) << type << (type != FunnelType::quiz && type != FunnelType::biolink);
    }

    void typesDifferOnlyWhereTheyShould()
    {
        QFETCH(FunnelType, type);
        QFETCH(bool, namesOffer);
        // Two calls with equal input differ in their ids and possibly in their timestamps. Those
        // are levelled first, so the comparison of the whole configuration catches any other value
        // that varies between calls.
        FunnelConfig first = SelfTest::sampleFunnel(QStringLiteral("/tmp/yoga"), type);
        const FunnelConfig second = SelfTest::sampleFunnel(QStringLiteral("/tmp/yoga"), type);
        QVERIFY(first.id != second.id);
        first.id = second.id;
        first.createdAt = second.createdAt;
        first.updatedAt = second.updatedAt;
        QCOMPARE(first, second);

        QCOMPARE(first.funnel.type, rawValue(type));
        QCOMPARE(first.funnel.pages, FunnelTypes::defaultPages(type));
        QCOMPARE(first.content.whatsappText.contains(QStringLiteral("„Yoga Retreat Frühling“")), namesOffer);
        // Types that do not name the offer keep the standard text of their type unchanged.
        if (!namesOffer)
            QCOMPARE(first.content.whatsappText, FunnelTypes::whatsappText(type));
        QVERIFY(!first.depth);
        QCOMPARE(first.step, 1);
    }

    void folderIsKeptAsGiven_data()
    {
        QTest::addColumn<QString>("folder");
        // No default, no absolute path and no expansion of "~": resolving the folder is left to
        // whoever uses the configuration.
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("ordner/yoga");
        QTest::newRow("tilde") << QStringLiteral("~/yoga");
    }

    void folderIsKeptAsGiven()
    {
        QFETCH(QString, folder);
        QCOMPARE(SelfTest::sampleFunnel(folder, FunnelType::freebie).project.folder, folder);
    }

    void brandIsSageWithTheThirdWordMark()
    {
        const FunnelConfig config = SelfTest::sampleFunnel(QStringLiteral("/tmp/yoga"), FunnelType::webinar);
        // The umlaut is written out in the slug: Frühling becomes fruehling.
        QCOMPARE(config.project.slug, QStringLiteral("yoga-retreat-fruehling"));
        QCOMPARE(config.brand.paletteId, QStringLiteral("salbei"));
        QCOMPARE(config.brand.mode, QStringLiteral("light"));
        QCOMPARE(config.brand.fonts.heading.family, QStringLiteral("Fraunces"));
        QCOMPARE(config.brand.fonts.body.family, QStringLiteral("Work Sans"));
        const FunnelConfig::LogoGenerator& logo = config.brand.logo.generator;
        // The word mark is shorter than the offer's name, without "Frühling", and uses the heading
        // font.
        QCOMPARE(logo.text, QStringLiteral("Yoga Retreat"));
        QCOMPARE(logo.fontFamily, QStringLiteral("Fraunces"));
        QCOMPARE(logo.weight, 700);
        QCOMPARE(logo.symbol, QStringLiteral("monogram"));
        QCOMPARE(logo.variant, 3);
        QCOMPARE(config.brand.logo.mode, QStringLiteral("generator"));
    }
};

NUBRIK_TEST(SampleFunnelTests);
#include "SampleFunnelTests.moc"
