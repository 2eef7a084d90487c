/*
 * Follows the quick start from raw material to a filled draft: Prefill tells an address from free
 * text, loads and reduces web pages, and apply() writes answers into empty fields. LoopbackServer
 * plays the website and a fake `claude` on the path plays the model, steered by environment
 * variables. QuickStartModel joins these steps and works asynchronously, so its tests wait with
 * QTRY macros and then read the note and the draft. The environment belongs to the whole process,
 * so init() resets part of it for each row and cleanupTestCase() removes it at the end.
 */
#include "FakeAgents.h"
#include "LoopbackServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/model/Prefill.h"
#include "funnel/model/QuickStartModel.h"
#include "funnel/model/views/QuickStartBox.h"

#include <QTest>

using Answers = Prefill::Answers;

namespace {
// Imprint, contact with a capital K, blog, about with a fragment, another host's FAQ, a fragment.
const QString kHome = QString::fromUtf8("<a href=\"/impressum\">Impressum</a> <a href='/Kontakt'>K</a> <a href=\"/blog\">Blog</a>\n"
                                        "<a href=\"/about#x\">Über</a> <a href=\"https://anderer.example/faq\">FAQ</a> "
                                        "<a href=\"#faq\">Oben</a>");

QStringList paths(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        out.append(url.toString());
    return out;
}
}

class PrefillTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    QString argsFile;
    QString argsLog;

private slots:
    // The login shell is set up once for the class: its path holds only the folder with the fake
    // `claude`.
    void initTestCase() { shell.usePath({shell.folderWith({"claude"})}); }
    void init()
    {
        // The fresh home comes first, because the two argument files below are placed in it and
        // must not contain calls from an earlier row.
        TestEnv::freshHome();
        FunnelDraft::persist = false;
        argsFile = TestEnv::home() + "/args";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
        argsLog = TestEnv::home() + "/args.log";
        qputenv("NUBRIK_FAKE_ARGS_LOG", argsLog.toUtf8());
        // The test for late replies sets a delay; without this line it would slow down whatever
        // runs after it.
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }
    void cleanupTestCase()
    {
        FunnelDraft::persist = true;
        qunsetenv("NUBRIK_FAKE_ARGS_FILE");
        qunsetenv("NUBRIK_FAKE_ARGS_LOG");
        qunsetenv("NUBRIK_FAKE_REPLY");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    // Material counts as an address when it is one http or https URL, or a bare domain, which gets
    // https in front after trimming. Words with blanks, other schemes and hosts without a dot
    // remain free text.
    void addressOrFreeText_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("address"); // empty: free text
        QTest::newRow("bare domain") << " beispiel.de\t" << "https://beispiel.de";
        QTest::newRow("with scheme") << "http://beispiel.de/kurse" << "http://beispiel.de/kurse";
        QTest::newRow("sentence") << "Ich gebe Kurse. Komm vorbei." << "";
        QTest::newRow("one word") << "Yogakurse" << "";
        QTest::newRow("other scheme") << "ftp://beispiel.de" << "";
        QTest::newRow("host without dot") << "http://localhost/x.html" << "";
    }
    void addressOrFreeText()
    {
        QFETCH(QString, material);
        QFETCH(QString, address);
        const auto url = Prefill::url(material);
        // No result is shown as an empty string, which is how the table marks free text.
        QCOMPARE(url ? url->toString() : QString(), address);
    }

    void linksPickTellingPagesOfTheSameSite()
    {
        // Three of the six links remain. The comparison of names ignores case, so /Kontakt is
        // found; /about#x loses its fragment; /blog isn't a telling page, the FAQ is on another
        // host, and #faq only points into the same page.
        QCOMPARE(paths(Prefill::links(kHome, QUrl("https://beispiel.de/"))),
                 (QStringList{"https://beispiel.de/impressum", "https://beispiel.de/Kontakt", "https://beispiel.de/about"}));
        QString many;
        for (int i = 0; i < 6; ++i)
            many += "<a href=\"/angebot-" + QString::number(i) + "\">";
        // Six matching links are cut to four, which limits how many pages are loaded after the
        // home page.
        QCOMPARE(Prefill::links(many, QUrl("https://beispiel.de/")).size(), 4);
    }

    void textKeepsOnlyWhatReaders_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Script, style, comment and svg vanish with their content, so the <b> inside the script
        // string is never taken for a tag. The end of the paragraph becomes the line break before
        // B.
        QTest::newRow("hidden content") << "<p>A</p><script>var b='<b>';</script><STYLE>p{}</style><!-- c --><svg><text>S</text></svg>B"
                                        << "A\nB";
        QTest::newRow("closing tag in other case") << "<SCRIPT type=x>x</script>y" << "y";
        // Without a closing tag only the tag itself goes and the text after it stays, so a broken
        // page doesn't lose its whole remainder.
        QTest::newRow("unclosed script") << "<p>a</p><script>x" << "a\nx";
        // Entities are decoded, runs of blanks shrink to one, and lines left empty disappear.
        QTest::newRow("entities and blanks") << "Preis:&nbsp;10&euro; &amp;  mehr\n\n  <br/>  Gr&uuml;&szlig;e" << "Preis: 10€ & mehr\nGrüße";
        QTest::newRow("block ends") << "<div>Eins</div><li>Zwei</li><h2>Drei</h2>Vier<br>Fünf" << "Eins\nZwei\nDrei\nVier\nFünf";
        // "<>" has no tag name and is therefore kept as text.
        QTest::newRow("empty tag stays") << "a <> b" << "a <> b";
    }
    void textKeepsOnlyWhatReaders()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(Prefill::text(html), text);
    }

    void siteReadsHomeAndTellingPages_data()
    {
        QTest::addColumn<QString>("home");     // the answer for "/": status, redirect or body
        QTest::addColumn<bool>("loaded");
        QTest::newRow("pages") << "pages" << true;
        QTest::newRow("redirect on the same host") << "same" << true;
        QTest::newRow("redirect to another host") << "other" << false;
        QTest::newRow("4,000,000 bytes") << "big" << false;
        QTest::newRow("status 500") << "error" << false;
    }
    void siteReadsHomeAndTellingPages()
    {
        QFETCH(QString, home);
        QFETCH(bool, loaded);
        // The 12,000 letters push the home page past kPageCharacters, so the cut and the " …"
        // after it can be checked.
        const QByteArray page = (kHome + "\n<p>" + QString(12000, 'x') + "</p>").toUtf8();
        LoopbackServer server([&](const LoopbackServer::Request& request) -> LoopbackServer::Answer {
            if (request.path == "/" && home == "same")
                return {302, {}, {{"Location", "/start"}}};
            // This is the same server and port, but under the name localhost. The host name
            // differs from the one asked for, and that is enough to refuse the redirect.
            if (request.path == "/" && home == "other")
                return {302, {}, {{"Location", "http://localhost:" + QByteArray::number(server.port()) + "/start"}}};
            // A body of exactly kMaxBytes already fails, so a page has to be smaller than the
            // limit.
            if (request.path == "/" && home == "big")
                return {200, QByteArray(Prefill::kMaxBytes, 'x')};
            if (request.path == "/" && home == "error")
                return {500, {}};
            if (request.path == "/" || request.path == "/start")
                return {200, page};
            // A linked page that can't be loaded is left out and the others are still used; only
            // trouble with the home page makes the whole result empty.
            if (request.path == "/Kontakt")
                return {404, {}};
            return {200, "<h1>Seite " + request.path + "</h1>"};
        });
        const auto text = Prefill::site(QUrl(server.address() + "/"));
        QCOMPARE(text.has_value(), loaded);
        if (!loaded)
            return;
        // The block keeps the address asked for, also after a redirect.
        const QString homeText = ("Impressum K Blog\nÜber FAQ Oben\n" + QString(12000, 'x')).left(Prefill::kPageCharacters);
        // One block per page, separated by a blank line, in the order of the links. /Kontakt is
        // absent because of its 404.
        QCOMPARE(*text, "## /\n" + homeText + " …\n\n## /impressum\nSeite /impressum\n\n## /about\nSeite /about");
    }

    void applyFillsOnlyEmptyFields_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QString>("offerBefore");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("name");
        // Both contact answers are taken and counted, but the channel can be only one, and
        // calendar goes before whatsapp.
        QTest::newRow("calendar wins an empty contact block")
            << Answers{{"whatsapp", "0170 1"}, {"calendar", "https://cal.example/x"}} << "" << 2 << "" << "calendar" << "";
        // The offer is already filled, so only the email counts, and it moves the channel from its
        // initial "whatsapp" to "email".
        QTest::newRow("filled offer stays") << Answers{{"offer", "Anders"}, {"email", "a@b.de"}} << "Mein Kurs" << 1
                                            << "Mein Kurs" << "email" << "";
        // Blanks and line breaks alone count as empty, so the answer replaces them.
        QTest::newRow("blank offer is empty") << Answers{{"offer", "Yoga"}} << " \n" << 1 << "Yoga" << "whatsapp" << "";
        // A name is cut to 50 characters; the 60 given here show the limit.
        QTest::newRow("name of the project") << Answers{{"name", QString(60, 'n')}} << "" << 1 << "" << "whatsapp"
                                             << QString(50, 'n');
        // The draft is of type "freebie", which has t.inhalt but not t.termin. "typ" doesn't
        // change the type either, so one of the three answers counts.
        QTest::newRow("depth of the type only")
            << Answers{{"t.inhalt", "E-Book"}, {"t.termin", "Montag"}, {"typ", "quiz"}} << "" << 1 << "" << "whatsapp" << "";
    }
    void applyFillsOnlyEmptyFields()
    {
        QFETCH(Answers, answers);
        QFETCH(QString, offerBefore);
        QFETCH(int, taken);
        QFETCH(QString, offer);
        QFETCH(QString, channel);
        QFETCH(QString, name);
        FunnelDraft draft;
        FunnelConfig config = draft.config();
        config.content.offer = offerBefore;
        draft.setConfig(config);
        QCOMPARE(Prefill::apply(answers, draft), taken);
        QCOMPARE(draft.config().content.offer, offer);
        QCOMPARE(draft.config().content.ctaChannel, channel);
        QCOMPARE(draft.config().project.name, name);
        // Where a row has no such answer, both lookups give an empty string, so one line serves
        // the whole table.
        QCOMPARE(draft.config().depth->value("t.inhalt"), answers.value("t.inhalt"));
        QVERIFY(!draft.config().depth->contains("t.termin"));
        QCOMPARE(draft.config().funnel.type, QString("freebie"));
    }

    void quickStartReportsItsOutcome_data()
    {
        QTest::addColumn<QString>("material"); // "site" for the loopback server's address
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("note"); // %1 stands for the strength
        // The offer and the audience make 2; the unknown key "x" is neither stored nor counted.
        QTest::newRow("text") << "Ich gebe Yogakurse für Büroleute." << R"({"offer":"Yogakurse","audience":" Büroleute ","x":3})"
                              << "2 Angaben übernommen. Bitte prüfen, Stärke jetzt %1 %.";
        QTest::newRow("website") << "site" << R"({"offer":"Yogakurse"})"
                                 << "1 Angaben übernommen. Bitte prüfen, Stärke jetzt %1 %.";
        QTest::newRow("no answer") << "Yoga für alle." << "kein JSON" << "Keine Antwort von Claude. Bist du angemeldet und online?";
        // A blank answer is treated as none, which gives a different note from a reply that isn't
        // JSON.
        QTest::newRow("nothing new") << "Yoga für alle." << R"({"offer":" "})" << "Nichts Neues gefunden.";
        // Nothing is expected to listen on port 1, so loading fails and the note speaks of the
        // website, not of the reply.
        QTest::newRow("site not loaded") << "http://127.0.0.1:1/" << "{}" << "Die Webseite ließ sich nicht laden.";
    }
    void quickStartReportsItsOutcome()
    {
        QFETCH(QString, material);
        QFETCH(QString, reply);
        QFETCH(QString, note);
        LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Answer{200, "<h1>Yoga am See</h1>"}; });
        if (material == "site")
            material = server.address() + "/";
        // Set before run(), because the fake `claude` takes its reply from the environment it is
        // started with.
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        FunnelDraft draft;
        QuickStartModel model(draft);
        // The search for `claude` finishes only after the model is built, and canRun() is checked
        // once it has succeeded.
        QTRY_VERIFY_WITH_TIMEOUT(model.claudeFound(), 10000);
        model.setSource(material);
        QVERIFY(model.canRun());
        model.run();
        // run() returns while the work is still going on. These three checks come before the event
        // loop turns again, so they see the busy state, in which a second run is blocked.
        QVERIFY(model.busy());
        QCOMPARE(model.buttonLabel(), QString("Claude liest …"));
        QVERIFY(!model.canRun());
        QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 20000);
        // The strength is computed from the draft after the run, since the new answers have
        // changed it. Notes without %1 are compared as they are, because arg() would find no place
        // to fill.
        QCOMPARE(model.note(), std::optional(note.contains("%1") ? note.arg(BriefCheck::score(draft.config())) : note));
        if (material.startsWith(server.address())) {
            // Only the website row gets here. The draft records where the material came from and
            // the address as it was entered.
            QCOMPARE(draft.config().start.source, QString("website"));
            QCOMPARE(draft.config().start.websiteUrl, std::optional(material));
            // The question fit that follows calls `claude` again, so every call's arguments are kept.
            QVERIFY(TestEnv::readText(argsLog).contains("<material>\n## /\nYoga am See\n</material>"));
        }
    }

    void lateReplyReachesOnlyTheDraftItWasFor_data()
    {
        QTest::addColumn<bool>("newDraft");
        QTest::newRow("box closed meanwhile") << false;
        QTest::newRow("new draft meanwhile") << true;
    }
    void lateReplyReachesOnlyTheDraftItWasFor()
    {
        QFETCH(bool, newDraft);
        qputenv("NUBRIK_FAKE_REPLY", R"({"offer":"Yogakurse"})");
        // Delays the reply by a second, so it is still on its way when the box is deleted or the
        // draft reset.
        qputenv("NUBRIK_FAKE_SLEEP", "1");
        FunnelDraft draft;
        // On the heap, because one row deletes it in the middle of a call.
        auto* box = new QuickStartBox(draft);
        // This reference is into the box and dies with it, so nothing may use the model after the
        // delete; the row that closes the box asks only the draft.
        QuickStartModel& model = box->model();
        QTRY_VERIFY_WITH_TIMEOUT(model.claudeFound(), 10000);
        model.setSource("Yoga für alle.");
        model.run();
        if (newDraft) {
            // After reset() the reply belongs to a draft that no longer exists. The model still
            // finishes, but it writes no note and leaves the offer empty.
            draft.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 20000);
            QCOMPARE(model.note(), std::optional<QString>());
            QCOMPARE(draft.config().content.offer, QString());
            delete box;
        } else {
            delete box;
            // Closing the box doesn't stop the call: the answer still reaches the draft, which
            // outlives the box.
            QTRY_COMPARE_WITH_TIMEOUT(draft.config().content.offer, QString("Yogakurse"), 20000);
        }
    }
};

NUBRIK_TEST(PrefillTests);
#include "PrefillTests.moc"
