/*
 * Checks the funnel schema in its own text, by member order and a few fixed values, and in its
 * effect, by running a Draft 2020-12 validator over documents made with FunnelWriter. For the
 * second part the schema and the documents go to a folder below the test home, a Python script
 * gets their paths, and its verdicts are compared in the same order. Without python3 and its
 * jsonschema package the test fails; it is not skipped.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelSchema.h"
#include "funnel/model/FunnelWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
// Checks the schema with Debian's python3-jsonschema and prints "ok" or "bad" per document.
const char* kValidate = R"py(
import json, sys
from jsonschema import Draft202012Validator
schema = json.load(open(sys.argv[1], encoding="utf-8"))
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
for path in sys.argv[2:]:
    print("ok" if validator.is_valid(json.load(open(path, encoding="utf-8"))) else "bad")
)py";

// Sets one top-level member, replacing it if it exists, so a test can build a document with a
// value of the wrong type. The way through QJsonObject sorts the keys and changes the layout,
// neither of which matters to a validator.
QByteArray withMember(const QByteArray& document, const QString& key, const QJsonValue& value)
{
    QJsonObject json = QJsonDocument::fromJson(document).object();
    json.insert(key, value);
    return QJsonDocument(json).toJson();
}
}

class FunnelSchemaTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void membersInTheirOrder()
    {
        const QByteArray text = FunnelSchema::text();
        QJsonParseError error{};
        const QJsonObject schema = QJsonDocument::fromJson(text, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList order;
        // Two spaces of indent keep nested members out of the order.
        static const QRegularExpression member(QStringLiteral("\n  \"([^\"]+)\":"));
        for (const auto& match : member.globalMatch(QString::fromUtf8(text)))
            order.append(match.captured(1));
        QCOMPARE(order, QStringList({"$schema", "$id", "title", "description", "type", "required", "properties", "$defs",
                                     "x-files"}));
        QCOMPARE(schema["$id"].toString(), "funnel-builder.v1.json");
        QCOMPARE(schema["required"].toArray().toVariantList(),
                 QVariantList({"schema", "version", "id", "createdAt", "updatedAt", "app", "step", "start", "project",
                               "funnel", "brand", "content", "tech"}));
        // Ties the schema's constant to the config's default, so changing just one of them fails.
        QCOMPARE(schema["properties"]["schema"]["const"].toString(), FunnelConfig().schema);
        QCOMPARE(schema["x-files"]["logoUpload"][0].toString(), "brand/logo.<svg|png|jpg|webp>");
        QVERIFY(text.endsWith("}\n"));
    }

    // What the app writes passes the schema; what the schema is stricter about does not.
    void validatesWhatTheAppWrites()
    {
        const QString python = QStandardPaths::findExecutable("python3");
        QVERIFY2(!python.isEmpty(), "python3 with python3-jsonschema is needed (scripts/debian-packages.txt)");
        const QString dir = TestEnv::home() + "/schema";
        TestEnv::writeFile(dir + "/schema.json", FunnelSchema::text());
        FunnelConfig config;
        config.project.folder = TestEnv::home() + "/Projekte/a";
        const QByteArray plain = FunnelWriter::configJSON(config, true);
        // plain was made before this line, so depth is set in the second document alone.
        config.depth = QMap<QString, QString>{{"richtung", "kino"}};
        // A depth of null passes and a number does not. The last row needs #c8ff3d in the default
        // config: without it, replace would change nothing and the document would pass.
        const QList<std::pair<QString, QByteArray>> documents{
            {"default", plain},
            {"depth object", FunnelWriter::configJSON(config, true)},
            {"depth null", withMember(plain, "depth", QJsonValue::Null)},
            {"depth number", withMember(plain, "depth", 3)},
            {"upper-case colour", QByteArray(plain).replace("#c8ff3d", "#C8FF3D")},
        };
        // After -c, sys.argv[1] is the schema and sys.argv[2:] are the documents.
        QStringList arguments{"-c", kValidate, dir + "/schema.json"};
        for (const auto& [name, bytes] : documents) {
            // Some names contain spaces. QProcess hands over a list without a shell, so they need
            // no quotes.
            TestEnv::writeFile(dir + "/" + name + ".json", bytes);
            arguments.append(dir + "/" + name + ".json");
        }
        QProcess validator;
        validator.start(python, arguments);
        // Also false when the process cannot start or needs more than 60 seconds.
        QVERIFY(validator.waitForFinished(60000));
        // A document that fails just prints "bad". A non-zero exit means the script itself broke,
        // for example because check_schema raised an error or the jsonschema package is missing.
        QVERIFY2(validator.exitCode() == 0, validator.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(validator.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                 QStringList({"ok", "ok", "ok", "bad", "bad"}));
    }
};

NUBRIK_TEST(FunnelSchemaTests);
#include "FunnelSchemaTests.moc"
