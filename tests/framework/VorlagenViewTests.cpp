/*
 * Drives the catalogue page with clicks and keys and checks what its widgets show, then checks the
 * Markdown block and the new-project sheet on their own. The page builds its model from the store
 * passed in, which finds the two entries that init puts into the cache. Sheets are reached through
 * page.detail(), which is null while none is open; the tests poll it because opening and closing
 * may take a few turns of the event loop.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "framework/VorlagenModel.h"
#include "framework/views/MarkdownBlock.h"
#include "framework/views/NeuesPremiumProjekt.h"
#include "framework/views/VorlageChip.h"
#include "framework/views/VorlageDetail.h"
#include "framework/views/VorlagenGrid.h"
#include "framework/views/VorlagenView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {
// Upper limit for the polling waits; they end as soon as their condition holds.
constexpr int kWaitMs = 10000;
const QByteArray kCatalogue = R"({"vorlagen": [
  {"slug": "yoga", "titel": "Yoga", "kategorie": "website", "nische": "Ruhe", "kurz": "Kurse", "md": "# Yoga"},
  {"slug": "coach", "titel": "Coach", "kategorie": "leadpage", "nische": "Coaching", "kurz": "Freebie", "md": "# Coach"}
]})";

// Where a card sits once the grid has laid it out.
QPoint centreOf(VorlagenGrid* grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 0);
    // Before the layout has run the rectangle is empty, and its centre would be no point on the
    // card.
    [[maybe_unused]] const bool placed =
        QTest::qWaitFor([&] { return grid->visualRect(index).width() > 0; }, kWaitMs);
    return grid->visualRect(index).center();
}
}

// The catalogue's widgets show what their models say; the rules themselves are tested there.
class VorlagenViewTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::writeFile(PremiumStore::cachePath(), kCatalogue); }
    void cleanup()
    {
        QFile::remove(PremiumStore::cachePath());
        // A window left open would otherwise still be there when the next test starts.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    }

    void searchChipsAndEmptyText()
    {
        PremiumStore store;
        VorlagenView page(store);
        page.resize(900, 700);
        page.show();
        // Key and mouse events are sent only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.chips().first()->isChecked());
        QCOMPARE(page.chips().size(), 7);

        // Matches title and niche of the second entry and nothing in the first, which leaves one
        // row.
        QTest::keyClicks(page.searchField(), "coach");
        QCOMPARE(page.model()->rowCount(), 1);
        QVERIFY(page.grid()->isVisible());

        // The search text stays in the field, so chip and search now apply together and no entry
        // passes both.
        QTest::mouseClick(page.chips().last(), Qt::LeftButton);
        QVERIFY(page.chips().last()->isChecked());
        QVERIFY(!page.chips().first()->isChecked());
        QVERIFY(page.emptyLabel()->isVisible());
        QCOMPARE(page.emptyLabel()->text(), "Keine Vorlage gefunden.");
    }

    void aCardOpensItsDetailAndEscapeClosesIt()
    {
        PremiumStore store;
        VorlagenView page(store);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // An item view takes its mouse events on the viewport, and visualRect() gives viewport
        // coordinates, so the point fits without conversion.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, centreOf(page.grid(), 0));
        QTRY_VERIFY_WITH_TIMEOUT(page.detail(), kWaitMs);
        auto* detail = page.detail()->findChild<VorlageDetail*>();
        QVERIFY(detail);
        // md() gives the Markdown source, so the heading mark is still in it.
        QCOMPARE(detail->text()->md(), "# Yoga");
        QTest::keyClick(page.detail(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!page.detail(), kWaitMs);

        // A second card after closing the first shows that the detail follows the clicked row and
        // keeps nothing of the earlier one.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, centreOf(page.grid(), 1));
        QTRY_VERIFY_WITH_TIMEOUT(page.detail(), kWaitMs);
        QCOMPARE(page.detail()->findChild<VorlageDetail*>()->text()->md(), "# Coach");
    }

    void aProjectFromTheDetailClosesBothSheets()
    {
        PremiumStore store;
        VorlagenView page(store);
        page.resize(900, 700);
        page.show();
        // Opens row 0 directly, since the way through a click is covered above.
        page.showDetail(0);
        QTRY_VERIFY_WITH_TIMEOUT(page.detail(), kWaitMs);
        auto* detail = page.detail()->findChild<VorlageDetail*>();
        detail->projectButton()->click();
        NeuesPremiumProjekt* sheet = nullptr;
        // The assignment inside the condition is intended: the search is repeated until the sheet
        // exists, and the last result is kept for the lines below.
        QTRY_VERIFY_WITH_TIMEOUT(sheet = page.detail()->findChild<NeuesPremiumProjekt*>(), kWaitMs);
        // These values have to be set before the click on the create button. The project then
        // lands in a folder yoga below this parent.
        sheet->model().parent = TestEnv::home() + "/aus-der-liste";
        sheet->model().gitInit = false;
        sheet->model().start = false;
        sheet->createButton()->click();
        // The project sheet was found below the detail, so a null detail() means that both are
        // gone.
        QTRY_VERIFY_WITH_TIMEOUT(!page.detail(), kWaitMs);
        QVERIFY(QFile::exists(TestEnv::home() + "/aus-der-liste/yoga/VORLAGE.md"));
    }

    void markdownRowsShareOneDocument()
    {
        // The block between the --- lines is dropped, which leaves three rows: a bullet, a table
        // row and a numbered item.
        MarkdownBlock block("---\nx: 1\n---\n- **Wort** danach\n| a | b |\n3. [Seite](https://kalmora.example)");
        QTextDocument* document = block.document();
        QCOMPARE(document->blockCount(), 3);
        const QTextBlock bullet = document->firstBlock();
        QCOMPARE(bullet.text(), QString("•") + QChar(0x2002) + "Wort danach");
        bool boldWord = false;
        // Qt splits a block into fragments wherever the format changes, so a bold word in normal
        // text is a fragment of its own.
        for (auto it = bullet.begin(); !it.atEnd(); ++it)
            boldWord |= it.fragment().text() == "Wort" && it.fragment().charFormat().fontWeight() == QFont::Bold;
        QVERIFY(boldWord);
        // The outer pipes go and the inner one becomes a dot with two blanks on either side. The
        // cells keep their own blanks, hence three between a letter and the dot.
        QCOMPARE(bullet.next().text(), " a   ·   b ");
        const QTextBlock numbered = bullet.next().next();
        QCOMPARE(numbered.text(), QString("3.") + QChar(0x2002) + "Seite");
        // The first fragment holds the number, which must stay outside the link.
        QCOMPARE(numbered.begin().fragment().charFormat().isAnchor(), false);
        QString href;
        for (auto it = numbered.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                href = it.fragment().charFormat().anchorHref();
        QCOMPARE(href, "https://kalmora.example");

        // Windows line ends: one row per line feed, the carriage returns not shown.
        block.setMd("a\r\n\r\nb");
        // Two line feeds make three blocks, the middle one empty.
        QCOMPARE(block.document()->blockCount(), 3);
        QCOMPARE(block.document()->toPlainText(), "a\n\nb");
    }

    void theNewProjectSheetNeedsAName()
    {
        NeuesPremiumProjekt sheet({"yoga", "Yoga-Studio", "website"}, {});
        QCOMPARE(sheet.nameField()->text(), "Yoga-Studio");
        QVERIFY(sheet.createButton()->isEnabled());
        // Blanks and tabs alone count as no name.
        sheet.nameField()->setText(" \t");
        QVERIFY(!sheet.createButton()->isEnabled());
        // The sheet is never shown, so isVisible() would be false in any case; isVisibleTo() tells
        // whether the label would appear along with the sheet.
        QVERIFY(!sheet.errorLabel()->isVisibleTo(&sheet));
    }
};

NUBRIK_TEST(VorlagenViewTests);
#include "VorlagenViewTests.moc"
