/*
 * Writes small "funnel.json" files into temporary folders and checks what FunnelScanResult::load
 * makes of them, from plain defaults to steps, design values and technology. Most faults cost only
 * the value concerned, while an unreadable file or an unsupported version gives no result at all.
 * File names become absolute paths only when the file exists and its real location is inside the
 * scan folder. The funnel type is tested separately on results put together in memory, since it
 * needs just the kinds and titles of the steps.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/FunnelScanEngine.h"
#include "funnel/scan/FunnelScanResult.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Lets the enum be stored in a QTest column. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(FunnelType)

namespace {
// JSON written with single quotes, for readable literals.
QByteArray quoted(const char* text)
{
    // Replaces each single quote, so the literals cannot contain an apostrophe as text.
    return QByteArray(text).replace('\'', '"');
}

// Three steps: one nearly complete, one without id and kind whose files lead out of the scan, and
// one whose folder itself does.
const QByteArray kStepsJson = quoted(
    "{'startUrl':'https://a.example/','optin':{'used':true},"
    "'stop':{'reason':'checkout','message':'Halt'},"
    "'steps':["
    "{'id':'01','dir':'steps/01','kind':'optin','files':{'desktop':'desktop.png','mobile':'fehlt.png',"
    "'aboveTheFold':{'desktop':'atf.png','mobile':''},"
    "'video':{'desktop':{'file':'rec/index.html'},'mobile':{'file':'mobile.webm','encoder':'vp8'}}},"
    "'summary':{'sections':['Hero','Preis'],'primaryCta':{'text':'Los'},'forms':[{},{}],'prices':['9 €'],'countdown':true}},"
    "{'dir':'steps/01','files':{'desktop':'link.png','mobile':'../../../geheim.png'},'summary':{'sections':['a',1]}},"
    "{'id':'raus','dir':'../..','files':{'desktop':'geheim.png'}}"
    "]}");

// Good and bad entries side by side: a number as a colour, a swatch without "hex", a font without
// a family, text as a spacing and an empty technology group.
const QByteArray kDesignJson = quoted(
    "{'design':{"
    "'roles':{'background':'#fff','text':3},"
    "'palette':[{'hex':'#111','share':0.5},{'share':0.2},{'hex':'#222'}],"
    "'typography':{'body':{'family':'Inter','size':17.8},'h2':{'family':'Lora','weight':700},'h1':{'size':40},'caption':{'family':'X'}},"
    "'spacing':{'section':72.9,'name':'x'}},"
    "'tech':{'tracking':['a',{'name':'b'},3],'builder':[],'email':['Brevo'],'lcpMedian':1834.7,'totalMegabytes':2.5}}");
}

using KindsAndTitles = QList<std::pair<QString, QString>>;

// Reading "funnel.json": every deviation falls back to a default, nothing leads out of the scan.
class FunnelScanResultTests : public QObject {
    Q_OBJECT

    static std::optional<FunnelScanResult> loadText(const QTemporaryDir& dir, const QByteArray& json)
    {
        // The scan sits one level below the temporary folder, which leaves room for files that are
        // outside the scan but still cleaned up.
        TestEnv::writeFile(dir.path() + "/funnelhack/funnel.json", json);
        return FunnelScanResult::load(dir.path() + "/funnelhack");
    }

    // Sets only kind and title; the remaining fields keep their defaults.
    static FunnelScanResult withSteps(const KindsAndTitles& kindsAndTitles)
    {
        FunnelScanResult result;
        for (const auto& [kind, title] : kindsAndTitles) {
            FunnelScanResult::Step step;
            step.kind = kind;
            step.title = title;
            result.steps.append(step);
        }
        return result;
    }

private slots:
    void whatMakesAFileUnreadable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("loads");
        // A missing version is accepted, and a version given as text counts as missing. Only a
        // number other than the supported one is refused, here 2.
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("version 1") << QByteArray(quoted(
    "{'schemaVersion':1}")) << true;
        QTest::newRow("version 2") << QByteArray(quoted(
    "{'schemaVersion':2}")) << false;
        QTest::newRow("version as text") << QByteArray(quoted(
    "{'schemaVersion':'2'}")) << true;
        // Valid JSON, but the top level has to be an object.
        QTest::newRow("an array") << QByteArray("[]") << false;
        QTest::newRow("no JSON") << QByteArray("funnel") << false;
    }
    void whatMakesAFileUnreadable()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const auto result = loadText(dir, json);
        QCOMPARE(result.has_value(), loads);
        // What an object without usable content yields: empty lists and strings, and no stop
        // reason at all rather than an empty one.
        if (loads) {
            QVERIFY(result->steps.isEmpty());
            QCOMPARE(result->startUrl, QString());
            QVERIFY(!result->optinUsed);
            QCOMPARE(result->stopReason, std::nullopt);
            QVERIFY(result->palette.isEmpty() && result->fonts.isEmpty() && result->tech.isEmpty());
        }
        // A folder that does not exist gives no result, just like a broken file.
        QVERIFY(!FunnelScanResult::load(dir.path() + "/fehlt"));
    }

    void stepsTakeTheirDefaultsAndOnlyFilesInsideTheScan()
    {
        QTemporaryDir dir;
        const QString scan = dir.path() + "/funnelhack";
        // "fehlt.png" is named in the JSON but left out here, so its path must stay empty.
        for (const QString file : {"steps/01/desktop.png", "steps/01/atf.png", "steps/01/rec/index.html",
                                   "steps/01/mobile.webm", "geheim.png"})
            TestEnv::writeFile(scan + "/" + file, "x");
        // The link is made before its target, which is written next. By the time of loading the
        // target exists, so a refusal is due to where it lies and not to a dangling link.
        QVERIFY(QFile::link(dir.path() + "/geheim.png", scan + "/steps/01/link.png"));
        TestEnv::writeFile(dir.path() + "/geheim.png", "x");
        const auto result = loadText(dir, kStepsJson);
        QVERIFY(result);
        QCOMPARE(result->startUrl, QString("https://a.example/"));
        QVERIFY(result->optinUsed);
        QCOMPARE(result->stopReason, QString("checkout"));
        QCOMPARE(result->stopMessage, QString("Halt"));
        QCOMPARE(result->steps.size(), 3);

        const FunnelScanResult::Step& first = result->steps[0];
        // Relative names from the file come back as full paths below the scan folder.
        QCOMPARE(first.dir, scan + "/steps/01");
        QCOMPARE(first.kind, QString("optin"));
        // Repeats the kind only when the file names one; the second step, whose kind is a default,
        // has an empty label.
        QCOMPARE(first.kindLabel, QString("optin"));
        QCOMPARE(first.desktop, scan + "/steps/01/desktop.png");
        // Named in the file but not on disk.
        QCOMPARE(first.mobile, std::nullopt);
        QCOMPARE(first.atfDesktop, scan + "/steps/01/atf.png");
        // An empty name must not resolve to the step's folder.
        QCOMPARE(first.atfMobile, std::nullopt);
        // The format follows from the file: an "index.html" means "frames", a ".webm" file means
        // "webm". Details the JSON does not give stay unset.
        QCOMPARE(first.videoInfo.value("desktop"),
                 (FunnelScanResult::Video{scan + "/steps/01/rec/index.html", "frames", std::nullopt, std::nullopt}));
        QCOMPARE(first.videoInfo.value("mobile"),
                 (FunnelScanResult::Video{scan + "/steps/01/mobile.webm", "webm", QString("vp8"), std::nullopt}));
        QCOMPARE(first.videoMobile, scan + "/steps/01/mobile.webm");
        QCOMPARE(first.sections, (QStringList{"Hero", "Preis"}));
        QCOMPARE(first.ctaText, QString("Los"));
        // The number of entries in "forms", even though both objects are empty.
        QCOMPARE(first.forms, 2);
        QVERIFY(first.hasPrices && first.countdown);

        const FunnelScanResult::Step& second = result->steps[1];
        QCOMPARE(second.id, QString("?"));
        QCOMPARE(second.kind, QString("inhalt"));
        QCOMPARE(second.kindLabel, QString());
        QCOMPARE(second.desktop, std::nullopt); // a symlink out of the scan
        // From "steps/01" three levels up is the temporary folder, where a "geheim.png" does
        // exist, so it is the location that rules it out.
        QCOMPARE(second.mobile, std::nullopt);  // a name that climbs out
        // The list holds a text and a number. One wrong entry drops the whole list, not just that
        // entry.
        QVERIFY(second.sections.isEmpty());

        const FunnelScanResult::Step& outside = result->steps[2];
        // With the folder outside the scan its path stays empty and its files are not looked up,
        // but the step remains in the list.
        QCOMPARE(outside.dir, QString());
        QCOMPARE(outside.desktop, std::nullopt);
    }

    // A page's 30 MB title comes back from the file a few kB long.
    void pageTextsAreCut()
    {
        QTemporaryDir dir;
        // The umlaut takes two bytes in UTF-8 but one unit in a QString, so a limit counted in
        // bytes would give a shorter text than expected below.
        const QString huge(3 * FunnelScanEngine::kMaxPageText, QChar(u'ü'));
        const QJsonObject step{{"id", "01"}, {"title", huge}, {"url", huge}, {"summary", QJsonObject{{"sections", QJsonArray{huge}}}}};
        const QJsonObject funnel{{"startUrl", huge}, {"steps", QJsonArray{step}}, {"stop", QJsonObject{{"message", huge}}}};
        const auto result = loadText(dir, QJsonDocument(funnel).toJson(QJsonDocument::Compact));
        QVERIFY(result && result->steps.size() == 1);
        // Exactly the limit, with nothing such as an ellipsis added.
        const QString cut(FunnelScanEngine::kMaxPageText, QChar(u'ü'));
        QCOMPARE(result->steps.first().title, cut);
        QCOMPARE(result->steps.first().url, cut);
        QCOMPARE(result->steps.first().sections, QStringList{cut});
        QCOMPARE(result->startUrl, cut);
        QCOMPARE(result->stopMessage, cut);
    }

    void aStepListWithANonObjectCountsAsMissing()
    {
        QTemporaryDir dir;
        // The text 'b' makes the whole list invalid, so even the good step 'a' is dropped; the
        // file itself still loads.
        const auto result = loadText(dir, quoted(
    "{'steps':[{'id':'a'},'b']}"));
        QVERIFY(result && result->steps.isEmpty());
    }

    void designAndTechnology()
    {
        QTemporaryDir dir;
        const auto result = loadText(dir, kDesignJson);
        QVERIFY(result);
        // Roles are judged one by one: the number given for "text" is left out and "background"
        // stays.
        QCOMPARE(result->roles, (QMap<QString, QString>{{"background", "#fff"}}));
        // A swatch without "hex" is left out; one without a share is kept with 0.
        QCOMPARE(result->palette, (QList<FunnelScanResult::Swatch>{{"#111", 0.5}, {"#222", 0}}));
        // Headings come before body text regardless of the order in the file. 'h1' has no family
        // and 'caption' is not a role that is shown. A missing size becomes 0, a missing weight
        // 400, and 17.8 is cut to 17, not rounded.
        QCOMPARE(result->fonts, (QList<FunnelScanResult::Font>{{"h2", "Lora", 0, 700}, {"body", "Inter", 17, 400}}));
        // Cut off, not rounded: 72.9 gives 72. The entry with text is left out.
        QCOMPARE(result->spacing, (QMap<QString, int>{{"section", 72}}));
        // Names may be plain texts or objects with a "name"; the number 3 is neither. Empty groups
        // such as 'builder' do not appear.
        QCOMPARE(result->tech, (QList<FunnelScanResult::Tech>{{"Tracking", {"a", "b"}}, {"E-Mail", {"Brevo"}}}));
        QCOMPARE(result->lcp, 1834);
        QCOMPARE(result->megabytes, 2.5);

        // A palette entry that is not an object drops the whole palette, whereas an object without
        // "hex" above cost only itself.
        const auto mixed = loadText(dir, quoted(
    "{'design':{'palette':[{'hex':'#111'},'#222']}}"));
        QVERIFY(mixed && mixed->palette.isEmpty());
    }

    void funnelType_data()
    {
        QTest::addColumn<KindsAndTitles>("steps");
        QTest::addColumn<FunnelType>("type");
        using Steps = KindsAndTitles;
        // An opt-in with a confirmation is a webinar or a freebie; the words in the titles decide
        // which.
        QTest::newRow("webinar") << Steps{{"landing-optin", "Live-Webinar am Dienstag"}, {"danke", "Danke"}}
                                 << FunnelType::webinar;
        QTest::newRow("freebie without a webinar word") << Steps{{"landing-optin", "Gratis-Guide"}, {"danke", "Danke"}}
                                                        << FunnelType::freebie;
        // "Terminplaner" starts with such a word, and the start of a word is enough.
        QTest::newRow("a word starting a longer one") << Steps{{"optin", "Terminplaner"}, {"bestaetigung", ""}}
                                                      << FunnelType::webinar;
        // "live" and "termin" stand at the end of longer words here, so they do not count.
        QTest::newRow("a word inside another") << Steps{{"optin", "Gratislive"}, {"bestaetigung", "Übertermin"}}
                                               << FunnelType::freebie;
        // The "ä" has to count as a letter. A word boundary that knows only ASCII would see "live"
        // starting after it and report a webinar.
        QTest::newRow("a word after an umlaut") << Steps{{"optin", "Bärlive"}, {"danke", ""}} << FunnelType::freebie;
        // The kinds come before the words: a checkout without a confirmation means sales, despite
        // "Live" in the title.
        QTest::newRow("opt-in and checkout, no confirmation") << Steps{{"optin", "Live"}, {"checkout", "Kasse"}}
                                                              << FunnelType::sales;
        // Without an opt-in or a checkout the title words have no effect.
        QTest::newRow("content only") << Steps{{"inhalt", "Über uns"}, {"inhalt", "Live"}} << FunnelType::website;
    }
    void funnelType()
    {
        QFETCH(KindsAndTitles, steps);
        QFETCH(FunnelType, type);
        QCOMPARE(withSteps(steps).funnelType(), type);
    }
};

NUBRIK_TEST(FunnelScanResultTests);
#include "FunnelScanResultTests.moc"
