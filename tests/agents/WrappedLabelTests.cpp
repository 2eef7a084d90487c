/*
 * Compares the height WrappedLabel gives for a width with that of a fresh QLabel carrying the same
 * text, font and margins. Each data row changes one of those properties after heights have been
 * asked for, so a height kept from before the change shows up as a mismatch.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/WrappedLabel.h"

#include <QTest>

// A remembered height must be the one QLabel gives for the label as it is now.
class WrappedLabelTests : public QObject {
    Q_OBJECT

    static int plainHeight(const WrappedLabel& like, int width)
    {
        // Built anew on each call, so the expected height can't come from an earlier question.
        QLabel plain(like.text());
        plain.setWordWrap(true);
        plain.setFont(like.font());
        plain.setContentsMargins(like.contentsMargins());
        plain.setMargin(like.margin());
        return plain.heightForWidth(width);
    }

private slots:
    void heightFollowsWhatTheLabelShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("text") << "text";
        QTest::newRow("font") << "font";
        QTest::newRow("contents margins") << "contents";
        QTest::newRow("margin") << "margin";
    }

    void heightFollowsWhatTheLabelShows()
    {
        QFETCH(QString, change);
        WrappedLabel label;
        label.setFont(Brand::font(11.5));
        label.setText(QStringLiteral("Tipp: Codex kann Bilder direkt erzeugen. Diesmal an Codex geben?"));
        // The second 80 comes after 200, so a height remembered for one width must not be given
        // for another.
        for (const int width : {80, 200, 80})
            QCOMPARE(label.heightForWidth(width), plainHeight(label, width));
        if (change == "text")
            label.setText(QStringLiteral("Zweite Meinung? An Codex geben."));
        else if (change == "font")
            label.setFont(Brand::font(16));
        else if (change == "contents")
            label.setContentsMargins(24, 0, 0, 0);
        else
            label.setMargin(6);
        // Both widths were asked for before the change, so a leftover height for either would fail
        // here.
        for (const int width : {80, 200})
            QCOMPARE(label.heightForWidth(width), plainHeight(label, width));
    }
};

NUBRIK_TEST(WrappedLabelTests);
#include "WrappedLabelTests.moc"
