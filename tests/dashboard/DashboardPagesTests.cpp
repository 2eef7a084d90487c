/*
 * Drives the new session sheet and the templates page by clicks and keys, with a start function
 * that fails the test if it is called. Before a test runs, init() gives it a fresh home, so what
 * it finds stored afterwards was written by the test itself. The checks look at the widgets first
 * and then at the stores or defaults behind them.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/views/NewSessionSheet.h"
#include "dashboard/views/PromptEditor.h"
#include "dashboard/views/TemplateEditor.h"
#include "dashboard/views/TemplatesView.h"
#include "ui/views/FolderField.h"
#include "sessions/Store.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {
bool noStart(Agent, const QString&, const AgentRun::Options&)
{
    // qFail() records the failure but does not leave the function, so the caller still needs the
    // false.
    QTest::qFail("nothing may start", __FILE__, __LINE__);
    return false;
}
}

class DashboardPagesTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void sheetStartsOnlyInAnExistingFolderAndEscWritesNothing()
    {
        Store store;
        auto* sheet = new NewSessionSheet(store, &noStart);
        QDialog dialog;
        dialog.setLayout(new QHBoxLayout);
        dialog.layout()->addWidget(sheet);
        dialog.show();
        QVERIFY(sheet->startButton()->isEnabled());
        sheet->folderField()->editor()->setFocus();
        sheet->folderField()->editor()->selectAll();
        QTest::keyClicks(sheet->folderField()->editor(), QStringLiteral("/gibt/es/nicht"));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->startButton()->isEnabled(), 10000);
        // A disabled button ignores click(), so this neither starts a session nor stores the
        // folder.
        sheet->startButton()->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!Defaults::shared().stored(NewSessionModel::kLastFolder));
        QVERIFY(store.favorites().isEmpty());
    }

    void newTemplateEditorAndEmptyStartMenu()
    {
        Store store;
        TemplateStore templates;
        TemplatesView page(templates, store, &noStart);
        QMenu* menu = page.startMenu(templates.items()[0], &page);
        // A fresh store has no folders to offer, so just the separator and the folder picker
        // remain.
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actions()[0]->isSeparator());
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Ordner wählen …"));

        auto* editor = static_cast<TemplateEditor*>(page.edit(TemplatesModel::fresh()));
        QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Neue Vorlage"));
        QCOMPARE(editor->copy().icon, QStringLiteral("bolt"));
        QVERIFY(editor->deleteButton()->isHidden());
        editor->nameField()->setText(QStringLiteral("Neu"));
        // A name alone is not enough to save; a prompt is needed as well.
        QVERIFY(!editor->saveButton()->isEnabled());
        editor->promptEditor()->setText(QStringLiteral("Mach was"));
        QVERIFY(editor->saveButton()->isEnabled());
        editor->saveButton()->click();
        QCOMPARE(templates.items().size(), 5);
        QCOMPARE(templates.items().last().name, QStringLiteral("Neu"));
    }

    void deletingTheLastRowKeepsAnEmptyList()
    {
        Store store;
        TemplateStore templates;
        templates.setItems({TemplateStore::builtIns()[0]});
        TemplatesView page(templates, store, &noStart);
        page.listView()->setCurrentIndex(page.listView()->model()->index(0, 0));
        QTest::keyClick(page.listView(), Qt::Key_Delete);
        // A second store reads back what the first one saved: the empty list must stay empty and
        // not fall back to the built-in templates.
        QVERIFY(TemplateStore().items().isEmpty());
    }
};
NUBRIK_TEST(DashboardPagesTests);
#include "DashboardPagesTests.moc"
