/*
 * Checks how web fonts are fetched for a project: a style sheet is requested per family, its latin
 * faces are picked out, the font files are stored under brand/fonts and the rules are rewritten to
 * point there. A fake service stands in for the network; tests fill its table of answers and read
 * back which addresses were asked for. One helper builds both the rules sent in and the rules
 * expected in fonts.css, so a rule has to come through unchanged except for its address.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/assist/FontFetch.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {
// Compared as part of the whole file, so it has to match the written header character for
// character, including the line break.
const QString kHeader = "/* Lokal gespeicherte, frei lizenzierte Schriften (SIL Open Font License). Pfade ggf. an den "
                        "Ort dieser Datei anpassen. */\n";
const QString kFiles = "https://fonts.gstatic.com/s/";

// Used with a remote address for what the service sends and with "fonts/…" for what should be
// written. The address is filled in last, so a percent sign in it is not taken for a placeholder.
QString rule(const QString& family, int weight, const QString& url)
{
    return QString("@font-face {\n  font-family: '%1';\n  font-style: normal;\n  font-weight: %2;\n  src: url(%3) "
                   "format('woff2');\n}")
        .arg(family)
        .arg(weight)
        .arg(url);
}

// A style sheet as the service sends it: each face after its subset comment.
QString styleSheet(const QString& family, const QList<std::pair<QString, QString>>& faces)
{
    QString css;
    int weight = 400;
    for (const auto& [subset, url] : faces) {
        css += "/* " + subset + " */\n" + rule(family, weight, url) + "\n";
        // The weights run 400, 600, 700 and then stay at 700. With latin-ext before latin, the
        // latin face therefore gets 600.
        weight = weight == 400 ? 600 : 700;
    }
    return css;
}

// Begins with the signature of a WOFF2 file and is padded to exactly `size` bytes, so `size` must
// be at least 4. The default of 3000 is large enough to be accepted.
QByteArray font(int size = 3000)
{
    return "wOF2" + QByteArray(size - 4, 'f');
}

// Answers from a table after `delay` ms (per address), nothing for anything else; records
// every address asked for.
struct FakeService {
    QHash<QString, QByteArray> answers;
    QHash<QString, int> delays;
    QStringList asked;

    FontFetch::Getter getter()
    {
        // The getter points back to this object, which must outlive every request. The size
        // argument is ignored.
        return [this](const QUrl& url, qint64, const FontFetch::Done& done) {
            const QString address = url.toString(QUrl::FullyEncoded);
            asked.append(address);
            const auto answer = answers.contains(address) ? std::optional(answers.value(address)) : std::nullopt;
            // Even with a delay of 0 the answer comes only from the event loop, never from within
            // the call. install() returns its finished result, so it has to keep events running
            // while it waits.
            QTimer::singleShot(delays.value(address), [done, answer] { done(answer); });
        };
    }
};

QString cssUrl(const QString& query)
{
    // The text is also the key in the table of answers, so it has to equal the fully encoded form
    // of the requested address, with "+" for a space.
    return "https://fonts.googleapis.com/css2?family=" + query + "&display=swap";
}
}

class FontFetchTests : public QObject {
    Q_OBJECT
    QString project;

private slots:
    void init()
    {
        TestEnv::freshHome();
        project = TestEnv::home() + "/projekt";
        QVERIFY(QDir().mkpath(project));
    }

    void parseKeepsLatinFaces_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QStringList>("urls");
        const QString a = kFiles + "a.woff2";
        const QString b = kFiles + "b.woff2";
        // Both faces belong to one family, but only the one whose comment says exactly "latin" is
        // kept.
        QTest::newRow("latin-ext and latin") << styleSheet("Karla", {{"latin-ext", a}, {"latin", b}}) << QStringList{b};
        // Without a subset comment there is no telling which characters the face covers, and it is
        // dropped.
        QTest::newRow("no comment") << rule("Karla", 400, a) << QStringList();
        QTest::newRow("other host") << styleSheet("Karla", {{"latin", "https://fonts.example/a.woff2"}}) << QStringList();
        // The comment has to belong to the rule directly; a closing brace between them breaks that
        // link.
        QTest::newRow("brace before the rule") << "/* latin */ } " + rule("Karla", 400, a) << QStringList();
    }
    void parseKeepsLatinFaces()
    {
        QFETCH(QString, css);
        QFETCH(QStringList, urls);
        QStringList parsed;
        for (const FontFetch::Face& face : FontFetch::parse(css)) {
            QVERIFY(face.face.startsWith("@font-face {") && face.face.endsWith("}"));
            parsed << face.url;
        }
        QCOMPARE(parsed, urls);
    }

    void installWritesFontsAndRules_data()
    {
        QTest::addColumn<QStringList>("addresses"); // of the faces 400, 600 and 700
        QTest::addColumn<QList<int>>("sizes");      // of the answers to a, b and c; 0: an HTML page
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("rules"); // weight and file of each kept rule
        // The first file takes the plain family name and later ones are numbered from 2. The names
        // are listed sorted, where "-" comes before ".", so the plain name is last.
        QTest::newRow("three addresses") << QStringList{"a", "b", "c"} << QList<int>{3000, 3000, 3000}
                                         << QStringList{"inter-tight-2.woff2", "inter-tight-3.woff2", "inter-tight.woff2"}
                                         << QStringList{"400 inter-tight.woff2", "600 inter-tight-2.woff2",
                                                        "700 inter-tight-3.woff2"};
        // Three weights sharing one address lead to one file on disk and three rules that refer to
        // it.
        QTest::newRow("one address") << QStringList{"a", "a", "a"} << QList<int>{3000} << QStringList{"inter-tight.woff2"}
                                     << QStringList{"400 inter-tight.woff2", "600 inter-tight.woff2",
                                                    "700 inter-tight.woff2"};
        // The first answer is too small at 1500 bytes and the third is no font, so only weight 600
        // survives. File names are given to kept fonts only, which is why b gets the plain name.
        QTest::newRow("small and no font") << QStringList{"a", "b", "c"} << QList<int>{1500, 3000, 0}
                                           << QStringList{"inter-tight.woff2"} << QStringList{"600 inter-tight.woff2"};
    }
    void installWritesFontsAndRules()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QList<int>, sizes);
        QFETCH(QStringList, files);
        QFETCH(QStringList, rules);
        FakeService service;
        QList<std::pair<QString, QString>> faces;
        for (const QString& address : addresses)
            faces.append({"latin", kFiles + address + ".woff2"});
        service.answers.insert(cssUrl("Inter+Tight:wght@400;600;700"), styleSheet("Inter Tight", faces).toUtf8());
        const QStringList names{"a", "b", "c"};
        // Size 0 stands for a web page as a login portal might send it. Repeated 200 times it is
        // larger than the accepted fonts, so it has to be refused for its content and not for its
        // size.
        for (int i = 0; i < sizes.size(); ++i)
            service.answers.insert(kFiles + names[i] + ".woff2",
                                   sizes[i] ? font(sizes[i]) : QByteArray("<html>Anmeldung nötig</html>").repeated(200));

        QCOMPARE(FontFetch::install({"Inter Tight"}, project, service.getter()), QStringList{"Inter Tight"});
        QCOMPARE(QDir(project + "/brand/fonts").entryList(QDir::Files), files);
        // The last name is the plain one in every row, and the answer behind it has 3000 bytes
        // each time: a in the first two rows, b in the third.
        QCOMPARE(TestEnv::readBytes(project + "/brand/fonts/" + files.last()), font(3000));
        QString expected = kHeader;
        for (const QString& kept : rules)
            expected += rule("Inter Tight", kept.section(' ', 0, 0).toInt(), "fonts/" + kept.section(' ', 1)) + "\n";
        QCOMPARE(TestEnv::readText(project + "/brand/fonts.css"), expected);
    }

    void styleSheetIsAskedTwiceThenGivenUp()
    {
        TestEnv::writeFile(project + "/brand/fonts.css", "/* alt */\n");
        FakeService service;
        QCOMPARE(FontFetch::install({"Inter Tight"}, project, service.getter()), QStringList());
        // The request with three weights comes first, then one without weights for families that
        // do not offer them. When both fail, the existing style sheet stays as it was and no fonts
        // folder is made.
        QCOMPARE(service.asked,
                 QStringList({cssUrl("Inter+Tight:wght@400;600;700"), cssUrl("Inter+Tight")}));
        QCOMPARE(TestEnv::readText(project + "/brand/fonts.css"), "/* alt */\n");
        QVERIFY(!QFileInfo::exists(project + "/brand/fonts"));
    }

    // Families come in side by side; the later answer of the first keeps its place, and a
    // family that gets nothing this time keeps its earlier rules.
    void familiesKeepTheirOrderAndEarlierRules()
    {
        const QString earlierKarla = rule("Karla", 400, "fonts/karla.woff2");
        TestEnv::writeFile(project + "/brand/fonts.css",
                           (kHeader + rule("Newsreader", 400, "fonts/newsreader.woff2") + "\n" + earlierKarla + "\n").toUtf8());
        FakeService service;
        service.answers.insert(cssUrl("Newsreader:wght@400;600;700"),
                               styleSheet("Newsreader", {{"latin", kFiles + "n.woff2"}}).toUtf8());
        // Makes the first family finish last, so an order by arrival would differ from the order
        // asked for.
        service.delays.insert(cssUrl("Newsreader:wght@400;600;700"), 300);
        service.answers.insert(kFiles + "n.woff2", font());
        // Answers only the request without weights, so this family also takes the second attempt.
        service.answers.insert(cssUrl("Young+Serif"), styleSheet("Young Serif", {{"latin", kFiles + "y.woff2"}}).toUtf8());
        service.answers.insert(kFiles + "y.woff2", font());

        // Karla has no answer in the table and is missing from the result, yet its earlier rule
        // stays in the file below, between the other two. The rule for the first family appears
        // once, not beside its earlier copy.
        QCOMPARE(FontFetch::install({"Newsreader", "Karla", "Young Serif"}, project, service.getter()),
                 QStringList({"Newsreader", "Young Serif"}));
        QCOMPARE(TestEnv::readText(project + "/brand/fonts.css"),
                 kHeader + rule("Newsreader", 400, "fonts/newsreader.woff2") + "\n" + earlierKarla + "\n"
                     + rule("Young Serif", 400, "fonts/young-serif.woff2") + "\n");
    }
};

NUBRIK_TEST(FontFetchTests);
#include "FontFetchTests.moc"
