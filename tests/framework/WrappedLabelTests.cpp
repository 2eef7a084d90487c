/*
 * Takes the expected sizes from a plain QLabel with the same text, font and margins, so no pixel
 * values are written down. The label is measured, changed and measured again, because only in this
 * order can a size kept from before the change show up.
 */
#include "TestRegistry.h"
#include "framework/views/WrappedLabel.h"

#include <QTest>

namespace {
const QString kText = QStringLiteral("Lädt das Framework und richtet es auf deinem Rechner ein, samt Skills und Prompts.");

// A plain wrapping label set up as `label` is: the measures to expect.
void sameAs(QLabel& plain, const WrappedLabel& label)
{
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setText(label.text());
    plain.setFont(label.font());
    plain.setContentsMargins(label.contentsMargins());
}
}

// The wrapping label's kept measures are QLabel's own and follow every change of text,
// font and margins.
class WrappedLabelTests : public QObject {
    Q_OBJECT

private slots:
    void measuresFollowChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("none") << "";
        QTest::newRow("longer text") << "text";
        QTest::newRow("larger font") << "font";
        QTest::newRow("margins") << "margins";
    }
    void measuresFollowChanges()
    {
        QFETCH(QString, change);
        WrappedLabel label(kText, QFont(QStringLiteral("Sans"), 11), Qt::gray);
        // Results are dropped; the calls only make the label keep sizes for these widths.
        for (int width : {80, 200, 400})
            label.heightForWidth(width);
        label.sizeHint();
        label.minimumSizeHint();
        // The row "none" takes no branch and asks again for unchanged sizes. The margins cost 30
        // in width and add 24 in height.
        if (change == "text")
            label.setText(kText + " " + kText);
        else if (change == "font")
            label.setFont(QFont(QStringLiteral("Sans"), 18));
        else if (change == "margins")
            label.setContentsMargins(0, 12, 30, 12);

        QLabel plain;
        sameAs(plain, label);
        // The same widths as before, so an outdated height would be found.
        for (int width : {80, 200, 400})
            QCOMPARE(label.heightForWidth(width), plain.heightForWidth(width));
        QCOMPARE(label.sizeHint(), plain.sizeHint());
        QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());
    }
};

NUBRIK_TEST(WrappedLabelTests);
#include "WrappedLabelTests.moc"
