/*
 * Sends preview messages through PreviewWire's encoders and back through its decoders, and feeds
 * the decoders lines they must refuse. Each test slot runs once for every row of its `_data`
 * partner. The two directions have a decoder each: `toProcess` reads open, follow and close,
 * `toApp` reads loaded, picked and window. A refusal shows as an empty optional.
 */
#include "TestRegistry.h"
#include "preview/PreviewWire.h"

#include <QTest>

using ToProcess = PreviewWire::ToProcess;
using ToApp = PreviewWire::ToApp;
// QTest keeps column values by meta type, so both message types are declared here, at global scope
// and ahead of the first `addColumn` and `QFETCH` that use them.
Q_DECLARE_METATYPE(ToProcess)
Q_DECLARE_METATYPE(ToApp)

class PreviewWireTests : public QObject {
    Q_OBJECT

private slots:
    void messagesCrossTheLineUnchanged_data()
    {
        QTest::addColumn<ToProcess>("toProcess");
        QTest::addColumn<ToApp>("toApp");
        // 4294967295 is the largest unsigned 32-bit value, so a window id squeezed through a
        // signed int would come back changed.
        QTest::newRow("open, window") << ToProcess(PreviewWire::Open{3, "/home/a/Mein Projekt „neu“", 1440})
                                      << ToApp(PreviewWire::Window{3, 4294967295u});
        QTest::newRow("follow, loaded") << ToProcess(PreviewWire::Follow{7, {"stil/über uns.html", 1712.345, true}})
                                        << ToApp(PreviewWire::Loaded{7});
        // 2147483647 is the largest int. The spot holds a real line break, which has to travel
        // escaped for the message to stay on one line.
        QTest::newRow("close, picked") << ToProcess(PreviewWire::Close{2147483647})
                                       << ToApp(PreviewWire::Picked{1, "section#held > h1 „Hallo\nWelt“"});
    }
    void messagesCrossTheLineUnchanged()
    {
        QFETCH(ToProcess, toProcess);
        QFETCH(ToApp, toApp);
        const QByteArray asked = PreviewWire::encode(toProcess);
        const QByteArray answered = PreviewWire::encode(toApp);
        // One line each, whatever the texts hold.
        QVERIFY(!asked.contains('\n') && !answered.contains('\n'));
        // QCOMPARE wants the same type on both sides, hence the wrapping in an optional; a failed
        // decode differs from it as well.
        QCOMPARE(PreviewWire::toProcess(asked), std::optional(toProcess));
        QCOMPARE(PreviewWire::toApp(answered), std::optional(toApp));
        // Neither side takes the other's messages.
        QCOMPARE(PreviewWire::toApp(asked), std::nullopt);
        QCOMPARE(PreviewWire::toProcess(answered), std::nullopt);
    }

    void whatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no JSON") << QByteArray("kein json");
        QTest::newRow("an array") << QByteArray("[1]");
        QTest::newRow("an unknown kind") << QByteArray(R"({"quit":1})");
        QTest::newRow("web view 0") << QByteArray(R"({"loaded":0})");
        QTest::newRow("a negative web view") << QByteArray(R"({"loaded":-4})");
        QTest::newRow("a fractional web view") << QByteArray(R"({"loaded":1.5})");
        QTest::newRow("a web view as text") << QByteArray(R"({"loaded":"1"})");
        // One past the largest int: 2147483647 still crosses in the round trip, this must not wrap
        // round to a negative number.
        QTest::newRow("a web view past int") << QByteArray(R"({"loaded":2147483648})");
        QTest::newRow("window 0") << QByteArray(R"({"window":1,"id":0})");
        // 4294967296 is 2 to the power of 32; cut to 32 bits it would become 0.
        QTest::newRow("a window past 32 bits") << QByteArray(R"({"window":1,"id":4294967296})");
        QTest::newRow("a window missing") << QByteArray(R"({"window":1})");
        QTest::newRow("a spot missing") << QByteArray(R"({"picked":1})");
        QTest::newRow("a spot as number") << QByteArray(R"({"picked":1,"spot":5})");
    }
    void whatDoesNotFitIsRefused()
    {
        QFETCH(QByteArray, line);
        QCOMPARE(PreviewWire::toApp(line), std::nullopt);
    }

    void askingWhatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Each of these rows spoils a single field and leaves the others acceptable, so the
        // refusal can be traced to that field.
        QTest::newRow("an empty site") << QByteArray(R"({"open":1,"site":"","width":390})");
        QTest::newRow("width 0") << QByteArray(R"({"open":1,"site":"/a","width":0})");
        QTest::newRow("a huge width") << QByteArray(R"({"open":1,"site":"/a","width":100000})");
        QTest::newRow("marking missing") << QByteArray(R"({"follow":1,"page":"index.html","stamp":1})");
        QTest::newRow("a stamp as text") << QByteArray(R"({"follow":1,"page":"a","stamp":"1","marking":false})");
        // The key is there but holds null, which must not be read as number 0 or as a missing
        // message.
        QTest::newRow("close without a number") << QByteArray(R"({"close":null})");
    }
    void askingWhatDoesNotFitIsRefused()
    {
        QFETCH(QByteArray, line);
        QCOMPARE(PreviewWire::toProcess(line), std::nullopt);
    }
};

NUBRIK_TEST(PreviewWireTests);
#include "PreviewWireTests.moc"
