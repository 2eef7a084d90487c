/*
 * Checks how BriefCheck finds gaps in a FunnelConfig and turns them into a score, and which
 * questions FunnelDepth asks for a funnel type. The tests start from freshDraft, where nearly
 * everything is open, or from filledDraft, where nothing is, and change a few inputs in memory.
 * Answers, switches and own questions share one string map, c.depth, under keys such as "problem",
 * "aus.problem", "frage.2" and "antwort.2". The active questions feed the gaps, and the gaps feed
 * the score, so a change to a question table shifts the numbers expected in several tests.
 */
#include "TestRegistry.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/assist/FunnelDepth.h"
#include "projects/FunnelConfig.h"

#include <QTest>

namespace {
// What a fresh draft without a business profile holds: a freebie, WhatsApp, every text empty,
// the look left open, no portrait, an empty depth map.
FunnelConfig freshDraft(const QString& type = "freebie")
{
    FunnelConfig c;
    c.funnel.type = type;
    c.brand.paletteId = "auto";
    // Makes sure there is a map, because the tests write through *c.depth without checking the
    // optional.
    c.depth.emplace();
    return c;
}

// Keeps the order of the gaps, so a comparison of ids checks the sorting as well.
QStringList ids(const QList<BriefCheck::Gap>& gaps)
{
    QStringList out;
    for (const auto& gap : gaps)
        out.append(gap.id);
    return out;
}

// The same for questions, which lets active() be compared by id without its titles and hints.
QStringList ids(const QList<DepthQuestion>& questions)
{
    QStringList out;
    for (const auto& question : questions)
        out.append(question.id);
    return out;
}

// Builds an answer of an exact length: words(3) is "Wort Wort Wort", three words parted by single
// blanks.
QString words(int count, const QString& word = "Wort")
{
    return QStringList(count, word).join(' ');
}

// Every input answered well, with all six own questions.
FunnelConfig filledDraft()
{
    FunnelConfig c = freshDraft();
    c.content.offer = "Ein Onlinekurs für Hobbygärtner über Kompost in sechs Wochen";
    c.content.audience = "Hobbygärtner mit eigenem Garten, die Abfall sparen wollen";
    c.content.outcome = "Sie haben nach sechs Wochen eigenen Kompost";
    c.content.whatsappNumber = "+49 170 000000";
    c.brand.portraitFile = "/bilder/ich.jpg";
    (*c.depth)["richtung"] = "kino";
    // The own questions must be set before the next loop. active() lists a slot only once it has
    // text, and the loop then answers "antwort.1" to "antwort.6" too.
    for (int slot = 1; slot <= 6; ++slot)
        (*c.depth)[QString("frage.%1").arg(slot)] = QString("Eigene Frage %1?").arg(slot);
    // Nine words are above the eight that a three-line answer needs, so no answer counts as too
    // short.
    for (const auto& question : FunnelDepth::active(c))
        (*c.depth)[question.id] = words(9, "Antwort");
    return c;
}
}

class BriefCheckTests : public QObject {
    Q_OBJECT
private slots:
    // The 23 gaps are the 17 questions of a freebie plus offer, audience, outcome, contact, photos
    // and look. The empty offer weighs 2 and the other 22 weigh 0.8 each, 19.6 in all; 100 * (1 -
    // 19.6 / 23) is 14.78, cut to 14.
    void freshDraftGaps()
    {
        const auto gaps = BriefCheck::gaps(freshDraft());
        QCOMPARE(gaps.size(), 23);
        QCOMPARE(BriefCheck::score(freshDraft()), 14);
        QStringList firstTexts;
        // first(5) needs at least five entries, which the size check above has already made
        // certain.
        for (const auto& gap : gaps.first(5))
            firstTexts.append(gap.text);
        QCOMPARE(firstTexts, QStringList({"Fehlt: Was bietest du an?", "Würde helfen: Für wen ist es?",
                                          "Würde helfen: Was ist danach besser?",
                                          "Würde helfen: Was genau steckt im Gratis-Angebot?",
                                          "Würde helfen: Wie bekommt man es?"}));
        // Blocking first, then the central inputs in generation order, then the rest.
        QCOMPARE(ids(gaps), QStringList({"offer",  "audience", "outcome",   "t.inhalt", "t.lieferung", "t.danach",
                                         "problem", "ablauf",  "anders",    "kontakt",  "versucht",    "belege",
                                         "einwaende", "fragen", "nichtfuer", "person",  "knapp",       "ton",
                                         "quelle",  "impressum", "formular", "fotos",   "wirkung"}));
        QVERIFY(gaps.first().blocking);
        // Only the empty offer blocks; it alone gets "Fehlt", while the other empty inputs get
        // "Würde helfen".
        QCOMPARE(std::count_if(gaps.begin(), gaps.end(), [](const auto& g) { return g.blocking; }), 1);
        // The steps run 4, 3, 5 at these places, so the list is not sorted by step: "belege" is on
        // step 4, "impressum" on 3 and "wirkung" on 5.
        QCOMPARE(gaps.at(11).step, 4);
        QCOMPARE(gaps.at(19).step, 3);
        QCOMPARE(gaps.last().step, 5);
    }

    // An empty hint means that the offer causes no gap. Then 22 gaps of 0.8 remain, 17.6 against
    // 23, which gives 23. A short or vague offer costs less than an empty one: the score is 21
    // instead of 14.
    void offerHints_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("score");
        QTest::newRow("concrete") << "Ein Onlinekurs für Hobbygärtner über Kompost in sechs Wochen" << QString() << 23;
        QTest::newRow("one word") << "Yoga" << "Zu knapp: Was bietest du an?" << 21;
        // Seven words are still too few for the offer.
        QTest::newRow("seven words") << words(7) << "Zu knapp: Was bietest du an?" << 21;
        QTest::newRow("stock phrase")
            << "Ganzheitliches Coaching für Mütter in Teilzeit mit kleinen Kindern"
            << "„ganzheitlich“ sagt wenig: Was bietest du an? – werde konkret" << 21;
        // With 25 words the stock phrase is tolerated; in the nine words of the row before it is
        // reported.
        QTest::newRow("stock phrase in a long offer") << words(24) + " ganzheitlich" << QString() << 23;
        // "Jeder" comes first in the sentence and is in the table as well, yet the hint names
        // „innovativ“, because the order of the table decides and not that of the text.
        QTest::newRow("first phrase of the table wins")
            << "Jeder bekommt eine hochwertige und innovative Beratung vor Ort heute"
            << "„innovativ“ sagt wenig: Was bietest du an? – werde konkret" << 21;
    }
    void offerHints()
    {
        QFETCH(QString, offer);
        QFETCH(QString, hint);
        QFETCH(int, score);
        FunnelConfig c = freshDraft();
        c.content.offer = offer;
        const auto gaps = BriefCheck::gaps(c);
        const auto offerGap = std::find_if(gaps.begin(), gaps.end(), [](const auto& g) { return g.id == "offer"; });
        // An absent gap reads as an empty string, so one comparison covers both the rows with a
        // hint and those without.
        QCOMPARE(offerGap == gaps.end() ? QString() : offerGap->text, hint);
        QCOMPARE(BriefCheck::score(c), score);
        if (offerGap != gaps.end()) // a short or vague offer sorts with the other hints
            QCOMPARE(ids(gaps).indexOf("offer"), ids(gaps).indexOf("kontakt") + 1);
    }

    // A biolink has three questions instead of seventeen, and neither audience nor outcome is
    // asked for.
    void biolinkAsksLittle()
    {
        FunnelConfig c = freshDraft("biolink");
        QCOMPARE(ids(FunnelDepth::active(c)), QStringList({"t.links", "impressum", "formular"}));
        QCOMPARE(BriefCheck::score(c), 15);
        // One word for the audience and an empty outcome: both stay out of the list, although a
        // fresh freebie draft reports both when empty.
        c.content.audience = "Gärtner";
        const QStringList gapIds = ids(BriefCheck::gaps(c));
        QVERIFY(!gapIds.contains("audience"));
        QVERIFY(!gapIds.contains("outcome"));
        QCOMPARE(gapIds, QStringList({"offer", "t.links", "kontakt", "impressum", "formular", "fotos", "wirkung"}));
    }

    // The type is matched with its case: "Freebie" is not a known type and falls back to the
    // freebie questions, gaps and score.
    void unknownTypeCountsAsFreebie()
    {
        const FunnelConfig unknown = freshDraft("Freebie");
        QCOMPARE(FunnelDepth::active(unknown), FunnelDepth::all(FunnelType::freebie));
        QCOMPARE(BriefCheck::gaps(unknown), BriefCheck::gaps(freshDraft()));
        QCOMPARE(BriefCheck::score(unknown), 14);
    }

    // Only the exact value "1" under "aus." plus the question id switches a question off; "true"
    // and an empty value leave it on.
    void switchedOffQuestions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("off");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("true") << "true" << false;
    }
    void switchedOffQuestions()
    {
        QFETCH(QString, value);
        QFETCH(bool, off);
        FunnelConfig c = freshDraft();
        (*c.depth)["aus.problem"] = value;
        QCOMPARE(FunnelDepth::isOff(c, "problem"), off);
        QCOMPARE(ids(FunnelDepth::active(c)).contains("problem"), !off);
        // A freebie has 17 questions, so one switched off leaves 16.
        QCOMPARE(FunnelDepth::active(c).size(), off ? 16 : 17);
        QCOMPARE(ids(BriefCheck::gaps(c)).contains("problem"), !off);
        // 22 or 23 gaps against a divisor of 22 or 23.
        const double weights = off ? 2 + 21 * 0.8 : 2 + 22 * 0.8;
        // A question that is off leaves both the weights and the divisor. With it on, 19.6 of 23
        // gives 14.78; with it off, 18.8 of 22 gives 14.55. Both are cut to 14, so the score does
        // not move here.
        QCOMPARE(BriefCheck::score(c), int(100 * (1 - weights / (off ? 22 : 23))));
    }

    // A slot counts only if its "frage." text is more than blanks. Slot 3 is blank and slot 4 has
    // a hint alone, so both drop out, and slot 7 lies beyond the six slots.
    void ownQuestions()
    {
        FunnelConfig c = freshDraft();
        QVERIFY(FunnelDepth::custom(FunnelConfig()).isEmpty());
        (*c.depth)["frage.2"] = "  Warum gerade jetzt?\n";
        (*c.depth)["hinweis.2"] = " z. B. Saison ";
        (*c.depth)["frage.3"] = " \n ";
        (*c.depth)["hinweis.4"] = "nur ein Hinweis";
        (*c.depth)["frage.5"] = "Wie viel Platz braucht man?";
        (*c.depth)["frage.7"] = "zu viel";
        // The question text is trimmed, but the hint keeps its blanks. The answer id carries the
        // slot number, so slot 5 stays "antwort.5" although it is second in the list.
        const QList<DepthQuestion> expected{{"antwort.2", "Warum gerade jetzt?", " z. B. Saison ", 3},
                                            {"antwort.5", "Wie viel Platz braucht man?", "", 3}};
        QCOMPARE(FunnelDepth::custom(c), expected);
        // Own questions come after the 17 built-in ones, hence mid(17).
        QCOMPARE(FunnelDepth::active(c).mid(17), expected);
        (*c.depth)["aus.antwort.5"] = "1";
        // Own questions are switched off like the others, with "aus." before the answer id, so
        // only slot 2 is left.
        QCOMPARE(FunnelDepth::active(c).mid(17), expected.first(1));
        // An own answer of three lines needs eight words.
        (*c.depth)["antwort.2"] = words(7);
        QVERIFY(BriefCheck::gaps(c).contains(BriefCheck::Gap{"antwort.2", "Zu knapp: Warum gerade jetzt?", 3, false}));
    }

    // The length needed depends on the height of the field: two words for two lines, eight for
    // three. "per\tE-Mail" counts as one word because a tab does not part words. An answer of
    // blanks and line feeds is treated as empty and gets "Würde helfen", not "Zu knapp".
    void answerLengthFollowsTheFieldHeight_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("hint");
        QTest::newRow("two lines, one word") << "t.lieferung" << "E-Mail" << "Zu knapp: Wie bekommt man es?";
        QTest::newRow("two lines, two words") << "t.lieferung" << "per E-Mail" << QString();
        QTest::newRow("tab joins words") << "t.lieferung" << "per\tE-Mail" << "Zu knapp: Wie bekommt man es?";
        QTest::newRow("three lines, seven words") << "t.inhalt" << words(7) << "Zu knapp: Was genau steckt im Gratis-Angebot?";
        QTest::newRow("three lines, eight words") << "t.inhalt" << words(8) << QString();
        QTest::newRow("stock phrase in an answer")
            << "anders" << "Wir arbeiten mit viel Leidenschaft"
            << "„leidenschaft“ sagt wenig: Was machst du anders als alle anderen? – werde konkret";
        QTest::newRow("only blanks") << "anders" << " \n " << "Würde helfen: Was machst du anders als alle anderen?";
    }
    void answerLengthFollowsTheFieldHeight()
    {
        QFETCH(QString, id);
        QFETCH(QString, answer);
        QFETCH(QString, hint);
        FunnelConfig c = freshDraft();
        (*c.depth)[id] = answer;
        // Stays empty if no gap has this id, which is what the rows without a hint expect.
        QString found;
        for (const auto& gap : BriefCheck::gaps(c))
            if (gap.id == id)
                found = gap.text;
        QCOMPARE(found, hint);
    }

    // Starting from a full draft, only contact, photos and look can be open. The contact is judged
    // by the chosen channel: an e-mail address does not help when "calendar" is chosen, and an
    // unknown channel stays open even with all three contacts given.
    void contactPhotosAndLook_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("gaps");
        QTest::newRow("fresh") << "whatsapp" << "auto" << QStringList() << QStringList({"kontakt", "fotos", "wirkung"});
        QTest::newRow("e-mail given") << "email" << "auto" << QStringList({"email"}) << QStringList({"fotos", "wirkung"});
        QTest::newRow("calendar chosen, e-mail given")
            << "calendar" << "auto" << QStringList({"email"}) << QStringList({"kontakt", "fotos", "wirkung"});
        QTest::newRow("unknown channel") << "telefon" << "auto" << QStringList({"whatsappNumber", "email", "calendarUrl"})
                                         << QStringList({"kontakt", "fotos", "wirkung"});
        QTest::newRow("portrait") << "whatsapp" << "auto" << QStringList({"portrait"}) << QStringList({"kontakt", "wirkung"});
        // A "material" answer closes the photo gap just as a portrait does; a portrait path of
        // blanks does not.
        QTest::newRow("material") << "whatsapp" << "auto" << QStringList({"material"}) << QStringList({"kontakt", "wirkung"});
        QTest::newRow("blank portrait") << "whatsapp" << "auto" << QStringList({"blank portrait"})
                                        << QStringList({"kontakt", "fotos", "wirkung"});
        // The look is settled by a direction, by a "wirkung" answer or by any palette other than
        // "auto", as the last row shows.
        QTest::newRow("direction") << "whatsapp" << "auto" << QStringList({"richtung"}) << QStringList({"kontakt", "fotos"});
        QTest::newRow("effect") << "whatsapp" << "auto" << QStringList({"wirkung"}) << QStringList({"kontakt", "fotos"});
        QTest::newRow("fixed palette") << "whatsapp" << "salbei" << QStringList() << QStringList({"kontakt", "fotos"});
    }
    void contactPhotosAndLook()
    {
        QFETCH(QString, channel);
        QFETCH(QString, palette);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, gaps);
        FunnelConfig c = filledDraft();
        // Opens again exactly the three inputs that filledDraft had settled, so the gaps found
        // below come from this row's entries alone.
        c.content.whatsappNumber.clear();
        c.brand.portraitFile.reset();
        c.depth->remove("richtung");
        c.content.ctaChannel = channel;
        c.brand.paletteId = palette;
        // Names of config fields go to those fields; any other entry becomes a key in the depth
        // map with a short answer.
        for (const QString& entry : entries) {
            if (entry == "whatsappNumber")
                c.content.whatsappNumber = "+49 1";
            else if (entry == "email")
                c.content.email = "a@b.example";
            else if (entry == "calendarUrl")
                c.content.calendarUrl = "https://cal.example/a";
            else if (entry == "portrait")
                c.brand.portraitFile = "~/ich.jpg";
            else if (entry == "blank portrait")
                c.brand.portraitFile = "  ";
            else
                (*c.depth)[entry] = "etwas";
        }
        QCOMPARE(ids(BriefCheck::gaps(c)), gaps);
    }

    // Pins both ends of the scale: no gaps give 100, and a draft with nothing given gives 0, not a
    // negative number.
    void scoreStaysWithinItsRange()
    {
        const FunnelConfig full = filledDraft();
        QCOMPARE(BriefCheck::gaps(full), QList<BriefCheck::Gap>());
        QCOMPARE(BriefCheck::score(full), 100);
        // Every question switched off and nothing given: the weights reach the divisor.
        FunnelConfig empty = freshDraft();
        for (const auto& question : FunnelDepth::all(FunnelType::freebie))
            (*empty.depth)["aus." + question.id] = "1";
        // With the 17 questions off, the divisor is 23 - 17 = 6. The open offer weighs 2 and the
        // five other inputs 5 * 0.8 = 4, together also 6, so nothing is left of the score.
        QCOMPARE(BriefCheck::score(empty), 0);
    }

    // Words are parted by blanks and line feeds, and runs of them count once. Tabs and carriage
    // returns stay inside a word, so "a\tb c" has two words.
    void wordsAndPhrases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("empty") << "" << 0 << QStringList();
        QTest::newRow("tab joins") << "a\tb c" << 2 << QStringList();
        QTest::newRow("line feeds and runs of blanks") << "  a \n\n b  " << 2 << QStringList();
        QTest::newRow("carriage return stays in its word") << "a\r\nb" << 2 << QStringList();
        // Phrases are looked for inside words and regardless of case, so "jeder" is found in
        // "JEDERZEIT".
        QTest::newRow("upper case") << "JEDERZEIT erreichbar" << 2 << QStringList({"jeder"});
        QTest::newRow("umlaut in capitals") << "MASSGESCHNEIDERT und NÄCHSTES LEVEL" << 4 << QStringList({"nächstes level"});
        // "Erfolgreich" opens the text but comes last in the result, since the hits follow the
        // order of the table.
        QTest::newRow("table order") << "Erfolgreich, innovativ, mit Qualität" << 4
                                     << QStringList({"innovativ", "qualität", "erfolgreich"});
    }
    void wordsAndPhrases()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, phrases);
        QCOMPARE(BriefCheck::wordCount(text), count);
        QCOMPARE(BriefCheck::vagueWords(text), phrases);
    }

    // Pins table sizes and contents that other tests rely on only indirectly. A new or removed
    // entry has to be matched here, and for freebie questions also in the gap counts and scores
    // above.
    void depthTables()
    {
        QCOMPARE(BriefCheck::vague().size(), 14);
        QCOMPARE(FunnelDepth::all(FunnelType::quiz).size(), 16);
        // The third question has the same id for both types, but webinar gives it a title of its
        // own. An answer stored under that id therefore fits either type.
        QCOMPARE(FunnelDepth::forType(FunnelType::webinar).at(2).id, FunnelDepth::forType(FunnelType::freebie).at(2).id);
        QCOMPARE(FunnelDepth::forType(FunnelType::webinar).at(2).title, "Welches Angebot kommt am Ende?");
        // Compared as a set, so the order of these ids does not matter.
        QCOMPARE(FunnelDepth::guessable(), (QSet<QString>{"problem", "versucht", "einwaende", "fragen", "nichtfuer"}));
        // A config without a chosen type gets the full freebie list.
        QCOMPARE(FunnelDepth::active(FunnelConfig()), FunnelDepth::all(FunnelType::freebie));
    }
};

// As the class is defined in this .cpp file, the moc output for Q_OBJECT must be included after
// it.
NUBRIK_TEST(BriefCheckTests);
#include "BriefCheckTests.moc"
