/*
 * Pins down the funnel-builder.json document: the defaults of a new FunnelConfig, the exact bytes
 * that configJSON() writes, and what FunnelWriter::read() accepts, repairs or refuses. Most tests
 * take a valid configuration as JSON, change one member with setAt(), store it with
 * writeDocument() and read it back. Refusals are checked by the domain and message of the
 * NubrikError. The tests at the end cover the funnel types with their default pages and the
 * expanding and shortening of folder paths. Each test row gets a fresh home folder, so paths in it
 * are filled in only when the row runs.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "core/NubrikError.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "ui/FolderCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {
// The members of the outermost object in the order the bytes hold them.
QStringList rootKeys(const QByteArray& json)
{
    QStringList keys;
    // Parsing would lose the order, as QJsonObject sorts its keys. The pattern wants a line break,
    // exactly two blanks and a quote. A nested member such as "name" in "project" is indented by
    // four blanks, so its third character is a blank and it does not match.
    static const QRegularExpression member(QStringLiteral("\n  \"([^\"]+)\" :"));
    for (const auto& match : member.globalMatch(QString::fromUtf8(json)))
        keys.append(match.captured(1));
    return keys;
}

// Rows are made before each row's fresh home exists: "<home>" stands for it.
QString withHome(QString text)
{
    return text.replace(QStringLiteral("<home>"), QDir::homePath());
}

QJsonObject parse(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

void writeDocument(const QString& folder, const QByteArray& bytes)
{
    // read() is given a folder and looks for this file name in it.
    TestEnv::writeFile(folder + "/funnel-builder.json", bytes);
}

// Changes one member of a JSON object at a dotted path; an undefined value removes it.
void setAt(QJsonObject& object, QStringList path, const QJsonValue& value)
{
    // The path must not be empty. It is passed by value, so taking off its first key leaves the
    // caller's list whole.
    const QString key = path.takeFirst();
    if (path.isEmpty()) {
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return;
    }
    // toObject() gives a copy, so the changed child has to be inserted again below or the change
    // would be lost. For brand, logo, files the call goes down two levels, removes or sets files,
    // then puts logo back into brand and brand back into the root. A missing level becomes an
    // empty object.
    QJsonObject child = object.value(key).toObject();
    setAt(child, path, value);
    object.insert(key, child);
}

// Fills the fields with values that are easily damaged on the way to the file and back: umlauts,
// slashes, typographic quotes, a line break and an empty text next to unset ones. It uses the home
// folder, so it must be called after init() has made one.
FunnelConfig sampleWithEverything()
{
    FunnelConfig c;
    c.project = {"Gärtnerei Süd", "gaertnerei-sued", TestEnv::home() + "/Projekte/gärtnerei", "gaertnerei.example"};
    c.start.source = "funnelHack";
    c.start.funnelHackUrl = "https://beispiel.example/a/b?x=1";
    c.start.funnelHackFolder = "/srv/scans/1";
    c.start.templateId = "kurs";
    c.start.templateTitle = "Kurs – kompakt";
    // Set but empty, which has to stay different from not set.
    c.start.websiteUrl = "";
    c.brand.portraitFile = "~/Bilder/ich.jpg";
    c.brand.fontNote = "Vorbild nutzt Futura (Lizenz prüfen); Vorschlag: Jost";
    c.brand.logo.uploadFile = "/tmp/logo.svg";
    c.brand.logo.files = {"brand/logo.svg", "brand/favicon.svg"};
    // The sum is not exactly 0.3. Only 17 digits, 0.30000000000000004, bring the same number back.
    c.brand.logo.generator.letterSpacing = 0.1 + 0.2;
    c.content.offer = "Kompost „richtig“ – in 6 Wochen";
    c.step = 6;
    c.depth = QMap<QString, QString>{{"richtung", "kino"}, {"ängste", "Zu wenig Zeit\nund Platz"}};
    return c;
}
}

class FunnelConfigTests : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well, so no document of an earlier row is left to be read.
    void init() { TestEnv::freshHome(); }

    void newDocumentHoldsTheDefaults()
    {
        const FunnelConfig c;
        QCOMPARE(c.schema, "nb-funnel-builder");
        QCOMPARE(c.version, 1);
        QCOMPARE(c.step, 1);
        QCOMPARE(c.app.name, "NUBRIK");
        QCOMPARE(c.app.version, Brand::version());
        // Lower case and without the braces that QUuid adds by default.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(c.id).hasMatch());
        QVERIFY(c.id != FunnelConfig().id);
        // UTC to the second, without milliseconds.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(c.createdAt).hasMatch());
        QCOMPARE(c.updatedAt, c.createdAt);
        QCOMPARE(c.funnel.type, "freebie");
        QCOMPARE(c.funnel.pages, FunnelTypes::defaultPages(FunnelType::freebie));
        const Palette& palette = FunnelPresets::palettes().first();
        QCOMPARE(c.brand.paletteId, palette.id);
        QCOMPARE(c.brand.mode, "dark");
        QCOMPARE(c.brand.colors, palette.colors);
        // The line above compares with the table, this one with a fixed value, so a change of the
        // first palette is noticed too.
        QCOMPARE(c.brand.colors.primary, "#c8ff3d");
        const FontPair& pair = FunnelPresets::fontPairs().first();
        QCOMPARE(c.brand.fontPairId, "inter-tight-jetbrains-mono");
        QCOMPARE(c.brand.fonts.heading, pair.heading);
        QCOMPARE(c.brand.fonts.body, pair.body);
        QCOMPARE(c.brand.logo.generator, FunnelConfig::LogoGenerator{});
        QCOMPARE(c.content.ctaChannel, "whatsapp");
        QCOMPARE(c.content.legal.imprintNote, "Impressum und Datenschutz nur mit diesen Angaben, Rechtstexte nicht erfinden.");
        QCOMPARE(c.tech, (FunnelConfig::Tech{"claude", false, "vercel", false}));
        // Absent, not an empty map: the two are written differently.
        QVERIFY(!c.depth);
    }

    void writesKeysSortedAndPlain()
    {
        FunnelConfig c = sampleWithEverything();
        const QByteArray bytes = FunnelWriter::configJSON(c, true);
        // A new configuration has no depth, so the key is missing from this list. With depth set
        // it must come right after createdAt, as the next check shows.
        QCOMPARE(rootKeys(FunnelWriter::configJSON(FunnelConfig(), true)),
                 QStringList({"app", "brand", "content", "createdAt", "funnel", "id", "project", "schema", "start", "step",
                              "tech", "updatedAt", "version"}));
        QCOMPARE(rootKeys(bytes).indexOf("depth"), rootKeys(bytes).indexOf("createdAt") + 1);
        // Slashes and non-ASCII letters are written plainly, without escapes, so addresses and
        // German texts stay readable in the file.
        QVERIFY(!bytes.contains("\\/"));
        QVERIFY(!bytes.contains("\\u"));
        QVERIFY(bytes.contains("\"funnelHackUrl\" : \"https://beispiel.example/a/b?x=1\""));
        QVERIFY(bytes.contains("Kompost „richtig“ – in 6 Wochen"));
        QVERIFY(bytes.contains("\"letterSpacing\" : 0.30000000000000004"));
        // A whole number is written without a fraction. The line break right after it shows that
        // weight is the last key of its object, as the sorting demands.
        QVERIFY(bytes.contains("\"weight\" : 800\n"));
        QVERIFY(bytes.contains("\"version\" : 1\n}"));
        QVERIFY(bytes.contains("\"cta\" : \"–\""));
        // Writing neither changes the configuration nor puts in anything of the moment, so the
        // same input gives the same bytes.
        QCOMPARE(FunnelWriter::configJSON(c, true), bytes);
        QCOMPARE(FunnelWriter::configJSON(FunnelConfig(), false).count("\"letterSpacing\" : -0.02,"), 1);
    }

    void folderIsWrittenWithTildeAndReadBackAbsolute_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        const QString home = "<home>";
        // With true as its second argument, configJSON() shortens the home folder to "~", which
        // keeps the document valid if the home folder has another path.
        QTest::newRow("in the home folder") << home + "/Projekte/a" << "~/Projekte/a" << home + "/Projekte/a";
        QTest::newRow("the home folder itself") << home << "~" << home;
        QTest::newRow("with tilde") << "~/b" << "~/b" << home + "/b";
        QTest::newRow("blanks around") << "  " + home + "/c \n" << "~/c" << home + "/c";
        QTest::newRow("outside") << "/srv/sites/d" << "/srv/sites/d" << "/srv/sites/d";
        // The path begins with the text of the home folder but lies beside it, as /home/anna does
        // to /home/ann. Only a match up to a slash or to the end may be shortened.
        QTest::newRow("name beginning like home") << home + "x/e" << home + "x/e" << home + "x/e";
        QTest::newRow("empty") << "" << "" << "";
    }
    void folderIsWrittenWithTildeAndReadBackAbsolute()
    {
        QFETCH(QString, folder);
        QFETCH(QString, written);
        QFETCH(QString, read);
        folder = withHome(folder);
        written = withHome(written);
        read = withHome(read);
        FunnelConfig c;
        c.project.folder = folder;
        const QByteArray bytes = FunnelWriter::configJSON(c, true);
        QCOMPARE(parse(bytes)["project"].toObject()["folder"].toString(), written);
        // With false the folder is written just as it was given, blanks included.
        QCOMPARE(parse(FunnelWriter::configJSON(c, false))["project"].toObject()["folder"].toString(), folder);
        // The document lies in a folder other than the one it names, so the value read can only
        // come from its contents.
        const QString where = TestEnv::home() + "/doc";
        writeDocument(where, bytes);
        QCOMPARE(FunnelWriter::read(where).project.folder, read);
    }

    void roundTripGivesAnEqualDocument()
    {
        const FunnelConfig c = sampleWithEverything();
        writeDocument(TestEnv::home() + "/x", FunnelWriter::configJSON(c, true));
        // read() expands the tilde itself.
        const FunnelConfig back = FunnelWriter::read("~/x");
        QCOMPARE(back, c);
        QCOMPARE(back.brand.logo.generator.letterSpacing, 0.1 + 0.2);

        // The second round trip leaves the optional fields unset; they must not come back as empty
        // texts.
        FunnelConfig plain;
        plain.project.folder = "/srv/site";
        writeDocument(TestEnv::home() + "/y", FunnelWriter::configJSON(plain, true));
        QCOMPARE(FunnelWriter::read(TestEnv::home() + "/y"), plain);
    }

    // Depth: absent, null and empty stay apart as far as the file allows.
    void depthAbsentNullOrEmpty_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("writtenBack");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << QByteArray();
        // Null is read like a missing key and is not written back, so these two cases merge.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << QByteArray();
        // An empty map counts as present and is written as a bare pair of braces.
        QTest::newRow("empty") << QJsonValue(QJsonObject()) << true << QByteArray("\"depth\" : {},");
        QTest::newRow("texts") << QJsonValue(QJsonObject{{"a/b", "1"}}) << true << QByteArray("\"depth\" : {\n    \"a/b\" : \"1\"\n  },");
    }
    void depthAbsentNullOrEmpty()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, present);
        QFETCH(QByteArray, writtenBack);
        // A new configuration has no depth, so the stored value is all that these rows differ in.
        QJsonObject json = FunnelConfig().toJson();
        setAt(json, {"depth"}, stored);
        writeDocument(TestEnv::home() + "/p", QJsonDocument(json).toJson());
        const FunnelConfig c = FunnelWriter::read(TestEnv::home() + "/p");
        QCOMPARE(c.depth.has_value(), present);
        const QByteArray bytes = FunnelWriter::configJSON(c, true);
        QCOMPARE(bytes.contains("\"depth\""), present);
        if (present)
            QVERIFY2(bytes.contains(writtenBack), bytes.constData());
        FunnelConfig withEmpty = c;
        withEmpty.depth.reset();
        // Without its depth the copy equals the original only if there was none. An empty map is
        // therefore unequal to an absent one.
        QCOMPARE(withEmpty == c, !present);
    }

    void readsWhatItNeedsAndIgnoresTheRest_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QJsonValue>("value");
        // Only versions above the known one are refused.
        QTest::newRow("version 0") << QStringList{"version"} << QJsonValue(0);
        // Type names are compared exactly, so "Freebie" is unknown. It does not stop the reading,
        // but counts as freebie.
        QTest::newRow("type in capitals") << QStringList{"funnel", "type"} << QJsonValue("Freebie");
        QTest::newRow("unknown root key") << QStringList{"extra"} << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("unknown nested key") << QStringList{"brand", "logo", "generator", "glow"} << QJsonValue(true);
        QTest::newRow("optional null") << QStringList{"brand", "portraitFile"} << QJsonValue(QJsonValue::Null);
        QTest::newRow("upper-case colour") << QStringList{"brand", "colors", "primary"} << QJsonValue("#C8FF3D");
    }
    void readsWhatItNeedsAndIgnoresTheRest()
    {
        QFETCH(QStringList, path);
        QFETCH(QJsonValue, value);
        QJsonObject json = FunnelConfig().toJson();
        setAt(json, path, value);
        writeDocument(TestEnv::home() + "/p", QJsonDocument(json).toJson());
        const FunnelConfig c = FunnelWriter::read(TestEnv::home() + "/p");
        QCOMPARE(c.funnelType(), FunnelType::freebie);
        const QByteArray again = FunnelWriter::configJSON(c, true);
        // Whatever read() does not know is dropped, so it is gone after the next write; the
        // optional null is left out as well.
        QVERIFY(!again.contains("extra") && !again.contains("glow") && !again.contains("portraitFile"));
    }

    void readRefuses_data()
    {
        QTest::addColumn<QList<QStringList>>("paths");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("message");
        const QString newer = "Diese funnel-builder.json stammt aus einer neueren Version.";
        const QJsonValue gone(QJsonValue::Undefined);
        QTest::newRow("version 2") << QList<QStringList>{{"version"}} << QJsonValue(2) << "Funnel-Builder" << newer;
        // A foreign schema is reported in the same words as a newer version.
        QTest::newRow("foreign schema") << QList<QStringList>{{"schema"}} << QJsonValue("x") << "Funnel-Builder" << newer;
        // Sets both members to 3, which gives tech a wrong type. The version must be checked
        // first, or the user would read about a type error instead of the newer version.
        QTest::newRow("newer and a key mistyped")
            << QList<QStringList>{{"tech"}, {"version"}} << QJsonValue(3) << "Funnel-Builder" << newer;
        // The message names the member by its whole dotted path.
        QTest::newRow("missing tech.lovable") << QList<QStringList>{{"tech", "lovable"}} << gone << "JSON"
                                              << "„tech.lovable“: fehlt";
        QTest::newRow("missing brand.logo.files") << QList<QStringList>{{"brand", "logo", "files"}} << gone << "JSON"
                                                  << "„brand.logo.files“: fehlt";
        // For a required member null counts as missing, whereas an optional one such as
        // portraitFile may be null.
        QTest::newRow("required null") << QList<QStringList>{{"content"}} << QJsonValue(QJsonValue::Null) << "JSON"
                                       << "„content“: fehlt";
        // A missing schema is a fault in the JSON, unlike a foreign one, which counts as a newer
        // version.
        QTest::newRow("missing schema") << QList<QStringList>{{"schema"}} << gone << "JSON" << "„schema“: fehlt";
        QTest::newRow("step as text") << QList<QStringList>{{"step"}} << QJsonValue("1") << "JSON" << "„step“: falscher Typ";
        // 800.5 must be refused and not rounded; 800 would be accepted.
        QTest::newRow("weight with a fraction") << QList<QStringList>{{"brand", "logo", "generator", "weight"}}
                                                << QJsonValue(800.5) << "JSON"
                                                << "„brand.logo.generator.weight“: keine ganze Zahl";
        QTest::newRow("weights of texts") << QList<QStringList>{{"brand", "fonts", "body", "weights"}}
                                          << QJsonValue(QJsonArray{"400"}) << "JSON"
                                          << "„brand.fonts.body.weights“: Element ist keine ganze Zahl";
        // Depth may be absent or null, but if it is there it must be an object whose values are
        // all texts.
        QTest::newRow("depth a number") << QList<QStringList>{{"depth"}} << QJsonValue(1) << "JSON" << "„depth“: falscher Typ";
        QTest::newRow("depth with a number") << QList<QStringList>{{"depth"}} << QJsonValue(QJsonObject{{"a", 1}}) << "JSON"
                                             << "„depth“: Wert von „a“ ist kein Text";
    }
    void readRefuses()
    {
        QFETCH(QList<QStringList>, paths);
        QFETCH(QJsonValue, value);
        QFETCH(QString, domain);
        QFETCH(QString, message);
        QJsonObject json = FunnelConfig().toJson();
        for (const QStringList& path : paths)
            setAt(json, path, value);
        writeDocument(TestEnv::home() + "/p", QJsonDocument(json).toJson());
        try {
            FunnelWriter::read(TestEnv::home() + "/p");
            // Reached only if read() returns. An exception of another type passes the catch below
            // and fails the test too.
            QFAIL("read a document it must refuse");
        } catch (const NubrikError& error) {
            QCOMPARE(error.domain, domain);
            QCOMPARE(error.message, message);
        }
    }

    void readWithoutTheFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        const QString home = "<home>";
        QTest::newRow("tilde") << "~/x" << "Keine funnel-builder.json in ~/x.";
        // The message shortens the home folder, so this row and the one above read alike.
        QTest::newRow("absolute in home") << home + "/x" << "Keine funnel-builder.json in ~/x.";
        QTest::newRow("outside") << "/nonexistent/y" << "Keine funnel-builder.json in /nonexistent/y.";
        QTest::newRow("a folder named like the file") << "~/z" << "Keine funnel-builder.json in ~/z.";
    }
    void readWithoutTheFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        // The folder itself exists and only the file is missing, so the message is not about a
        // missing folder.
        QDir().mkpath(QDir::homePath() + "/x");
        // The name is taken by a folder, which has to count as no file.
        QDir().mkpath(QDir::homePath() + "/z/funnel-builder.json");
        try {
            FunnelWriter::read(withHome(folder));
            QFAIL("read a missing file");
        } catch (const NubrikError& error) {
            QCOMPARE(error.domain, "Funnel-Builder");
            QCOMPARE(error.code, 1);
            QCOMPARE(error.message, message);
        }
    }

    void malformedFileGivesTheParseError()
    {
        writeDocument(TestEnv::home() + "/p", "{\"schema\": ");
        // A document that breaks off must raise an error; passing it on as an empty object would
        // report a missing member instead.
        QVERIFY_THROWS_EXCEPTION(NubrikError, FunnelWriter::read(TestEnv::home() + "/p"));
    }

    void funnelTypes()
    {
        QCOMPARE(allCases<FunnelType>().size(), 7);
        QVERIFY(!fromRaw<FunnelType>("Freebie"));
        QCOMPARE(fromRaw<FunnelType>("biolink"), FunnelType::biolink);
        // fromRaw() gives nothing for an unknown name, while orFreebie() falls back to freebie.
        QCOMPARE(FunnelTypes::orFreebie("Freebie"), FunnelType::freebie);
        QList<qsizetype> counts;
        for (FunnelType type : allCases<FunnelType>()) {
            const auto pages = FunnelTypes::defaultPages(type);
            counts.append(pages.size());
            // The two legal pages close the list of every type, with the imprint before the
            // privacy page, so each list has at least two entries.
            QCOMPARE(pages.at(pages.size() - 2), (FunnelConfig::Page{"impressum", "Impressum",
                                                                    "Pflichtangaben aus dem Briefing, nichts erfinden",
                                                                    "–", true, false, true}));
            QCOMPARE(pages.last().id, "datenschutz");
            QVERIFY(FunnelTypes::whatsappText(type).endsWith(": "));
        }
        // In the order of the enum, with the two legal pages counted in: the 3 at the end leaves
        // one page of its own.
        QCOMPARE(counts, (QList<qsizetype>{5, 7, 5, 6, 6, 8, 3}));
        QStringList off;
        for (const auto& page : FunnelTypes::defaultPages(FunnelType::website))
            if (!page.enabled)
                off.append(page.id);
        // These website pages are part of the default list but switched off until the user wants
        // them.
        QCOMPARE(off, QStringList({"leistungen", "ueber-mich", "referenzen"}));
        QCOMPARE(FunnelTypes::defaultPages(FunnelType::biolink).first().id, "biolink");
    }

    void folderCheck_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("shown");
        const QString home = "<home>";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("blanks only") << " \n\t" << "" << "";
        QTest::newRow("tilde") << "~" << home << "~";
        QTest::newRow("tilde path") << " ~/Projekte/a\n" << home + "/Projekte/a" << "~/Projekte/a";
        // A tilde followed by a name means that user's home folder, which for root is /root. The
        // next row names no known user and stays unchanged.
        QTest::newRow("root's home") << "~root/x" << "/root/x" << "/root/x";
        QTest::newRow("unknown user") << "~nobody-here-xyz/a" << "~nobody-here-xyz/a" << "~nobody-here-xyz/a";
        // Only a tilde at the start is expanded.
        QTest::newRow("tilde inside") << "/srv/~/a" << "/srv/~/a" << "/srv/~/a";
        // A relative path is not made absolute.
        QTest::newRow("relative") << "site" << "site" << "site";
        // expand() leaves a complete path alone, while display() shortens it.
        QTest::newRow("absolute in home") << home + "/a" << home + "/a" << "~/a";
    }
    void folderCheck()
    {
        QFETCH(QString, path);
        QFETCH(QString, expanded);
        QFETCH(QString, shown);
        QCOMPARE(FolderCheck::expand(withHome(path)), withHome(expanded));
        QCOMPARE(FolderCheck::display(withHome(path)), withHome(shown));
    }
};

NUBRIK_TEST(FunnelConfigTests);
#include "FunnelConfigTests.moc"
