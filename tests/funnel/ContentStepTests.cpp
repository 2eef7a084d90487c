#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelStepContentModel.h"

#include <QTest>

namespace Content = FunnelStepContentModel;

class ContentStepTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        FunnelDraft::persist = false;
    }
    void cleanupTestCase() { FunnelDraft::persist = true; }

    void typeTitleFallsBackToFreebie_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("sales") << "sales" << "Speziell für: Verkaufsseite";
        QTest::newRow("biolink") << "biolink" << "Speziell für: Biolink";
        QTest::newRow("unknown") << "xyz" << "Speziell für: Freebie / Leadpage";
    }
    void typeTitleFallsBackToFreebie()
    {
        QFETCH(QString, type);
        QTEST(Content::typeTitle(type), "title");
    }

    void channelPicksTheContactField_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("email") << "email" << "E-Mail-Adresse";
        QTest::newRow("calendar") << "calendar" << "Termin-Link (z. B. Calendly)";
        QTest::newRow("whatsapp") << "whatsapp" << "WhatsApp-Nummer, z. B. +49 151 23456789";
        QTest::newRow("empty") << "" << "WhatsApp-Nummer, z. B. +49 151 23456789";
        QTest::newRow("unknown") << "fax" << "WhatsApp-Nummer, z. B. +49 151 23456789";
    }
    void channelPicksTheContactField()
    {
        QFETCH(QString, channel);
        QTEST(Content::contactField(channel).placeholder, "placeholder");
    }

    void biolinkDropsOnlyTheCommonOfferQuestions()
    {
        FunnelConfig config;
        config.funnel.type = "biolink";
        QVERIFY(Content::offerQuestions(config).isEmpty());
        config.funnel.type = "xyz";
        QCOMPARE(Content::offerQuestions(config), FunnelDepth::offer());
        QCOMPARE(Content::typeQuestions(config), FunnelDepth::forType(FunnelType::freebie));
    }

    void contactFieldsKeepTheirOwnValues()
    {
        FunnelDraft draft;
        Content::setText(draft, Content::contactField("whatsapp").value, "+49 1");
        Content::setText(draft, &FunnelConfig::Content::ctaChannel, "email");
        Content::setText(draft, Content::contactField("email").value, "a@b.de");
        Content::setText(draft, &FunnelConfig::Content::ctaChannel, "whatsapp");
        QCOMPARE(draft.c().content.whatsappNumber, "+49 1");
        QCOMPARE(draft.c().content.email, "a@b.de");
    }
};

NUBRIK_TEST(ContentStepTests);
#include "ContentStepTests.moc"
