/*
 * Checks how the list of material files is kept as one text value, with a path per line, under the
 * key "material" in the draft's depth map. Clicks in MaterialField go through MaterialFieldModel
 * into the draft, and the field then shows the names again from there. FakeFilePanel answers in
 * place of the real file dialog, so its files must be set before the click on the add button.
 */
#include "FakeFilePanel.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/MaterialFieldModel.h"
#include "funnel/wizard/views/MaterialField.h"

#include <QPushButton>

#include <QTest>

using Depth = QMap<QString, QString>;

Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {
// Replaces the whole map; std::nullopt leaves the configuration without one, which differs from an
// empty map.
void setDepth(FunnelDraft& draft, const std::optional<Depth>& depth)
{
    FunnelConfig config = draft.config();
    config.depth = depth;
    draft.setConfig(config);
}
}

class MaterialFieldTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // A static switch that outlives this class, so cleanupTestCase turns it on again and also
        // empties the upcalls that the fake panel filled.
        FunnelDraft::persist = false;
    }
    void cleanupTestCase()
    {
        FunnelDraft::persist = true;
        FilePanel::upcalls() = {};
    }

    void filesAreTheNonEmptyLines()
    {
        FunnelDraft draft;
        setDepth(draft, std::nullopt);
        QCOMPARE(MaterialFieldModel::files(draft.config()), QStringList());
        // Empty lines are skipped, but the blank before /c.pdf is kept, since it may belong to the
        // file name.
        setDepth(draft, Depth{{"material", "/a/x.jpg\n\n/b/x.jpg\n /c.pdf\n"}});
        QCOMPARE(MaterialFieldModel::files(draft.config()), (QStringList{"/a/x.jpg", "/b/x.jpg", " /c.pdf"}));
    }

    void pickedFilesAreAppendedOnce_data()
    {
        QTest::addColumn<std::optional<QStringList>>("picked");
        QTest::addColumn<QString>("stored");
        // Two of the four picked files are known already. The other two are appended in the order
        // picked, and the existing lines keep their places.
        QTest::newRow("new and known") << std::optional<QStringList>(QStringList{"/f/b.jpg", "/f/c.pdf", "/f/a.jpg", "/f/d.png"})
                                       << "/f/a.jpg\n/f/b.jpg\n/f/c.pdf\n/f/d.png";
        QTest::newRow("only known") << std::optional<QStringList>(QStringList{"/f/b.jpg"}) << "/f/a.jpg\n/f/b.jpg";
        QTest::newRow("cancelled") << std::optional<QStringList>() << "/f/a.jpg\n/f/b.jpg";
    }
    void pickedFilesAreAppendedOnce()
    {
        QFETCH(std::optional<QStringList>, picked);
        FakeFilePanel::install(std::nullopt).files = picked;
        FunnelDraft draft;
        setDepth(draft, Depth{{"material", "/f/a.jpg\n/f/b.jpg"}, {"wirkung", "ruhig"}});
        MaterialField field(draft);
        field.addButton()->click();
        QTEST(draft.config().depth->value("material"), "stored");
        // The other key in the map must survive a change to the files.
        QCOMPARE(draft.config().depth->value("wirkung"), "ruhig");
        QCOMPARE(field.shownNames().size(), MaterialFieldModel::files(draft.config()).size());
    }

    void removingTheLastEntryDropsTheKey()
    {
        FunnelDraft draft;
        // Names show only the last part of the path, so the three rows look alike. Removing goes
        // by the full path and takes both /a/x.jpg lines, leaving only /b/x.jpg.
        setDepth(draft, Depth{{"material", "/a/x.jpg\n/b/x.jpg\n/a/x.jpg"}});
        MaterialField field(draft);
        QCOMPARE(field.shownNames(), (QStringList{"x.jpg", "x.jpg", "x.jpg"}));
        field.removeButton("/a/x.jpg")->click();
        QCOMPARE(draft.config().depth->value("material"), "/b/x.jpg");
        QCOMPARE(field.shownNames(), QStringList{"x.jpg"});
        field.removeButton("/b/x.jpg")->click();
        // When the last file goes, only the key is removed; the map itself stays.
        QVERIFY(draft.config().depth.has_value());
        QVERIFY(!draft.config().depth->contains("material"));
        QCOMPARE(field.shownNames(), QStringList());
    }

    void aDocumentWithoutDepthGetsOne()
    {
        FakeFilePanel::install(std::nullopt).files = QStringList{"/f/a.jpg"};
        FunnelDraft draft;
        setDepth(draft, std::nullopt);
        MaterialFieldModel::add(draft);
        // add() has to create the map before it can store the first file.
        QCOMPARE(draft.config().depth, std::optional<Depth>(Depth{{"material", "/f/a.jpg"}}));
    }
};

NUBRIK_TEST(MaterialFieldTests);
#include "MaterialFieldTests.moc"
