/*
 * Installs Qt's German catalogue and compares texts that Qt itself translates. The order matters:
 * initTestCase() runs before the data function, which looks the texts up while filling its rows,
 * so the translation must already be in place by then.
 */
#include "TestRegistry.h"
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTest>

// Qt's own words in German: shortcuts as the menus show them and the standard buttons.
class QtTranslationsTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QtTranslations::installGerman(),
                 qPrintable("No qtbase_de.qm in " + QtTranslations::folder() + " (qt6-translations-l10n)"));
        QVERIFY(QtTranslations::installGerman()); // a second call changes nothing
    }

    void qtTextsAreGerman_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("german");
        // NativeText gives the translated form; the portable form would stay "Ctrl+Q".
        QTest::newRow("quit shortcut") << QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText)
                                       << "Strg+Q";
        QTest::newRow("send shortcut")
            << QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText) << "Strg+Return";
        // The context must match the catalogue's exactly, otherwise translate() returns the source
        // text "Cancel".
        QTest::newRow("cancel button") << QCoreApplication::translate("QPlatformTheme", "Cancel") << "Abbrechen";
    }
    void qtTextsAreGerman()
    {
        QFETCH(QString, shown);
        QFETCH(QString, german);
        QCOMPARE(shown, german);
    }
};

NUBRIK_TEST(QtTranslationsTests);
#include "QtTranslationsTests.moc"
