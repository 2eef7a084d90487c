/*
 * Checks that a label which keeps its measures gives up stale ones when something that affects
 * them changes. The label is measured first, then changed in one respect, and finally compared
 * with a fresh QLabel given the same setup.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/WrappedLabel.h"

#include <QTest>

// The kept measures must be the ones QLabel gives for the label as it is now.
class WrappedLabelTests : public QObject {
    Q_OBJECT

    // A plain wrapping label set up as `like` is.
    static void sameAs(QLabel& plain, const WrappedLabel& like)
    {
        // Copies everything the measures here depend on: wrapping, text, font and both kinds of
        // margin. A property newly varied in the test must be copied here too, or the two labels
        // would differ for that reason alone.
        plain.setWordWrap(true);
        plain.setText(like.text());
        plain.setFont(like.font());
        plain.setContentsMargins(like.contentsMargins());
        plain.setMargin(like.margin());
    }

private slots:
    void measuresFollowWhatTheLabelShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("none") << "";
        QTest::newRow("text") << "text";
        QTest::newRow("font") << "font";
        QTest::newRow("contents margins") << "contents";
        QTest::newRow("margin") << "margin";
    }

    void measuresFollowWhatTheLabelShows()
    {
        QFETCH(QString, change);
        WrappedLabel label;
        label.setFont(Brand::font(11.5));
        label.setText(QStringLiteral("Tipp: Codex kann Bilder direkt erzeugen. Diesmal an Codex geben?"));
        // Measuring before the change gives the label something to keep; without it a stale answer
        // could not show. Width 80 comes back after 200, so returning to an earlier width is
        // covered as well.
        for (const int width : {80, 200, 80})
            label.heightForWidth(width);
        label.sizeHint();
        label.minimumSizeHint();
        if (change == "text")
            label.setText(QStringLiteral("Zweite Meinung? An Codex geben."));
        else if (change == "font")
            label.setFont(Brand::font(16));
        else if (change == "contents")
            label.setContentsMargins(24, 0, 0, 0);
        else if (change == "margin")
            label.setMargin(6);

        QLabel plain;
        sameAs(plain, label);
        // Widths 80 and 200 were measured before the change, 400 was not, so both old and new
        // widths are compared.
        for (const int width : {80, 200, 400})
            QCOMPARE(label.heightForWidth(width), plain.heightForWidth(width));
        QCOMPARE(label.sizeHint(), plain.sizeHint());
        QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());
    }
};

NUBRIK_TEST(WrappedLabelTests);
#include "WrappedLabelTests.moc"
