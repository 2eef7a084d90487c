/*
 * Follows a funnel draft through its life: saved while typing, taken up at start, parked on reset,
 * restored, turned into a variant, started from a template or opened from a project folder.
 * Changes go into a FunnelDraft, and the tests then look both at its config and message and at the
 * files in the support folder. The static persist switch and the files in the test home are shared
 * state, so init sets both up anew before each test. Saving is delayed, so a test that reads files
 * must first let the timer run or call saveNow, and flush the shared writer where parked files
 * matter.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "projects/PremiumStore.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "projects/ProjectRoot.h"

#include <QDir>
#include <QJsonDocument>
#include <QTest>

namespace {
// The default step lies below 6, the step from which a draft counts as built and is neither taken
// up at start nor parked.
FunnelConfig named(const QString& name, qint64 step = 2)
{
    FunnelConfig config;
    config.project.name = name;
    config.step = step;
    return config;
}

// Reads the file itself instead of asking a FunnelDraft, so the checks see what was really
// written.
FunnelConfig storedDraft()
{
    return FunnelConfig::fromJson(QJsonDocument::fromJson(TestEnv::readBytes(FunnelDraft::file())).object());
}

// Keeps the order given by stashed(), because the parking test checks that order as well.
QStringList parkedNames()
{
    QStringList names;
    for (const QFileInfo& info : FunnelDraft::stashed())
        names.append(info.fileName());
    return names;
}

void writeDesign(const QString& folder)
{
    for (const char* part : {"DESIGN.md", "tokens.css", "stil/muster.html"})
        TestEnv::writeFile(folder + "/" + part, "x");
}
}

class FunnelDraftTests : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so no row sees files left by another.
    void init()
    {
        TestEnv::freshHome();
        QVERIFY(QDir().mkpath(AppHome::supportDir()));
        FunnelDraft::persist = true;
    }
    // A failed QVERIFY leaves its test function at once. Resetting the switch here, rather than at
    // the end of a test, keeps a failure from turning saving off for later tests.
    void cleanup() { FunnelDraft::persist = true; }

    void burstOfChangesIsWrittenOnceAfterThePause()
    {
        FunnelDraft draft;
        draft.setName("Y");
        draft.setName("Yo");
        draft.setName("Yog");
        // Flushing first makes the check meaningful: a write that was already queued would now be
        // on disk.
        SerialWriter::shared().flush();
        // Nothing before the pause: the timer runs only in the event loop.
        QVERIFY(!QFile::exists(FunnelDraft::file()));
        // Runs the event loop while it waits, which lets the timer fire. The ten seconds are only
        // an upper limit for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FunnelDraft::file()), 10000);
        QCOMPARE(storedDraft().project.name, QString("Yog"));
        // Readable and writable by the owner only, as drafts hold personal and business details.
        QCOMPARE(TestEnv::mode(FunnelDraft::file()), 0600);
        const QByteArray bytes = TestEnv::readBytes(FunnelDraft::file());
        QVERIFY(bytes.startsWith("{\n"));
        // Qt's own JSON output leaves slashes unescaped, so this shows that the project's format
        // is used. The slash comes from the folder path that setName derives from the name.
        QVERIFY(bytes.contains("\\/"));
    }

    // No event loop runs and the writer is not flushed, so the file must be complete when saveNow
    // returns.
    void pendingSaveIsWrittenAtQuit()
    {
        FunnelDraft draft;
        draft.setName("Kurz vor Schluss");
        draft.saveNow();
        QCOMPARE(storedDraft().project.name, QString("Kurz vor Schluss"));
    }

    void withoutPersistNothingIsWrittenNorTheProfileRead()
    {
        TestEnv::writeFile(AppHome::supportDir() + "/profil.json", R"({"company":"Sommer GmbH"})");
        // The counter-check: with the switch on, the company from the profile does arrive. The
        // empty value two lines further down is therefore due to the switch and not to an
        // unreadable profile.
        QCOMPARE(FunnelDraft::fresh().content.legal.company, QString("Sommer GmbH"));
        FunnelDraft::persist = false;
        QCOMPARE(FunnelDraft::fresh().content.legal.company, QString());
        FunnelDraft draft;
        draft.setName("Mein Kurs");
        // With the switch on, this reset would park the named draft as a file, so it covers the
        // second way of writing besides the normal save.
        draft.reset();
        draft.setName("Zweiter");
        draft.saveNow();
        SerialWriter::shared().flush();
        // The pattern also matches parked drafts, whose names begin with "funnel-entwurf-".
        QCOMPARE(QDir(AppHome::supportDir()).entryList({"funnel-entwurf*"}), QStringList());
    }

    // The rows sit on both sides of the limit: step 5 is resumed, step 6 is not. Cut-off JSON
    // gives an empty draft instead of an error.
    void startTakesOnlyAnUnbuiltDraft_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("touched");
        QTest::newRow("step 5") << JsonWriter::pretty(named("Fünf", 5).toJson()) << "Fünf" << true;
        QTest::newRow("step 6, built") << JsonWriter::pretty(named("Sechs", 6).toJson()) << "" << false;
        QTest::newRow("broken") << QByteArray("{\"schema\":") << "" << false;
    }
    void startTakesOnlyAnUnbuiltDraft()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(bool, touched);
        TestEnv::writeFile(FunnelDraft::file(), file);
        // The constructor reads the saved file, so the file has to be in place before this line. A
        // resumed draft counts its folder as chosen, so later renaming leaves the folder alone.
        FunnelDraft draft;
        QCOMPARE(draft.config().project.name, name);
        QCOMPARE(draft.folderTouched(), touched);
        QCOMPARE(draft.hasDraft(), !name.isEmpty());
    }

    // A parked file is named after the slug and the first six characters of the id, here
    // "mein-kurs" and "3f2a9c". Parking the same draft again thus replaces its file instead of
    // adding one.
    void parkingKeepsOneFilePerDraftAndListsNewestFirst()
    {
        FunnelDraft draft;
        draft.reset(); // nameless: nothing to park
        QCOMPARE(parkedNames(), QStringList());

        FunnelConfig kurs = named("Mein Kurs");
        // A fixed id makes the file name predictable; the drafts further down get their own ids
        // and are checked only by the start of the name.
        kurs.id = "3f2a9c11-0000-4000-8000-000000000000";
        for (int i = 0; i < 2; ++i) {
            draft.setConfig(kurs);
            draft.reset();
        }
        const QString kursFile = AppHome::supportDir() + "/funnel-entwurf-mein-kurs-3f2a9c.json";
        QCOMPARE(parkedNames(), QStringList{"funnel-entwurf-mein-kurs-3f2a9c.json"});
        QCOMPARE(TestEnv::mode(kursFile), 0600);
        // Parked drafts are written on one line, unlike the working draft, which is indented.
        QVERIFY(!TestEnv::readBytes(kursFile).contains('\n'));

        draft.setConfig(named("Zweiter Kurs"));
        draft.reset();
        draft.setConfig(named("Gebaut", 6));
        draft.reset(); // built: not parked
        // Saving and flushing must come before the file time is changed, since a later write would
        // set it back to now.
        draft.saveNow();
        SerialWriter::shared().flush();
        QFile older(kursFile);
        QVERIFY(older.open(QIODevice::ReadWrite));
        // Both files are written within moments of each other, so their times could be equal.
        // Moving one back by a day makes the newest-first order certain.
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        QCOMPARE(parkedNames().size(), 2);
        QVERIFY(parkedNames().first().startsWith("funnel-entwurf-zweiter-kurs-"));
        QCOMPARE(parkedNames().last(), QString("funnel-entwurf-mein-kurs-3f2a9c.json"));

        draft.restore(kursFile);
        QCOMPARE(draft.config().project.name, QString("Mein Kurs"));
        QVERIFY(draft.folderTouched());
        QCOMPARE(draft.message(), std::optional<QString>("Entwurf „Mein Kurs“ geöffnet."));
        // A failed restore only sets the message; the draft opened just before must stay in place.
        draft.restore(AppHome::supportDir() + "/fehlt.json");
        QCOMPARE(draft.message(), std::optional<QString>("Entwurf ließ sich nicht lesen."));
        QCOMPARE(draft.config().project.name, QString("Mein Kurs"));
    }

    void variantDropsTheAudienceAndSharesAFinishedDesign_data()
    {
        QTest::addColumn<bool>("design");
        QTest::newRow("with design") << true;
        QTest::newRow("without design") << false;
    }
    void variantDropsTheAudienceAndSharesAFinishedDesign()
    {
        QFETCH(bool, design);
        const QString source = TestEnv::home() + "/Projects/yoga-kurs";
        QVERIFY(QDir().mkpath(source));
        if (design)
            writeDesign(source);
        FunnelConfig yoga = named("Yoga Kurs", 6);
        yoga.project.folder = source;
        yoga.content.offer = "Yoga am Morgen";
        yoga.content.audience = "Büroleute";
        yoga.content.outcome = "Weniger Rücken";
        // Of these eight answers only "sparen" survives in the variant; the other seven are
        // dropped along with audience and outcome.
        yoga.depth = QMap<QString, QString>{{"problem", "a"}, {"versucht", "b"}, {"einwaende", "c"}, {"nichtfuer", "d"},
                                            {"quelle", "e"},   {"einstieg", "f"}, {"nachfragen", "g"}, {"sparen", "1"}};
        FunnelDraft draft;
        draft.setConfig(yoga);
        draft.variant();
        const FunnelConfig& v = draft.config();
        QCOMPARE(v.project.name, QString("Yoga Kurs Variante"));
        QCOMPARE(v.project.slug, QString("yoga-kurs-variante"));
        QCOMPARE(v.project.folder, ProjectRoot::folder("yoga-kurs-variante"));
        QCOMPARE(v.step, qint64(3));
        // A new id is needed because parked files are named by it and the writer must keep variant
        // and original apart.
        QVERIFY(v.id != yoga.id);
        QCOMPARE(v.content.offer, QString("Yoga am Morgen"));
        QVERIFY(v.content.audience.isEmpty() && v.content.outcome.isEmpty());
        QMap<QString, QString> expected{{"sparen", "1"}};
        // The design is shared by reference: the variant stores the source folder under "familie".
        // Without design files the key is absent and the message loses its last sentence.
        if (design)
            expected.insert("familie", source);
        QCOMPARE(v.depth, std::optional(expected));
        QCOMPARE(draft.message(), std::optional<QString>(QString("Variante von „Yoga Kurs“: Beschreib jetzt nur die neue Zielgruppe.")
                                                         + (design ? " Das Design wird übernommen." : "")));
        // The folder was derived from the name, so it must keep following when the variant is
        // renamed.
        QVERIFY(!draft.folderTouched());
    }

    void templateCategoryChoosesTheType_data()
    {
        QTest::addColumn<QString>("kategorie");
        QTest::addColumn<QString>("type");
        QTest::newRow("shop") << "shop" << "sales";
        // Categories are matched with their exact case; an unmatched one becomes a website.
        QTest::newRow("Shop is no category") << "Shop" << "website";
        QTest::newRow("leadpage") << "leadpage" << "freebie";
        QTest::newRow("funnel") << "funnel" << "webinar";
        QTest::newRow("mitglieder") << "mitglieder" << "sales";
    }
    void templateCategoryChoosesTheType()
    {
        QFETCH(QString, kategorie);
        QFETCH(QString, type);
        FunnelDraft draft;
        draft.start(PremiumStore::Vorlage{"kurs-1", "Kurs", kategorie});
        QCOMPARE(draft.config().funnel.type, type);
        // The result of fromRaw is dereferenced unchecked, so each type in the rows above must be
        // a valid raw name.
        QCOMPARE(draft.config().funnel.pages, FunnelTypes::defaultPages(*fromRaw<FunnelType>(type)));
        QCOMPARE(draft.config().start.source, QString("template"));
        QCOMPARE(draft.config().start.templateId, std::optional<QString>("kurs-1"));
        QCOMPARE(draft.config().step, qint64(1));
    }

    // A stored step of 9 is lowered to 6, the id is kept, and the message shows the home folder as
    // "~".
    void openCapsTheStepAndReportsABrokenFile()
    {
        const QString folder = TestEnv::home() + "/Projects/kurs";
        FunnelConfig built = named("Kurs", 9);
        built.project.folder = folder;
        TestEnv::writeFile(folder + "/funnel-builder.json", FunnelWriter::configJSON(built, true));
        FunnelDraft draft;
        // Opening a project parks the current draft, and only a named, unbuilt one leaves a file
        // that can be checked.
        draft.setConfig(named("Anderer"));
        QVERIFY(draft.open(folder));
        QCOMPARE(draft.config().step, qint64(6));
        QCOMPARE(draft.config().id, built.id);
        QVERIFY(draft.folderTouched());
        QCOMPARE(draft.message(), std::optional<QString>("Geöffnet: ~/Projects/kurs"));
        QVERIFY(parkedNames().first().startsWith("funnel-entwurf-anderer-"));

        TestEnv::writeFile(folder + "/funnel-builder.json", "{");
        QString readerText;
        // The expected text is taken from the reader itself, so its wording is not repeated here.
        // If the reader did not throw, the text would stay empty and the check after this block
        // would fail.
        try {
            FunnelWriter::read(folder);
        } catch (const NubrikError& error) {
            readerText = error.message;
        }
        QVERIFY(!readerText.isEmpty());
        QVERIFY(!draft.open(folder));
        QCOMPARE(draft.message(), std::optional(readerText));
        // The broken file must not disturb the draft opened before it.
        QCOMPARE(draft.config().id, built.id);
    }

    void nameCarriesFolderAndLogoText()
    {
        FunnelDraft draft;
        QString typed;
        // Types the name letter by letter, since the logo text follows only while it still equals
        // the previous name. One step is "Yoga " with a trailing blank, so the text must be copied
        // untrimmed.
        for (const QChar c : QString("Yoga Kurs")) {
            typed += c;
            draft.setName(typed);
            QCOMPARE(draft.config().brand.logo.generator.text, typed);
        }
        QCOMPARE(draft.config().project.folder, ProjectRoot::folder("yoga-kurs"));
        FunnelConfig config = draft.config();
        // From here the logo text differs from the name and counts as the user's own, so renaming
        // must leave it as "YK".
        config.brand.logo.generator.text = "YK";
        draft.setConfig(config);
        draft.setName("Yoga Kurse");
        QCOMPARE(draft.config().brand.logo.generator.text, QString("YK"));
        draft.setName("");
        QCOMPARE(draft.config().project.folder, QString());
        // Once the folder is marked as chosen, a new name no longer fills it, not even when it is
        // empty.
        draft.setFolderTouched(true);
        draft.setName("Neu");
        QCOMPARE(draft.config().project.folder, QString());
    }

    void typeChangeReplacesOnlyAnUntouchedOpener()
    {
        FunnelDraft draft;
        const QString freebieOpener = draft.config().content.whatsappText;
        draft.setType(FunnelType::quiz);
        // The draft has no offer yet, so the placeholder is filled with "dein Angebot".
        QCOMPARE(draft.config().content.whatsappText, FunnelTypes::whatsappText(FunnelType::quiz).replace("{angebot}", "dein Angebot"));
        QVERIFY(draft.config().content.whatsappText != freebieOpener);
        FunnelConfig config = draft.config();
        config.content.whatsappText = "Hallo, ich will mehr wissen";
        // Removing a page makes the list differ from the type's defaults; otherwise choosing the
        // same type again could reset the pages unnoticed.
        config.funnel.pages.removeLast();
        draft.setConfig(config);
        draft.setType(FunnelType::quiz); // same type: pages stay
        QCOMPARE(draft.config().funnel.pages, config.funnel.pages);
        draft.setType(FunnelType::webinar);
        QCOMPARE(draft.config().content.whatsappText, QString("Hallo, ich will mehr wissen"));
    }
};

// As with any Q_OBJECT class in a .cpp file, the .moc include below must stay and match the file
// name.
NUBRIK_TEST(FunnelDraftTests);
#include "FunnelDraftTests.moc"
