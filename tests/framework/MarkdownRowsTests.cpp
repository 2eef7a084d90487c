/*
 * Pins down how Markdown text is cut into rows and how a row's text is cut into styled spans. Rows
 * are decided line by line and keep their inline markers; the spans are worked out separately from
 * such a text. The tables give one input per rule, with the expected result as a row value or as a
 * tagged string. A last table fixes which link addresses may be opened.
 */
#include "TestRegistry.h"
#include "framework/MarkdownInline.h"
#include "framework/MarkdownRows.h"

#include <QTest>

// Needed so that QFETCH can carry the type in a QVariant. The optional form is there because a
// line may yield no row at all, which differs from an empty row.
Q_DECLARE_METATYPE(MarkdownRow)
Q_DECLARE_METATYPE(std::optional<MarkdownRow>)

namespace {
using Kind = MarkdownRow::Kind;
// The spans as tags, so a table row reads like the text: <b>, <i>, <c>, <s>, <a href>.
QString tagged(const QList<MarkdownSpan>& spans)
{
    QString out;
    for (const MarkdownSpan& span : spans) {
        // The tags are wrapped from the inside out: code, strike, emphasis, strong, then the link.
        // A span that is both strong and emphasised thus reads <b><i>ganz</i></b>, and the
        // expected strings have to keep this order.
        QString text = span.text;
        if (span.code)
            text = "<c>" + text + "</c>";
        if (span.strike)
            text = "<s>" + text + "</s>";
        if (span.emphasis)
            text = "<i>" + text + "</i>";
        if (span.strong)
            text = "<b>" + text + "</b>";
        if (!span.link.isEmpty())
            text = "<a " + span.link + ">" + text + "</a>";
        out += text;
    }
    return out;
}

// Returns the optional so that the value matches the column type exactly; QTest checks the type of
// data streamed into a row.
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
        // A heading needs a blank after its signs, and only levels one to three count. Other lines
        // stay paragraphs with their signs in the text.
        QTest::newRow("no blank after the sign") << "#Wort" << shown(Kind::paragraph, "#Wort");
        QTest::newRow("level four") << "#### x" << shown(Kind::paragraph, "#### x");
        QTest::newRow("asterisk bullet") << "* x" << shown(Kind::paragraph, "* x");
        QTest::newRow("separator") << "|---|---|" << std::optional<MarkdownRow>();
        // A row with a cell of dashes is dropped like a separator, even when another cell holds
        // text.
        QTest::newRow("data row with dashes") << "| a | --- |" << std::optional<MarkdownRow>();
        // The cells keep their own blanks and are joined by a dot with two blanks on either side:
        // " a " and " b " give three blanks before and after the dot.
        QTest::newRow("table row") << "| a | b |" << shown(Kind::table, " a   ·   b ");
        // The empty piece between the two bars is left out, so no dot appears, and the ** stays
        // for the inline step.
        QTest::newRow("table keeps markers") << "|| **x** |" << shown(Kind::table, " **x** ");
        QTest::newRow("bullet") << "- **Wort** danach" << shown(Kind::bullet, "**Wort** danach");
        QTest::newRow("numbered") << "12. Wort" << shown(Kind::numbered, "Wort", "12.");
        QTest::newRow("number without blank") << "12.Wort" << shown(Kind::paragraph, "12.Wort");
        QTest::newRow("carriage return kept") << "Text\r" << shown(Kind::paragraph, "Text\r");
        // A carriage return is not treated as blank here, unlike the blank and tab above, so this
        // line is a paragraph and not a space.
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
        // Without a closing line nothing is dropped, or the whole document would be lost. Dashes
        // further down do not open front matter, as the next row shows.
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
        // After the front matter seven lines are left. The separator gives no row, so six remain:
        // two table rows, two spaces (blank lines are not merged) and the paragraphs "x\r" and
        // "y".
        const QList<MarkdownRow> rows = MarkdownRows::rows("---\na: 1\n---\n| S | Z |\n|---|---|\n| A | B |\n\n\nx\r\ny");
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].kind, Kind::table);
        QCOMPARE(rows[2].kind, Kind::space);
        QCOMPARE(rows[3].kind, Kind::space);
        QCOMPARE(rows[4].text, "x\r");
    }

    void inlineStyles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("strong first word") << "**Wort** danach" << "<b>Wort</b> danach";
        QTest::newRow("emphasis") << "ein *kleines* _Wort_" << "ein <i>kleines</i> <i>Wort</i>";
        // Spans are a flat list, not a tree. The inner strong part splits the emphasis into three
        // spans, and the middle one carries both styles.
        QTest::newRow("nested") << "*a **b** c*" << "<i>a </i><b><i>b</i></b><i> c</i>";
        QTest::newRow("both") << "***ganz***" << "<b><i>ganz</i></b>";
        QTest::newRow("code keeps markers") << "nimm `**x**` hier" << "nimm <c>**x**</c> hier";
        // Two ticks allow a single tick inside the code, and one blank next to each fence is taken
        // off.
        QTest::newRow("double ticks") << "`` a ` b ``" << "<c>a ` b</c>";
        QTest::newRow("strike") << "~~alt~~ neu" << "<s>alt</s> neu";
        // The title "T" is dropped. The strong word splits the link text, so both spans have to
        // carry the address, and the full stop after it has none.
        QTest::newRow("link") << "[Seite **eins**](https://k.example/a \"T\") ." << "<a https://k.example/a>Seite </a><a https://k.example/a><b>eins</b></a> .";
        QTest::newRow("autolink") << "<mailto:a@b.example>" << "<a mailto:a@b.example>mailto:a@b.example</a>";
        QTest::newRow("block signs stay") << "# > - 1. Text" << "# > - 1. Text";
        // A lone star between blanks and an opening ** without its partner stay plain text.
        QTest::newRow("unmatched and spaced") << "2 * 3 und **offen" << "2 * 3 und **offen";
        QTest::newRow("inside a word") << "snake_case_name" << "snake_case_name";
        QTest::newRow("escape") << "\\*nicht\\*" << "*nicht*";
        QTest::newRow("leading blanks kept") << "  zwei" << "  zwei";
        QTest::newRow("no link without address") << "[nur] Klammern" << "[nur] Klammern";
    }
    void inlineStyles()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(tagged(MarkdownInline::spans(text)), shown);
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
        // The scheme decides: http, https and mailto open. A relative address has no scheme and is
        // refused together with file and javascript.
        QCOMPARE(MarkdownRows::mayOpen(QUrl(url)), opens);
    }
};

NUBRIK_TEST(MarkdownRowsTests);
#include "MarkdownRowsTests.moc"
