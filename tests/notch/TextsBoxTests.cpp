/*
 * Checks how a Markdown text file becomes labels, in three stages: splitting the file into typed
 * lines, turning one line's inline markers into HTML, and showing the result in a real TextsBox.
 * The first two stages call TextsBoxModel directly and need no widget. The last writes a file into
 * the test home, builds the box on its path and finds the labels by object name, so those names
 * are part of what is tested. A change on disk is followed by refresh() before the labels are
 * looked up again.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "notch/TextsBoxModel.h"
#include "notch/views/TextsBox.h"

#include <QLabel>
#include <QTest>

using Line = TextsBoxModel::Line;
Q_DECLARE_METATYPE(QList<Line>)

class TextsBoxTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void linesOfTheFile()
    {
        const QString file = "# Startseite\n## Angebot\n\n \t\n**Drei** Kurse\r\n### Tief";
        const QList<Line> expected{
            {Line::Kind::title, "Startseite", 0},
            {Line::Kind::heading, "Angebot", 1},
            {Line::Kind::body, TextsBoxModel::richText("**Drei** Kurse"), 4},
            {Line::Kind::heading, "Tief", 5},
        };
        QCOMPARE(TextsBoxModel::lines(file), expected);
    }

    void inlineMarkdown_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("html");
        QTest::newRow("bold and italic") << "**fett** und *schräg* und __auch__" << "<b>fett</b> und <i>schräg</i> und <b>auch</b>";
        QTest::newRow("code is literal") << "`a *b* <c>`" << "<code>a *b* &lt;c&gt;</code>";
        QTest::newRow("https link") << "[Seite](https://example.org/a?b=1&c=2)"
                                    << "<a href=\"https://example.org/a?b=1&amp;c=2\">Seite</a>";
        // The target itself holds parentheses, so it must be taken up to the last one; stopping at
        // the first would leave a stray ")" after "klick".
        QTest::newRow("other schemes stay text") << "[klick](javascript:alert(1))" << "klick";
        QTest::newRow("file link stays text") << "[lokal](file:///etc/passwd)" << "lokal";
        QTest::newRow("markup is escaped") << "<img src=\"http://x/y.png\"> & <b>" << "&lt;img src=&quot;http://x/y.png&quot;&gt; &amp; &lt;b&gt;";
        QTest::newRow("underscore inside a word") << "datei_name_neu" << "datei_name_neu";
        QTest::newRow("unclosed markers stay") << "**offen und `auch" << "**offen und `auch";
        QTest::newRow("spaces are kept") << "a   b" << "a   b";
    }
    void inlineMarkdown()
    {
        QFETCH(QString, line);
        QFETCH(QString, html);
        QCOMPARE(TextsBoxModel::richText(line), "<span style=\"white-space:pre-wrap\">" + html + "</span>");
    }

    void boxShowsHeadingsAndBody()
    {
        const QString path = TestEnv::home() + "/TEXTE.md";
        TestEnv::writeFile(path, "# Start\n## Angebot\n\nDas ist **wichtig**.\n");
        TextsBox box(path);
        box.show();
        const QLabel* title = box.findChild<QLabel*>("title");
        QCOMPARE(title->text(), QString("Start"));
        QCOMPARE(title->font().pixelSize(), Brand::font(16).pixelSize());
        QVERIFY(title->font().bold());
        const QLabel* heading = box.findChild<QLabel*>("heading");
        QCOMPARE(heading->text(), QString("Angebot"));
        QCOMPARE(heading->font().pixelSize(), Brand::font(13.5).pixelSize());
        QVERIFY(heading->font().pixelSize() < title->font().pixelSize());
        QVERIFY(heading->font().bold());
        const QList<QLabel*> body = box.findChildren<QLabel*>("body");
        QCOMPARE(body.size(), 1);
        QCOMPARE(body.first()->font().pixelSize(), Brand::font(12.5).pixelSize());
        QVERIFY(body.first()->text().contains("<b>wichtig</b>"));
        QVERIFY(!box.findChild<QLabel*>("missing")->isVisibleTo(&box));

        // An edit shows at once; a missing file shows the amber line.
        TestEnv::writeFile(path, "Neu\n");
        box.refresh();
        // Still one label, not two: the old body label must be gone when refresh() returns, since
        // one merely waiting for deletion would be found too.
        QCOMPARE(box.findChildren<QLabel*>("body").size(), 1);
        QVERIFY(!box.findChild<QLabel*>("title"));
        QFile::remove(path);
        box.refresh();
        QVERIFY(box.findChild<QLabel*>("missing")->isVisibleTo(&box));
    }
};

NUBRIK_TEST(TextsBoxTests);
#include "TextsBoxTests.moc"
