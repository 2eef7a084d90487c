#include "TestRegistry.h"
#include "framework/MarkdownRows.h"

#include <QTest>

Q_DECLARE_METATYPE(MarkdownRow)
Q_DECLARE_METATYPE(std::optional<MarkdownRow>)

namespace {
using Kind = MarkdownRow::Kind;
std::optional<MarkdownRow> shown(Kind kind, const QString& text, const QString& number = {})
{
    return MarkdownRow{kind, text, number};
}
}

class MarkdownRowsTests : public QObject {
    Q_OBJECT

private slots:
    void lineRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<std::optional<MarkdownRow>>("row");
        QTest::newRow("empty") << "" << shown(Kind::space, "");
        QTest::newRow("blanks only") << " \t " << shown(Kind::space, "");
        QTest::newRow("heading") << "# Titel" << shown(Kind::heading1, "Titel");
        QTest::newRow("indented level two") << "   ## Seiten" << shown(Kind::heading2, "Seiten");
        QTest::newRow("level three") << "### Teil **fett**" << shown(Kind::heading3, "Teil **fett**");
        QTest::newRow("no blank after the sign") << "#Wort" << shown(Kind::paragraph, "#Wort");
        QTest::newRow("level four") << "#### x" << shown(Kind::paragraph, "#### x");
        QTest::newRow("asterisk bullet") << "* x" << shown(Kind::paragraph, "* x");
        QTest::newRow("separator") << "|---|---|" << std::optional<MarkdownRow>();
        QTest::newRow("data row with dashes") << "| a | --- |" << std::optional<MarkdownRow>();
        QTest::newRow("table row") << "| a | b |" << shown(Kind::table, " a   ·   b ");
        QTest::newRow("table keeps markers") << "|| **x** |" << shown(Kind::table, " **x** ");
        QTest::newRow("bullet") << "- **Wort** danach" << shown(Kind::bullet, "**Wort** danach");
        QTest::newRow("numbered") << "12. Wort" << shown(Kind::numbered, "Wort", "12.");
        QTest::newRow("number without blank") << "12.Wort" << shown(Kind::paragraph, "12.Wort");
        QTest::newRow("carriage return kept") << "Text\r" << shown(Kind::paragraph, "Text\r");
        QTest::newRow("only a carriage return") << "\r" << shown(Kind::paragraph, "\r");
    }
    void lineRules()
    {
        QFETCH(QString, line);
        QFETCH(std::optional<MarkdownRow>, row);
        QCOMPARE(MarkdownRows::row(line), row);
    }

    void frontMatter_data()
    {
        QTest::addColumn<QString>("md");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dropped with the blank lines around") << "---\ntitel: x\n---\n\n# A\n\n" << "# A";
        QTest::newRow("never closed") << "---\n# A" << "---\n# A";
        QTest::newRow("none") << "# A\n---\nB" << "# A\n---\nB";
    }
    void frontMatter()
    {
        QFETCH(QString, md);
        QFETCH(QString, shown);
        QCOMPARE(MarkdownRows::withoutFrontMatter(md), shown);
    }

    void everyLineFeedIsARow()
    {
        const QList<MarkdownRow> rows = MarkdownRows::rows("---\na: 1\n---\n| S | Z |\n|---|---|\n| A | B |\n\n\nx\r\ny");
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].kind, Kind::table);
        QCOMPARE(rows[2].kind, Kind::space);
        QCOMPARE(rows[3].kind, Kind::space);
        QCOMPARE(rows[4].text, "x\r");
    }

    void onlyWebAndMailLinksOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://kalmora.example/a" << true;
        QTest::newRow("http") << "http://x.example" << true;
        QTest::newRow("mail") << "mailto:a@b.example" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "seite.html" << false;
    }
    void onlyWebAndMailLinksOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(MarkdownRows::mayOpen(QUrl(url)), opens);
    }
};

NUBRIK_TEST(MarkdownRowsTests);
#include "MarkdownRowsTests.moc"
