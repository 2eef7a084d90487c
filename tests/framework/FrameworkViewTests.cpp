/*
 * Drives the framework page and its tabs as real widgets against a throwaway home folder. Tests
 * put files on disk, let the shared FrameworkStore pick them up, and then read labels, tab titles,
 * buttons and models from the widgets. The stores are process-wide, so init() has to empty the
 * home first and reload them afterwards. Much of what the widgets show arrives through the event
 * loop, which is why many checks poll up to a timeout instead of comparing at once.
 */
#include "FrameworkFixture.h"
#include "TestRegistry.h"
#include "projects/FrameworkStore.h"
#include "framework/views/FrameworkDocs.h"
#include "framework/views/FrameworkOverview.h"
#include "framework/views/FrameworkPrompts.h"
#include "framework/views/FrameworkRowDelegate.h"
#include "framework/views/FrameworkSkills.h"
#include "framework/views/FrameworkView.h"
#include "framework/views/MarkdownBlock.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/FolderField.h"
#include "projects/ProjectStore.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {
// Gives the tests their fixed counts: two prompts, two chapters and the skills seo and hero at
// version 1.9. The tab titles with "(2)" and the text "2 Skills aktiv." rest on these numbers, so
// another file here changes expectations in several tests. Prompt a-auto holds only PROJEKTNAME
// and FRAMEWORK_PFAD, while b-quelle also needs QUELLPFAD and TON; the prompt test relies on that
// difference.
void installWithContents()
{
    const QString root = FrameworkStore::root();
    TestEnv::writeFile(root + "/prompts/a-auto.md",
                       "# Nur automatisch\n**Zweck:** Z\n```text\n{{PROJEKTNAME}} {{FRAMEWORK_PFAD}}\n```\n");
    TestEnv::writeFile(root + "/prompts/b-quelle.md",
                       "# Mit Quelle\n**Zweck:** Z\n```text\n{{QUELLPFAD}} {{TON}} {{PROJEKTNAME}}\n```\n");
    TestEnv::writeFile(root + "/docs/01-start.md", "# Der Anfang\nText\n");
    TestEnv::writeFile(root + "/docs/02-weg.md", "# Weg\n");
    FrameworkFixture::installTree("1.9", {"seo", "hero"});
}
}

class FrameworkViewTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The home must be new before the two reloads, because the shared stores outlive a test
        // and would otherwise still hold projects and prompts of the previous one.
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        FrameworkStore::shared().reload();
    }

    void pageFollowsInstallAndRemoval()
    {
        FrameworkView page;
        QVERIFY(page.tabs()->isHidden());
        auto* overview = qobject_cast<FrameworkOverview*>(page.content());
        QVERIFY(overview);
        QCOMPARE(overview->cardTitles(), QStringList{"Framework installieren"});
        // Cards are counted from 1, so with a single card cardButton(1) is the install button.
        QCOMPARE(overview->cardButton(1)->text(), "Jetzt installieren");
        QVERIFY(!overview->removeButton());

        installWithContents();
        // The page exists before the framework does and nobody tells it to refresh here; it has to
        // notice the installation by itself while the event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(!page.tabs()->isHidden(), FrameworkFixture::kWaitMs);
        QCOMPARE(page.versionLabel()->text(), "Version 1.9");
        QCOMPARE(page.tabs()->tabText(1), "Prompts (2)");
        QCOMPARE(page.tabs()->tabText(2), "Wissen (2)");
        QCOMPARE(page.tabs()->tabText(3), "Skills (2)");
        // The content widget is asked for again after each change of state or tab, so the test
        // does not lean on a pointer to a widget the page may have replaced.
        overview = qobject_cast<FrameworkOverview*>(page.content());
        QTRY_COMPARE_WITH_TIMEOUT(overview->cardTitles().size(), 3, FrameworkFixture::kWaitMs);
        QCOMPARE(overview->cardButton(1)->text(), "Im Dateimanager zeigen");

        page.setTab(3);
        QVERIFY(qobject_cast<FrameworkSkills*>(page.content()));
        page.setTab(0);
        overview = qobject_cast<FrameworkOverview*>(page.content());
        QTRY_VERIFY_WITH_TIMEOUT(overview->removeButton(), FrameworkFixture::kWaitMs);
        overview->removeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(page.tabs()->isHidden(), FrameworkFixture::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(qobject_cast<FrameworkOverview*>(page.content())->cardTitles(),
                                  QStringList{"Framework installieren"}, FrameworkFixture::kWaitMs);
        // Removal has to take the folder itself from the disk, beyond switching the page back to
        // its install card.
        QVERIFY(!QDir(FrameworkStore::root()).exists());
    }

    void showingThePageReadsTheDiskAndRebuildsOnlyOnNews()
    {
        installWithContents();
        FrameworkView page;
        // The spy is attached after the page is built, so it counts only what the next reload
        // emits. With nothing new on disk that has to be zero, or the widgets would be rebuilt for
        // no reason.
        QSignalSpy changes(&FrameworkStore::shared(), &FrameworkStore::changed);
        FrameworkStore::shared().reload();
        QCOMPARE(changes.size(), 0);

        // Written behind the store's back and with no reload in the test, so the count can only
        // reach 3 if showing the page leads to a read of the disk. The name c-neu sorts after the
        // two others, which is why last() finds it below.
        TestEnv::writeFile(FrameworkStore::root() + "/prompts/c-neu.md", "# Neu\n```text\n{{TON}}\n```\n");
        page.show();
        QTRY_COMPARE_WITH_TIMEOUT(page.tabs()->tabText(1), QString("Prompts (3)"), FrameworkFixture::kWaitMs);
        QCOMPARE(FrameworkStore::shared().prompts().last().platzhalter, QStringList{"TON"});
    }

    void overviewPreparesTheChosenProject()
    {
        installWithContents();
        const QString path = TestEnv::home() + "/alpha";
        QDir().mkpath(path);
        ProjectStore::shared().addProject("Alpha", path, "Ziel");
        FrameworkOverview overview;
        QTRY_VERIFY_WITH_TIMEOUT(overview.projectPicker(), FrameworkFixture::kWaitMs);
        QPushButton* prepare = overview.cardButton(3);
        // Entry 0 of the picker stands for no project, so the button has to be off there. Going to
        // 1, back to 0 and to 1 again shows that it follows the choice both ways and is not merely
        // switched on once.
        QVERIFY(!prepare->isEnabled());
        overview.projectPicker()->setCurrentIndex(1);
        QVERIFY(prepare->isEnabled());
        overview.projectPicker()->setCurrentIndex(0);
        QVERIFY(!prepare->isEnabled());
        overview.projectPicker()->setCurrentIndex(1);
        prepare->click();
        QTRY_VERIFY_WITH_TIMEOUT(overview.infoLabel(), FrameworkFixture::kWaitMs);
        QCOMPARE(overview.infoLabel()->text(), "„Alpha“ arbeitet jetzt nach dem Framework.");
        // The tick is part of the entry's text, after two blanks, and shows up once the project is
        // prepared.
        QCOMPARE(overview.projectPicker()->currentText(), "Alpha  ✓");
        // Acts on the skills card of the same overview, so the info label changes from the project
        // message to the count of the two installed skills, and the button turns into its
        // opposite.
        overview.cardButton(2)->click();
        QTRY_COMPARE_WITH_TIMEOUT(overview.infoLabel()->text(), "2 Skills aktiv.", FrameworkFixture::kWaitMs);
        QCOMPARE(overview.cardButton(2)->text(), "Skills deaktivieren");
    }

    // The picker is drawn before the projects' files are read; their ticks follow.
    void overviewPickerTicksFollowTheRead()
    {
        installWithContents();
        const QString path = TestEnv::home() + "/alpha";
        QDir().mkpath(path);
        const Project alpha = ProjectStore::shared().addProject("Alpha", path, "Ziel");
        // The project is prepared through a model of its own, before the overview exists. The tick
        // can therefore only come from reading the project's files, not from a click in this
        // overview.
        FrameworkOverviewModel preparing;
        preparing.projekt = alpha.id;
        preparing.prepare(FrameworkStore::shared());
        FrameworkOverview overview;
        QTRY_VERIFY_WITH_TIMEOUT(overview.projectPicker(), FrameworkFixture::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(overview.projectPicker()->itemText(1), "Alpha  ✓", FrameworkFixture::kWaitMs);
    }

    void promptInputsFollowThePlaceholders()
    {
        installWithContents();
        FrameworkPrompts prompts;
        QVERIFY(prompts.showsHint());
        prompts.select(0);
        QVERIFY(!prompts.showsHint());
        // Both placeholders of the first prompt get no input field, so there is no heading for
        // fields either. The second prompt has two that do: a folder field for QUELLPFAD and a
        // text field for TON.
        QVERIFY(!prompts.fieldsHeading());
        QVERIFY(!prompts.startButton()->isEnabled());
        prompts.select(1);
        QVERIFY(prompts.fieldsHeading());
        QVERIFY(qobject_cast<FolderField*>(prompts.input("QUELLPFAD")));
        auto* ton = qobject_cast<QPlainTextEdit*>(prompts.input("TON"));
        QVERIFY(ton);
        QCOMPARE(ton->placeholderText(), "Ton");
        ton->setPlainText("ruhig");
        // Only what was typed is put in: TON becomes "ruhig", while the still empty QUELLPFAD and
        // the project name keep their braces in the finished text.
        QVERIFY(prompts.finished()->toPlainText().endsWith("{{QUELLPFAD}} ruhig {{PROJEKTNAME}}"));
        // Leaving a prompt and coming back starts with empty inputs; typed text does not carry
        // over.
        prompts.select(0);
        prompts.select(1);
        QCOMPARE(qobject_cast<QPlainTextEdit*>(prompts.input("TON"))->toPlainText(), "");
    }

    void chaptersShowHintOrText()
    {
        installWithContents();
        FrameworkDocs docs;
        QVERIFY(docs.showsHint());
        docs.select(0);
        QVERIFY(!docs.showsHint());
        QVERIFY(docs.text()->md().contains("Der Anfang"));
        // A change signal from the store must not throw the reader back to the hint while a
        // chapter is open.
        emit FrameworkStore::shared().changed();
        QVERIFY(!docs.showsHint());
        // The file goes without a reload, so the store still lists the chapter. Selecting it has
        // to give an empty text and count as a selection, not fall back to the hint.
        QFile::remove(FrameworkStore::root() + "/docs/02-weg.md");
        docs.select(1);
        QVERIFY(!docs.showsHint());
        QCOMPARE(docs.text()->md(), "");
    }

    // The rule between a tab's list and its detail is the dim hairline of the other pages,
    // not a bright line.
    void listAndDetailDividedByAHairline_data()
    {
        QTest::addColumn<bool>("prompts");
        QTest::newRow("Prompts") << true;
        QTest::newRow("Kapitel") << false;
    }
    void listAndDetailDividedByAHairline()
    {
        QFETCH(bool, prompts);
        installWithContents();
        // Owns whichever page the row asks for; the list pointer is borrowed from that page and is
        // valid only as long as it lives.
        std::unique_ptr<QWidget> tab;
        const QListView* list = nullptr;
        if (prompts) {
            auto* page = new FrameworkPrompts;
            list = page->list();
            tab.reset(page);
        } else {
            auto* page = new FrameworkDocs;
            list = page->list();
            tab.reset(page);
        }
        tab->setPalette(BrandStyle::palette());
        tab->resize(640, 300);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        const QImage image = tab->grab().toImage();
        // The list covers the columns 0 to width - 1, so x = width is the first column to the
        // right of it, taken at half height and mapped to the tab. That pixel has to be the
        // divider. The point is used on the image unscaled, which fits a device pixel ratio of 1.
        const QPoint right = list->mapTo(tab.get(), QPoint(list->width(), list->height() / 2));
        const QColor rule = image.pixelColor(right);
        QCOMPARE(rule.rgb(), Brand::border.rgb());
    }

    void skillsInStoreOrderWithLinks()
    {
        installWithContents();
        // Both skills are linked first, then one link is taken away on disk, and the reload lets
        // the store see it. The model has to show hero before seo, although the fixture names them
        // the other way round, with only hero marked as linked.
        FrameworkStore::shared().linkSkills();
        QDir(FrameworkStore::skillsDir()).remove("seo");
        FrameworkStore::shared().reload();
        FrameworkSkills skills;
        QAbstractItemModel* model = skills.model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), "hero");
        QCOMPARE(model->index(0, 0).data(FrameworkRowDelegate::kLinkedRole).toBool(), true);
        QCOMPARE(model->index(1, 0).data().toString(), "seo");
        QCOMPARE(model->index(1, 0).data(FrameworkRowDelegate::kLinkedRole).toBool(), false);
    }
};

NUBRIK_TEST(FrameworkViewTests);
#include "FrameworkViewTests.moc"
