/*
 * Checks how TemplateStore loads, falls back and saves, with the setting kTemplates in the shared
 * Defaults as the only link between one store and the next. A test leaves that key unset or puts
 * raw bytes under it, builds a store, changes it and then builds a second, temporary store. What
 * the second one lists must have come from the saved value, not from the first object's memory.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "dashboard/TemplateStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
QStringList names(const QList<PromptTemplate>& items)
{
    QStringList out;
    for (const PromptTemplate& item : items)
        out.append(item.name);
    return out;
}

const QStringList kBuiltInNames{QStringLiteral("Code-Prüfung"), QStringLiteral("Plan zuerst"),
                                QStringLiteral("Tests & Fixes"), QStringLiteral("Projekt erklären")};
}

class TemplateStoreTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void noValueGivesBuiltInsAndWritesNothing()
    {
        TemplateStore store;
        QCOMPARE(names(store.items()), kBuiltInNames);
        QCOMPARE(store.items()[0].icon, QStringLiteral("checkmark.seal"));
        QVERIFY(!Defaults::shared().stored(TemplateStore::kTemplates));
        // The built-ins get new ids in each store built without a saved value, so an id is worth
        // keeping only once the list has been saved.
        QVERIFY(TemplateStore().items()[0].id != store.items()[0].id);
    }

    void emptyListStaysEmpty()
    {
        Defaults::shared().set(TemplateStore::kTemplates, QByteArray("[]"));
        TemplateStore store;
        QVERIFY(store.items().isEmpty());
        // An empty list is a value of its own: saving it must not bring the built-ins back, as a
        // missing value would.
        store.setItems({});
        QVERIFY(TemplateStore().items().isEmpty());
    }

    void renameKeepsIdAcrossReloadInCompactUpperCaseForm()
    {
        TemplateStore store;
        PromptTemplate first = store.items()[0];
        first.name = QStringLiteral("Prüfung");
        store.save(first);
        const QByteArray stored = Defaults::shared().dataValue(TemplateStore::kTemplates);
        // Pins the written form: JSON on one line, ids in upper case and without braces.
        QVERIFY(!stored.contains('\n'));
        QVERIFY(stored.contains(first.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
        TemplateStore reloaded;
        QCOMPARE(reloaded.items().size(), 4);
        QCOMPARE(reloaded.items()[0], first);
    }

    void unreadableValueIsKeptOnceBeforeTheFirstChange_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // One element without its icon is enough to make the whole list count as unreadable.
        QTest::newRow("element without icon") << QByteArray(
            R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"a","prompt":"b"}])");
        QTest::newRow("not json") << QByteArray("{kaputt");
        QTest::newRow("bad id") << QByteArray(R"([{"id":"x","name":"a","prompt":"b","icon":"c"}])");
    }

    void unreadableValueIsKeptOnceBeforeTheFirstChange()
    {
        QFETCH(QByteArray, stored);
        Defaults& defaults = Defaults::shared();
        defaults.set(TemplateStore::kTemplates, stored);
        TemplateStore store;
        QCOMPARE(names(store.items()), kBuiltInNames);
        // Loading alone leaves the unreadable bytes in place; the removal below is the first
        // change and copies them to kUnreadable before overwriting them.
        QCOMPARE(defaults.dataValue(TemplateStore::kTemplates), stored);
        store.remove(store.items()[0].id);
        QCOMPARE(defaults.dataValue(TemplateStore::kUnreadable), stored);
        QCOMPARE(names(TemplateStore().items()), kBuiltInNames.mid(1));

        // A second unreadable value must not replace the copy already kept, so kUnreadable still
        // holds the first one after this change.
        defaults.set(TemplateStore::kTemplates, QByteArray("neu"));
        TemplateStore().setItems({});
        QCOMPARE(defaults.dataValue(TemplateStore::kUnreadable), stored);
    }

    void extraKeysAreIgnoredAndMoveReorders()
    {
        // Readable despite a lower-case id, the unknown key "x" and an empty icon: the icon has to
        // be present, but may be empty.
        Defaults::shared().set(TemplateStore::kTemplates,
                               QByteArray(R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a","prompt":"p",)"
                                          R"("icon":"bolt","x":1},{"id":"1F8FAD5B-D9CB-469F-A165-70867728950E",)"
                                          R"("name":"b","prompt":"q","icon":""}])"));
        TemplateStore store;
        QCOMPARE(names(store.items()), (QStringList{"a", "b"}));
        store.move(0, 1);
        QCOMPARE(names(TemplateStore().items()), (QStringList{"b", "a"}));
    }
};
NUBRIK_TEST(TemplateStoreTests);
#include "TemplateStoreTests.moc"
