/*
 * Checks the built-in presets in two forms: the lists that FunnelPresets hands out and the JSON
 * export. The export is parsed and compared with the lists, while its raw bytes are searched for
 * what a parser hides, such as escapes and layout. Counts, ids and some texts are literals, so
 * adding, removing or reordering a palette, font pair or funnel type fails here until the
 * expectations follow.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QtConcurrent>

class FunnelPresetsTests : public QObject {
    Q_OBJECT
private slots:
    void exportHoldsEveryPreset()
    {
        const QByteArray bytes = FunnelPresets::presetsJSON();
        QJsonParseError error{};
        const QJsonObject json = QJsonDocument::fromJson(bytes, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);

        QStringList order;
        // Exactly two spaces of indent pick the top-level members. The order is read from the text
        // because a QJsonObject iterates by sorted key and would hide the order in the file.
        static const QRegularExpression member(QStringLiteral("\n  \"([^\"]+)\" :"));
        for (const auto& match : member.globalMatch(QString::fromUtf8(bytes)))
            order.append(match.captured(1));
        QCOMPARE(order, QStringList({"fontPairs", "funnelTypes", "palettes", "schema", "version"}));
        QCOMPARE(json["schema"].toString(), "nb-funnel-builder-presets");
        QCOMPARE(json["version"].toInt(), 1);

        const QJsonArray palettes = json["palettes"].toArray();
        QCOMPARE(palettes.size(), 8);
        QCOMPARE(palettes[2].toObject()["name"].toString(), "Graphit & Gold");
        // The same index on both sides checks that the export keeps the list's order and that the
        // entry survives the way through JSON.
        QCOMPARE(Palette::fromJson(palettes[4].toObject()), FunnelPresets::palettes().at(4));
        const QJsonArray pairs = json["fontPairs"].toArray();
        QCOMPARE(pairs.size(), 6);
        QCOMPARE(FontPair::fromJson(pairs[3].toObject()), FunnelPresets::fontPairs().at(3));
        QCOMPARE(FunnelPresets::fontPairs().at(3).heading.weights, QList<int>{400});

        const QJsonArray types = json["funnelTypes"].toArray();
        QStringList ids;
        QList<qsizetype> pageCounts;
        for (const QJsonValue type : types) {
            ids.append(type["id"].toString());
            const QJsonArray pages = type["pages"].toArray();
            pageCounts.append(pages.size());
            // Each type closes with the two legal pages in this order; the index needs at least
            // two pages.
            QCOMPARE(pages[pages.size() - 2]["id"].toString(), "impressum");
            QCOMPARE(pages.last()["id"].toString(), "datenschutz");
            QCOMPARE(pages.last()["cta"].toString(), "–");
        }
        QCOMPARE(ids, QStringList({"freebie", "webinar", "sales", "application", "quiz", "website", "biolink"}));
        // Same order as the ids: biolink has 3 pages, so just one comes before the closing pair.
        QCOMPARE(pageCounts, (QList<qsizetype>{5, 7, 5, 6, 6, 8, 3}));
        QCOMPARE(types[0]["whatsappText"].toString(),
                 "Hallo, ich habe mir gerade „{angebot}“ geholt und habe eine kurze Frage dazu: ");
        QCOMPARE(types[1]["flow"].toString(), "Anmeldung → Danke → Live-Raum → Aufzeichnung → Angebot");
        QCOMPARE(types[6]["title"].toString(), FunnelTypes::title(FunnelType::biolink));

        // Slashes and letters such as „ or → must stand unescaped. Parsing gives the same strings
        // either way, so only the raw bytes can show it.
        QVERIFY(!bytes.contains("\\/"));
        QVERIFY(!bytes.contains("\\u"));
        QVERIFY(bytes.contains("Graphit & Gold"));
        QVERIFY(bytes.contains("\"weights\" : [\n"));
    }

    // The lists are made once; readers on other threads see the same values.
    void listsAreSharedAcrossThreads()
    {
        // When this test runs alone, both threads may ask for the presets for the first time at
        // once. result() waits for the pool's answer.
        const auto fromPool = QtConcurrent::run([] { return FunnelPresets::presetsJSON(); });
        QCOMPARE(FunnelPresets::presetsJSON(), fromPool.result());
        // Equal addresses mean that both calls return a reference to one kept list, not to a new
        // one.
        QCOMPARE(&FunnelPresets::palettes(), &FunnelPresets::palettes());
    }

    void paletteColoursAreLowerCaseHex()
    {
        // Accepts #c8ff3d but neither #C8FF3D nor #fff. The funnel schema rejects upper-case
        // colours too, so such a preset would lead to a config that fails validation.
        static const QRegularExpression colour(QStringLiteral("^#[0-9a-f]{6}$"));
        for (const Palette& palette : FunnelPresets::palettes())
            for (const auto& value : palette.colors.toJson())
                QVERIFY2(colour.match(value.toString()).hasMatch(), qPrintable(palette.id));
    }
};

NUBRIK_TEST(FunnelPresetsTests);
#include "FunnelPresetsTests.moc"
