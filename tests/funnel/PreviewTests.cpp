/*
 * Checks the funnel preview on two levels: the functions of PreviewModel, which turn a
 * FunnelConfig into texts such as address, headline and logo name, and the two widgets that show a
 * config. The model tests set a few fields and compare the returned text without any widget. The
 * widget tests build FunnelPreview or PreviewCard, then change the config or the width and read
 * back what is hidden or how the headline wraps.
 */
#include "TestRegistry.h"
#include "funnel/wizard/PreviewModel.h"
#include "funnel/wizard/views/FunnelPreview.h"
#include "funnel/wizard/views/PreviewCard.h"

#include <QLabel>
#include <QTest>

class PreviewTests : public QObject {
    Q_OBJECT

private slots:
    void autoLookShowsOnlyTheFlow()
    {
        FunnelConfig config;
        config.brand.paletteId = "auto";
        config.brand.colors.text = "#ffffff";
        config.brand.colors.background = "#ffffff";
        FunnelPreview preview(config);
        // isHidden() reads the widget's own hide flag, so it tells both states apart although the
        // preview is never shown; isVisible() would be false in either case.
        QVERIFY(preview.liveCaption()->isHidden());
        QVERIFY(preview.card()->isHidden());
        QVERIFY(preview.issueLabel()->parentWidget()->isHidden());
        config.brand.paletteId = "salbei";
        preview.setConfig(config);
        QVERIFY(!preview.liveCaption()->isHidden());
        QVERIFY(!preview.card()->isHidden());
        // The expected text is computed from the same config, so the check follows the number of
        // issues found instead of a fixed count.
        QCOMPARE(preview.issueLabel()->text(), PreviewModel::issueLabel(PreviewModel::issues(config).size()).value());
    }

    void address_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("address");
        // The domain wins over the slug, and a slug alone gets ".de" appended.
        QTest::newRow("domain") << "yoga.example" << "yoga-retreat" << "yoga.example";
        QTest::newRow("slug") << "" << "yoga-retreat" << "yoga-retreat.de";
        QTest::newRow("neither") << "" << "" << "deine-seite.de";
    }
    void address()
    {
        QFETCH(QString, domain);
        QFETCH(QString, slug);
        QFETCH(QString, address);
        FunnelConfig config;
        config.project.domain = domain;
        config.project.slug = slug;
        QCOMPARE(PreviewModel::address(config), address);
    }

    void pageTextsFallBackAndCutCharacters()
    {
        FunnelConfig config;
        // With all pages disabled, firstPage() still has to return a usable page with a default
        // button text, while flow() is empty.
        for (FunnelConfig::Page& page : config.funnel.pages)
            page.enabled = false;
        const FunnelConfig::Page first = PreviewModel::firstPage(config);
        QCOMPARE(first.cta, QString("Los geht's"));
        QVERIFY(first.title.isEmpty());
        QVERIFY(PreviewModel::flow(config).isEmpty());

        // The fields are filled from lowest to highest priority and never cleared again:
        // placeholder, project name, offer, outcome. Each step therefore shows that the new field
        // overrides the ones before it.
        QCOMPARE(PreviewModel::headline(config), QString("Deine Überschrift"));
        config.project.name = "Yoga";
        QCOMPARE(PreviewModel::headline(config), QString("Yoga"));
        // Seventy family emoji of several code points each stay whole.
        const QString family = QString::fromUtf8("👨‍👩‍👧");
        // One family is 8 UTF-16 units, so the expected text is 560 units long. Cutting at 70
        // units would end inside the ninth family.
        config.content.offer = family.repeated(100);
        QCOMPARE(PreviewModel::headline(config), family.repeated(70));
        // A single blank is not empty, so it wins over the offer and comes back untrimmed.
        config.content.outcome = " ";
        QCOMPARE(PreviewModel::headline(config), QString(" "));
        config.content.audience = QString(120, 'a');
        QCOMPARE(PreviewModel::subline(config), QString(110, 'a'));
    }

    void logoFallsBackToTheName()
    {
        FunnelConfig config;
        config.brand.logo.mode = "upload";
        // In upload mode a missing file gives an empty text, not the fallback name.
        config.brand.logo.uploadFile = "/fehlt/logo.png";
        QCOMPARE(PreviewModel::logoText(config), QString());
        config.brand.logo.mode = "none";
        QCOMPARE(PreviewModel::logoText(config), QString("Dein Name"));
        config.brand.logo.generator.text.clear();
        config.project.name = "Atelier";
        QCOMPARE(PreviewModel::generator(config).text, QString("Atelier"));
    }

    void issueLabel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "1 Kontrast-Hinweis (Schritt Stil)";
        QTest::newRow("two") << 2 << "2 Kontrast-Hinweise (Schritt Stil)";
    }
    void issueLabel()
    {
        QFETCH(int, count);
        QFETCH(QString, label);
        // value_or() folds a missing label and an empty one together, so the row for 0 accepts
        // both.
        QCOMPARE(PreviewModel::issueLabel(count).value_or(QString()), label);
    }

    void headlineWrapsIntoThreeLinesAtMost()
    {
        FunnelConfig config;
        config.brand.paletteId = "salbei";
        // Fourteen words make 14 * 5 - 1 = 69 characters, below the cut at 70, so the ellipsis has
        // to come from the limit of three lines.
        config.content.outcome = QString("Wort ").repeated(14).trimmed();
        PreviewCard card;
        card.setConfig(config);
        card.show();
        card.resize(120, card.heightForWidth(120));
        const QStringList lines = card.headlineLines();
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.last().endsWith(QString::fromUtf8("…")));
        card.resize(2000, card.heightForWidth(2000));
        QCOMPARE(card.headlineLines().size(), 1);
    }
};

// The class is declared in a .cpp file, so moc's output has to be included after it for Q_OBJECT
// to link.
NUBRIK_TEST(PreviewTests);

#include "PreviewTests.moc"
