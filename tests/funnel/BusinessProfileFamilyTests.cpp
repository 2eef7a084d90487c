/*
 * Checks what a funnel hands on to the next one: the contact data kept in the business profile,
 * and the design files copied from folder to folder. The profile tests take a config through make,
 * save and fill and compare the stored bytes or the filled config. The family tests lay out small
 * folders in the test home and look at what hasDesign and copyDesign make of them. init() gives
 * each test a fresh home, so no profile or folder is left over from the one before.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"
#include "funnel/model/BusinessProfile.h"
#include "funnel/model/FunnelFamily.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Mixes what belongs into a profile with what does not: the email is blank, and the offer and the
// "basis" answer are no contact data. The blanks around the address show whether texts are trimmed
// on the way.
FunnelConfig contact()
{
    FunnelConfig config;
    config.content.legal.company = "Nord GmbH";
    config.content.email = "  ";
    config.content.whatsappNumber = "+49 170 1";
    config.content.calendarUrl = "https://cal.example/nord";
    config.content.offer = "Kurs";
    config.depth = QMap<QString, QString>{{"impressum", " Musterweg 1 "}, {"basis", "frei"}};
    return config;
}
}

class BusinessProfileFamilyTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void savesOnlyWhatIsFilled()
    {
        QVERIFY(!QFileInfo::exists(AppHome::supportDir()));
        // Saving does not create the support folder: it throws while the folder is missing and
        // leaves nothing behind.
        QVERIFY_THROWS_EXCEPTION(NubrikError, BusinessProfile::save(contact()));
        QVERIFY(!QFileInfo::exists(AppHome::supportDir()));

        AppHome::ensureSupportDir();
        BusinessProfile::save(contact());
        const QByteArray bytes = TestEnv::readBytes(BusinessProfile::path());
        // The exact bytes are held: keys in alphabetical order, slashes escaped, the address with
        // its blanks. The blank email is left out, while "address" and "channel" appear although
        // contact() does not set them.
        QCOMPARE(bytes, "{\"address\":\"du\",\"calendar\":\"https:\\/\\/cal.example\\/nord\",\"channel\":\"whatsapp\","
                        "\"company\":\"Nord GmbH\",\"impressum\":\" Musterweg 1 \",\"whatsapp\":\"+49 170 1\"}");
        // Read and write for the owner alone.
        QCOMPARE(TestEnv::mode(BusinessProfile::path()), 0600);

        FunnelConfig second;
        second.content.email = "a@b.de";
        BusinessProfile::save(second);
        // The second save replaces the whole profile: company, calendar and phone number of the
        // first one are gone.
        QCOMPARE(QJsonDocument::fromJson(TestEnv::readBytes(BusinessProfile::path())).object().keys(),
                 QStringList({"address", "channel", "email"}));
    }

    void fillsAFreshDraft()
    {
        FunnelConfig fresh;
        fresh.depth = QMap<QString, QString>{{"basis", "frei"}, {"impressum", "alt"}};
        FunnelConfig unchanged = fresh;
        // An empty profile changes nothing, not even fields that a profile without them would
        // clear.
        BusinessProfile::fill(unchanged, {});
        QCOMPARE(unchanged, fresh);

        fresh.content.email = "alt@b.de";
        fresh.content.ctaChannel = "email";
        fresh.brand.portraitFile = "/alt.jpg";
        FunnelConfig filled = fresh;
        BusinessProfile::fill(filled, {{"impressum", "Musterweg 1"}, {"company", "Nord GmbH"}});
        QCOMPARE(filled.depth, (QMap<QString, QString>{{"basis", "frei"}, {"impressum", "Musterweg 1"}}));
        QCOMPARE(filled.content.legal.company, "Nord GmbH");
        // The profile has no email, so the old one is cleared and not kept. The portrait goes the
        // same way, but the channel keeps its value.
        QCOMPARE(filled.content.email, "");
        QCOMPARE(filled.content.ctaChannel, "email");
        QCOMPARE(filled.brand.portraitFile, std::nullopt);
        QCOMPARE(filled.content.offer, fresh.content.offer);

        FunnelConfig again;
        BusinessProfile::fill(again, BusinessProfile::make(contact()));
        // Filling and reading back gives the same profile, so no contact field is lost between
        // make and fill.
        QCOMPARE(BusinessProfile::make(again), BusinessProfile::make(contact()));
    }

    void designNeedsAllThreeMarkers()
    {
        const QString folder = TestEnv::home() + "/quelle";
        TestEnv::writeFile(folder + "/DESIGN.md", "d");
        TestEnv::writeFile(folder + "/tokens.css", "t");
        // Two of the three are there, and that is not enough.
        QVERIFY(!FunnelFamily::hasDesign(folder));
        TestEnv::writeFile(folder + "/stil/muster.html", "m");
        QVERIFY(FunnelFamily::hasDesign(folder));
    }

    void copiesTheDesignWithoutReplacing()
    {
        const QString from = TestEnv::home() + "/quelle";
        const QString to = TestEnv::home() + "/variante";
        for (const char* path : {"DESIGN.md", "tokens.css", "stil/muster.html", "stil/bilder/a.png", "brand/fonts.css",
                                 "brand/tokens.css", "brand/brand.json", "brand/fonts/inter.woff2", "notizen.md"})
            TestEnv::writeFile(from + "/" + path, QByteArray("quelle ") + path);
        TestEnv::writeFile(TestEnv::home() + "/geheim", "geheim");
        QVERIFY(QFile::link(TestEnv::home() + "/geheim", from + "/stil/link.html"));
        // Already in the target, so the copy has to leave it as it is.
        TestEnv::writeFile(to + "/tokens.css", "eigen");

        FunnelFamily::copyDesign(from, to);
        QCOMPARE(TestEnv::readBytes(to + "/tokens.css"), "eigen");
        for (const char* path : {"DESIGN.md", "stil/muster.html", "stil/bilder/a.png", "brand/fonts.css",
                                 "brand/tokens.css", "brand/brand.json", "brand/fonts/inter.woff2"})
            QCOMPARE(TestEnv::readBytes(to + "/" + path), QByteArray("quelle ") + path);
        // A file that is not part of the design stays behind, although it lies right beside
        // DESIGN.md.
        QVERIFY(!QFileInfo::exists(to + "/notizen.md"));
        // exists() follows a link and is false for a broken one, so the link itself is asked for
        // too.
        QVERIFY(!QFileInfo(to + "/stil/link.html").isSymLink() && !QFileInfo::exists(to + "/stil/link.html"));
    }
};

NUBRIK_TEST(BusinessProfileFamilyTests);
#include "BusinessProfileFamilyTests.moc"
