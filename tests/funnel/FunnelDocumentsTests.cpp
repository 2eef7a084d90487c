/*
 * Checks the texts generated from a FunnelConfig: the funnel plan, start prompt, briefing,
 * interview notes, CSS tokens and brand JSON. Tests that need a whole config start from a named
 * one with default values, change the few fields that matter and compare the returned text, so the
 * German wording and spacing are part of what is pinned. The generators are called statically and
 * the config is passed in each time, so the tests share no state and can run in any order.
 * Functions ending in _data supply rows, and Qt Test runs the function of the same name once per
 * row.
 */
#include "TestRegistry.h"
#include "funnel/model/FunnelBriefing.h"
#include "funnel/model/FunnelDocuments.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Sets only the name and folder; everything else keeps the defaults of FunnelConfig. Several
// expectations below rest on those defaults, such as the first pages and their button texts, so
// changing a default can fail tests here.
FunnelConfig named()
{
    FunnelConfig config;
    config.project.name = "Studio Nord";
    config.project.folder = "/srv/studio";
    return config;
}

// The lines of `text` from the one starting with `first` up to, not including, the one
// starting with `end`.
QString section(const QString& text, const QString& first, const QString& end)
{
    const qsizetype from = text.indexOf(first);
    // If `first` is missing, `from` is -1, which indexOf takes as a position counted from the end.
    // The result is then meaningless, so the next line has to test both positions before cutting.
    const qsizetype to = text.indexOf(end, from);
    return from < 0 || to < 0 ? QString() : text.mid(from, to - from);
}
}

class FunnelDocumentsTests : public QObject {
    Q_OBJECT
private slots:
    // The suffix "(Vorschlag)" belongs to button texts that are still the proposed ones. Page 2
    // gets its own text and loses the suffix, while pages 1 and 3 keep theirs.
    void pageTableMarksSuggestions()
    {
        FunnelConfig config = named();
        config.funnel.pages[1].cta = "Jetzt lesen";
        // Uses the same button text as the proposal on page 1, yet row 6 is expected without the
        // suffix. Equal wording alone must therefore not mark a page as a suggestion.
        config.funnel.pages.append({"extra", "Extra", "Mehr zeigen", "Jetzt kostenlos holen", true, false, false});
        // The end marker starts with a line break, so the cut keeps the break that closes the last
        // row. That is why the expected table ends in a newline.
        const QString table = section(FunnelDocuments::funnelMD(config), "| Nr.", "\nKnopftexte");
        QCOMPARE(table, "| Nr. | Seite | Ziel | Haupt-CTA |\n|---|---|---|---|\n"
                        "| 1 | Leadpage | E-Mail-Adresse für das Freebie bekommen | Jetzt kostenlos holen (Vorschlag) |\n"
                        "| 2 | Danke | Anmeldung bestätigen und nächsten Schritt zeigen | Jetzt lesen |\n"
                        "| 3 | Download | Freebie ausliefern | Herunterladen (Vorschlag) |\n"
                        + [&] {
                              // Rows 4 and 5 are built from the config itself, so their default
                              // wording is not pinned here, only their place, their format and the
                              // absence of a suffix. mid(3, 2) takes indexes 3 and 4, which are
                              // numbered 4 and 5; the appended page then has to be row 6.
                              QString legal;
                              int number = 4;
                              for (const auto& page : config.funnel.pages.mid(3, 2))
                                  legal += QString("| %1 | %2 | %3 | %4 |\n").arg(number++).arg(page.title, page.goal, page.cta);
                              return legal;
                          }()
                        + "| 6 | Extra | Mehr zeigen | Jetzt kostenlos holen |\n");

        // With all pages disabled the table shrinks to its header, although the list still holds
        // six pages. Rows depend on the enabled flag, not on the length of the list.
        for (auto& page : config.funnel.pages)
            page.enabled = false;
        QVERIFY(FunnelDocuments::funnelMD(config).contains("|---|---|---|---|\n\n\nKnopftexte"));
    }

    // The type is stored as plain text, so a config can hold a value that no type matches. Label,
    // flow and build plan must then all fall back to the freebie, not just one of them.
    void unknownTypeBuildsAFreebie()
    {
        FunnelConfig config = named();
        config.funnel.type = "raetsel";
        const QString text = FunnelDocuments::funnelMD(config);
        QVERIFY(text.contains("**Typ:** Freebie / Leadpage · **Ablauf:** Leadpage → Danke → (Download)\n"));
        QVERIFY(text.contains("## Bauplan\nLeadpage kurz halten: "));
    }

    void contactLines_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("e-mail") << "email" << "a@b.de" << "E-Mail: a@b.de";
        QTest::newRow("e-mail missing") << "email" << "" << "E-Mail: (fehlt)";
        QTest::newRow("calendar") << "calendar" << "https://cal/x" << "Termin-Link: https://cal/x";
        QTest::newRow("calendar missing") << "calendar" << "" << "Termin-Link: (fehlt)";
        QTest::newRow("whatsapp missing") << "whatsapp" << "" << "WhatsApp: (Nummer fehlt)";
        // A channel that is neither "email" nor "calendar" is treated as WhatsApp, label included.
        QTest::newRow("unknown channel") << "brieftaube" << "+49 1" << "WhatsApp: +49 1";
        // Only an empty value counts as missing. A single blank is printed as it stands, so the
        // line ends in two spaces: one from the label and one from the value.
        QTest::newRow("blank value is a value") << "email" << " " << "E-Mail:  ";
    }
    void contactLines()
    {
        QFETCH(QString, channel);
        QFETCH(QString, value);
        QFETCH(QString, line);
        FunnelConfig::Content content;
        content.ctaChannel = channel;
        // All three fields get the same value, so one column serves every row and the channel
        // decides which label and which missing-value text appear.
        content.email = content.calendarUrl = content.whatsappNumber = value;
        QCOMPARE(FunnelDocuments::channelText(content), line);
    }

    // The checks build on one another through the same content object. The opener stays "(keiner)"
    // until a number is set, even though the text is already there.
    void sharedPieces()
    {
        FunnelConfig::Content content;
        content.whatsappText = "Hallo!";
        QCOMPARE(FunnelDocuments::whatsappText(content), "(keiner)");
        content.whatsappNumber = "+49 1";
        QCOMPARE(FunnelDocuments::whatsappText(content), "Hallo!");
        // Unlike the contact value above, an opener made only of white space counts as none, even
        // with a number present.
        content.whatsappText = " \n";
        QCOMPARE(FunnelDocuments::whatsappText(content), "(keiner)");
        // The form of address is matched exactly: only lower-case "sie" gives the formal form, and
        // the capitalised spelling falls back to "Du".
        content.address = "Sie";
        QCOMPARE(FunnelDocuments::addressForm(content), "Du");
        content.address = "sie";
        QCOMPARE(FunnelDocuments::addressForm(content), "Sie");
    }

    // The column `middle` holds what stands between the fixed opening and the fixed closing of the
    // prompt. Each value starts with a space because the pieces are joined without a separator.
    void startPromptSentences_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("website");
        QTest::addColumn<bool>("framework");
        QTest::addColumn<QString>("middle");
        QTest::newRow("new") << "new" << "" << false << " Halte die Regeln in AGENTS.md ein.";
        // The framework flag replaces the whole rules sentence, whereas the start sources below
        // keep it and append a sentence of their own.
        QTest::newRow("framework") << "new" << "" << true
                                   << " Nutze den Skill nb-funnel bzw. nb-premium-site und halte AGENTS.md ein.";
        // Without an address there is nothing to take over, so the prompt equals that of a new
        // project instead of naming an empty website.
        QTest::newRow("website without address") << "website" << "" << false << " Halte die Regeln in AGENTS.md ein.";
        QTest::newRow("website") << "website" << "https://a.de" << false
                                 << " Halte die Regeln in AGENTS.md ein. Übernimm die Inhalte der bestehenden Webseite "
                                    "https://a.de (Texte prüfen, nichts erfinden).";
        QTest::newRow("template") << "template" << "" << false
                                  << " Halte die Regeln in AGENTS.md ein. Richte dich nach dem Bauplan in VORLAGE.md, "
                                     "falls vorhanden.";
        QTest::newRow("funnel hack") << "funnelHack" << "" << false
                                     << " Halte die Regeln in AGENTS.md ein. Das Erfolgsmuster steht in "
                                        "analyse/ANALYSE.md und ADAPTION.md: Aufbau übernehmen, Texte neu und "
                                        "eigenständig schreiben.";
    }
    void startPromptSentences()
    {
        QFETCH(QString, source);
        QFETCH(QString, website);
        QFETCH(bool, framework);
        QFETCH(QString, middle);
        FunnelConfig config = named();
        config.start.source = source;
        config.start.websiteUrl = website;
        config.tech.framework = framework;
        // Compares the complete prompt, so a changed word in the opening or closing fails every
        // row and needs correcting only here.
        QCOMPARE(FunnelDocuments::startPrompt(config),
                 "# Start-Prompt\n\nBaue den Funnel aus FUNNEL.md für das Briefing in BRIEFING.md. Nutze brand/ für "
                 "Farben, Schriften und Logo, soweit vorhanden."
                     + middle
                     + " Arbeite die Stufen nacheinander ab. Fehlendes weglassen und als offene Frage melden statt "
                       "erfinden. Lege die Seiten als Aufgaben mit `nubrik2 tasks` ab bzw. hake sie dort ab, wenn "
                       "NUBRIK läuft.\n");
    }

    // cssSafe deletes characters rather than escaping them. In the third row the quote, semicolon
    // and both braces go while the blanks around them stay, which leaves two spaces on each side
    // of "body".
    void cssValuesCannotBreakOut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("safe");
        QTest::newRow("colour") << "#c8ff3d" << "#c8ff3d";
        // Single quotes, commas and hyphens have to survive, because font stacks are written with
        // them.
        QTest::newRow("stack") << "'Inter Tight', system-ui, sans-serif" << "'Inter Tight', system-ui, sans-serif";
        QTest::newRow("quote and rule") << "#fff\"; } body { x" << "#fff  body  x";
        QTest::newRow("markup") << "</style><script>" << "/stylescript";
        QTest::newRow("comment end") << "a */ b" << "a  b";
        QTest::newRow("comment end made by removal") << "*;/" << "";
        // U+2028 is the Unicode line separator and goes like the ordinary breaks and the
        // backslash. The escape takes exactly four hex digits, so the "c" after it is a letter of
        // its own and stays.
        QTest::newRow("line breaks") << "a\nb\r\u2028c\\" << "abc";
    }
    void cssValuesCannotBreakOut()
    {
        QFETCH(QString, value);
        QFETCH(QString, safe);
        QCOMPARE(FunnelDocuments::cssSafe(value), safe);
    }

    // An empty weight list is valid input: the heading family still has to appear, and the file
    // must be written through to its last property and closing brace.
    void tokensWithoutWeights()
    {
        FunnelConfig config = named();
        config.brand.fonts.heading.weights = {};
        const QString css = FunnelDocuments::tokensCSS(config);
        // White space counts here: a line break, three spaces, the family, then a space and a
        // comma.
        QVERIFY(css.contains("\n   " + config.brand.fonts.heading.family + " , "));
        QVERIFY(css.endsWith("  --ease: cubic-bezier(0.22, 1, 0.36, 1);\n}\n"));
    }

    // Without a portrait the key is left out entirely, not written as null or an empty string.
    // When one is set, the source path is replaced by a fixed name with the extension in lower
    // case: "/a/Ich.JPG" becomes "brand/portrait.jpg".
    void brandJsonPortraitOnlyWhenSet()
    {
        FunnelConfig config = named();
        const QByteArray without = FunnelDocuments::brandJSON(config);
        QVERIFY(!QJsonDocument::fromJson(without).object().contains("portrait"));
        QVERIFY(without.endsWith('}'));
        config.brand.portraitFile = "/a/Ich.JPG";
        const QJsonObject json = QJsonDocument::fromJson(FunnelDocuments::brandJSON(config)).object();
        QCOMPARE(json.value("portrait").toString(), "brand/portrait.jpg");
        // QJsonObject returns its keys sorted, so this list must stay alphabetical and says
        // nothing about the order in the written text. Any key added to the JSON has to be added
        // here too.
        QCOMPARE(json.keys(), QStringList({"address", "colors", "fontHosting", "fontPairId", "fonts", "language", "logo",
                                           "mode", "name", "paletteId", "portrait", "version"}));
    }

    // Blank input is not handled alike everywhere: a domain of two spaces counts as still open,
    // while the company name is printed with its outer spaces, hence the double space after
    // "Firma:".
    void briefingOfMissingValues()
    {
        FunnelConfig config = named();
        config.project.domain = "  ";
        config.content.legal.company = " Nord GmbH ";
        config.content.language = "en";
        for (auto& page : config.funnel.pages)
            page.enabled = false;
        const QString text = FunnelBriefing::briefing(config);
        // Shared by offer and audience. The price has its own wording, so it is spelled out in the
        // list below.
        const QString missing = "(nicht angegeben – weglassen, nichts erfinden, als offene Frage melden)";
        for (const QString& line : QStringList{"- Domain / Ziel-URL: (noch offen)\n", "- Ablauf: \n", "- Angebot: " + missing + "\n",
                                    "- Zielgruppe: " + missing + "\n",
                                    "- Preis: (nicht angegeben – keinen Preis erfinden)\n",
                                    "- WhatsApp-Vorlagetext: (keiner)\n", "- Sprache: en\n", "- Firma:  Nord GmbH \n"})
            QVERIFY2(text.contains(line), qPrintable(line));
        // With no interview answers the closing sentence has to follow the heading directly, with
        // no empty section between them.
        QVERIFY(text.contains("## Aus dem Interview (wörtlich vom Kunden)\nAlles andere hat der Kunde nicht angegeben"));
    }

    void briefingStartAndLogo_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("logoMode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("logo");
        // A template without a title is shown by its id, and an uploaded logo without a file
        // leaves the line empty.
        QTest::newRow("template without title") << "template" << "upload" << "- Start: Projektvorlage „vorlage-7“\n"
                                                << "- Logo: \n";
        QTest::newRow("website without address") << "website" << "none"
                                                 << "- Start: Bestehende Webseite übernehmen: \n" << "- Logo: keins\n";
        QTest::newRow("generator") << "new" << "generator" << "- Start: Neu\n"
                                   << "- Logo: brand/logo.svg, brand/logo-hell.svg, brand/logo-dunkel.svg, "
                                      "brand/favicon.svg, brand/logo.png\n";
    }
    void briefingStartAndLogo()
    {
        QFETCH(QString, source);
        QFETCH(QString, logoMode);
        QFETCH(QString, start);
        QFETCH(QString, logo);
        FunnelConfig config = named();
        config.start.source = source;
        // Set for all rows, though only the template row may show it; the "new" row still has to
        // read plain "Neu".
        config.start.templateId = "vorlage-7";
        config.brand.logo.mode = logoMode;
        const QString text = FunnelBriefing::briefing(config);
        QVERIFY(text.contains(start));
        QVERIFY(text.contains(logo));
    }

    // Answers are trimmed, and one that is only white space gets no heading, so "nachfragen"
    // leaves no trace. Material is read line by line: empty lines are skipped and each path is
    // reduced to its last part, so "/b/mappe/" becomes "material/mappe".
    void interviewAnswersTrimmedInOrder()
    {
        FunnelConfig config = named();
        config.depth = QMap<QString, QString>{{"einstieg", " Frage zuerst \n"},
                                              {"material", "/a/preise.pdf\n\n/b/mappe/\n"},
                                              {"nachfragen", "  "}};
        QVERIFY(FunnelBriefing::depthMD(config).endsWith("Firma.\n\n### Gewählter Einstieg (vom Kunden ausgesucht)\n"
                                                         "Frage zuerst\n\n### Material in material/\n"
                                                         "- material/preise.pdf\n- material/mappe\n"));
    }

    void brandSection_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("fontPair");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own colours and fonts") << "custom" << "eigene" << "- Farben (eigene Farben): Primär ";
        // The label in brackets is built from the two family names, since a custom pair has no
        // name of its own.
        QTest::newRow("own font pair") << "custom" << "eigene" << "- Schriften (A + B): Überschriften A, Text B – lokal";
        // The three bullets are expected as one unbroken string, so nothing may come between them.
        // The families set in the test, A and B, must not replace the fixed list while the look is
        // open.
        QTest::newRow("open look") << "auto" << ""
                                   << "- Stilrichtung: in Stufe 2 aus Branche, Zielgruppe und Wunschwirkung eigens "
                                      "entwickeln.\n- Farben: in Stufe 2 herleiten und begründen, keine "
                                      "Standardpalette.\n- Schriften: lokal in brand/fonts, eingebunden über "
                                      "brand/fonts.css (falls vorhanden, Newsreader, Bricolage Grotesque, Young Serif, "
                                      "Barlow Condensed, Instrument Sans, Karla). Höchstens zwei Familien verwenden.\n";
    }
    void brandSection()
    {
        QFETCH(QString, palette);
        QFETCH(QString, fontPair);
        QFETCH(QString, expected);
        FunnelConfig config = named();
        config.brand.paletteId = palette;
        config.brand.fontPairId = fontPair;
        config.brand.fonts.heading.family = "A";
        config.brand.fonts.body.family = "B";
        QVERIFY(FunnelBriefing::briefing(config).contains(expected));
    }
};

// Q_OBJECT in a .cpp file needs the .moc include that follows; its name must match this file, or
// the build fails.
NUBRIK_TEST(FunnelDocumentsTests);
#include "FunnelDocumentsTests.moc"
