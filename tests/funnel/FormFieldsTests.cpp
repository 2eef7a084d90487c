/*
 * Drives the folder and file fields the way a user would: through the panel button, by dropping
 * files, from the menu of recent folders and by typing. After each action the tests compare the
 * stored path, the text shown, the number of change signals and the remembered folders, since
 * these follow different rules. The helpers send real Qt drop events, create files in a fresh home
 * folder and supply a window in which focus can move. Focus matters because the text is tidied
 * only after the editor has lost it.
 */
#include "FakeFilePanel.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/RecentFolders.h"
#include "funnel/wizard/views/FileField.h"
#include "ui/views/FolderField.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Drags `data` over `target` and drops it, as the desktop would; returns whether it was taken.
bool drop(QWidget* target, const QMimeData& data)
{
    // The enter event has to come first: Qt delivers the drop to the widget that accepted the
    // drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    // Taken from the drop itself, since a refused drag leaves this event unaccepted.
    return dropped.isAccepted();
}

bool dropFiles(QWidget* target, const QStringList& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    return drop(target, data);
}

// Returns the absolute path, which is what the fields store, while they display it with a tilde.
QString made(const QString& relative, bool folder)
{
    const QString path = QDir::homePath() + u'/' + relative;
    if (folder)
        QDir().mkpath(path);
    else
        TestEnv::writeFile(path, "x");
    return path;
}

// A window holding the field and one other widget to move the focus to.
struct Window {
    // The layout makes both widgets children of `window`, so the field must come from the heap and
    // is deleted with it. `elsewhere` is declared after `window` and so destroyed before it; in
    // the other order the window would try to delete a member.
    QWidget window;
    QLineEdit elsewhere;
    explicit Window(QWidget* field)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(&elsewhere);
        window.show();
        // A widget gets keyboard focus only in the active window.
        window.activateWindow();
    }
};
}

class FormFieldsTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }
    void cleanup() { FilePanel::upcalls() = {}; }

    // All three ways have to end in the same state, so the expectations are written once and only
    // the action differs.
    void chosenFolderGetsTheNameAndIsRecorded_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("panel") << "panel";
        QTest::newRow("dropped folder") << "drop";
        QTest::newRow("recent menu") << "menu";
    }
    void chosenFolderGetsTheNameAndIsRecorded()
    {
        QFETCH(QString, how);
        const QString folder = made("kunden", true);
        FolderField field("Ordner", true);
        field.setAppendName("mein-kurs");
        QSignalSpy changed(&field, &FolderField::pathChanged);
        if (how == "panel") {
            FakeFilePanel::install(folder);
            field.pickButton()->click();
        } else if (how == "drop") {
            QVERIFY(dropFiles(field.editor(), {folder}));
        } else {
            RecentFolders::add(folder);
            field.refresh();
            // The field is never shown here, so isVisible() would be false in any case; isHidden()
            // tells whether the button itself was hidden.
            QVERIFY(!field.recentButton()->isHidden());
            QMenu* menu = field.recentButton()->menu();
            // The menu is not opened on screen, so the signal that precedes its opening is sent by
            // hand.
            emit menu->aboutToShow();
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("~/kunden"));
            menu->actions().first()->trigger();
        }
        // The name is appended to the path only: the field holds kunden/mein-kurs, while the
        // recent list keeps kunden, the folder that was picked.
        QCOMPARE(field.path(), folder + "/mein-kurs");
        QCOMPARE(field.editor()->text(), QStringLiteral("~/kunden/mein-kurs"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), folder + "/mein-kurs");
        QCOMPARE(RecentFolders::list(), QStringList{folder});
        // The folder kunden exists but mein-kurs below it does not, so the status speaks of a new
        // folder.
        QCOMPARE(field.statusLabel()->text(), QStringLiteral("Der Ordner wird neu angelegt."));
    }

    void dropTakesTheFirstFilesFolder()
    {
        const QString file = made("bilder/logo.png", false);
        const QString other = made("anderes", true);
        FolderField field("Ordner", false);
        // Only the first entry counts. It is a file, so the folder around it is taken and the
        // second entry is ignored.
        QVERIFY(dropFiles(field.editor(), {file, other}));
        QCOMPARE(field.path(), QDir::homePath() + "/bilder");
        QMimeData text;
        text.setText("kein Pfad");
        QVERIFY(!drop(field.editor(), text));
        QMimeData web;
        // A web address is a URL too, but names no local file, so it is refused like plain text
        // and the path stays.
        web.setUrls({QUrl("https://example.org/ordner")});
        QVERIFY(!drop(field.editor(), web));
        QCOMPARE(field.path(), QDir::homePath() + "/bilder");
    }

    void cancelledPanelChangesNothing()
    {
        FolderField field("Ordner", true);
        field.setPath("~/x");
        FakeFilePanel::install(std::nullopt);
        QSignalSpy changed(&field, &FolderField::pathChanged);
        field.pickButton()->click();
        // The path is still in its tilde form, so setPath() keeps what it is given without
        // expanding it.
        QCOMPARE(field.path(), QStringLiteral("~/x"));
        QCOMPARE(changed.size(), 0);
    }

    void typingIsNeverRewrittenWhileFocused()
    {
        auto* field = new FolderField("Ordner", true);
        field->setAppendName("mein-kurs");
        Window window(field);
        field->editor()->setFocus();
        // Focus may arrive only after some events have been processed, so the test waits for it
        // before typing.
        QTRY_VERIFY_WITH_TIMEOUT(field->editor()->hasFocus(), 10000);
        QSignalSpy changed(field, &FolderField::pathChanged);

        QTest::keyClicks(field->editor(), "Mein Ordner");
        QCOMPARE(field->path(), QStringLiteral("Mein Ordner"));
        QCOMPARE(field->editor()->text(), QStringLiteral("Mein Ordner"));
        // One signal per key: "Mein Ordner" has 11 characters. Typing neither appends the name nor
        // adds to the recent folders.
        QCOMPARE(changed.size(), 11);
        QVERIFY(RecentFolders::list().isEmpty());

        field->editor()->clear();
        QTest::keyClicks(field->editor(), "~/x ");
        // The path is trimmed and expanded at once, while the editor keeps the text as typed, with
        // its trailing space. Rewriting it now would disturb the typing.
        QCOMPARE(field->path(), QDir::homePath() + "/x");
        QCOMPARE(field->editor()->text(), QStringLiteral("~/x "));
        // A refresh from outside leaves the focused editor alone.
        field->setPath(QDir::homePath() + "/x");
        QCOMPARE(field->editor()->text(), QStringLiteral("~/x "));

        window.elsewhere.setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!field->editor()->hasFocus(), 10000);
        // Losing the focus is the moment when the text is brought in line with the path, and the
        // space disappears.
        QCOMPARE(field->editor()->text(), QStringLiteral("~/x"));
        QCOMPARE(field->path(), QDir::homePath() + "/x");
    }

    void setPathFromOutsideShowsTildeWithoutSignal()
    {
        FolderField field("Ordner", true);
        QSignalSpy changed(&field, &FolderField::pathChanged);
        field.setPath(QDir::homePath() + "/a/b");
        QCOMPARE(field.editor()->text(), QStringLiteral("~/a/b"));
        // Only changes made by the user are signalled; a path set by the program is not reported
        // back to it.
        QCOMPARE(changed.size(), 0);
        field.setPath("");
        QCOMPARE(field.statusLabel()->text(), QStringLiteral("Bitte einen Ordner wählen."));
    }

    void recentMenuHidesDeletedFolders()
    {
        const QString gone = made("weg", true);
        RecentFolders::add(gone);
        FolderField field("Ordner", false);
        QVERIFY(!field.recentButton()->isHidden());
        QVERIFY(QDir(gone).removeRecursively());
        field.refresh();
        QVERIFY(field.recentButton()->isHidden());
        // The button follows the folders that still exist, but the stored list is not pruned.
        QCOMPARE(Defaults::shared().stringListValue(RecentFolders::kSetting), QStringList{gone});
    }

    void fileFieldTakesOnlyItsTypes()
    {
        const QString logo = made("LOGO.PNG", false);
        const QString photo = made("a.jpg", false);
        FileField field("Logo wählen …", {"png"});
        QSignalSpy changed(&field, &FileField::pathChanged);
        QCOMPARE(field.boxText(), QStringLiteral("Keine Datei gewählt – hierher ziehen"));
        QVERIFY(field.isBoxDashed());
        QVERIFY(field.clearButton()->isHidden());

        // A type that does not fit leaves the field empty and sends no signal, as the count at the
        // end shows.
        dropFiles(field.box(), {photo});
        QVERIFY(field.path().isEmpty());
        dropFiles(field.box(), {logo, photo});
        // The ending is compared without regard to case, so LOGO.PNG passes as png.
        QCOMPARE(field.path(), logo);
        QCOMPARE(field.boxText(), QStringLiteral("~/LOGO.PNG"));
        QVERIFY(!field.isBoxDashed());
        QVERIFY(!field.clearButton()->isHidden());

        field.clearButton()->click();
        QVERIFY(field.path().isEmpty());
        QVERIFY(field.isBoxDashed());
        QVERIFY(field.clearButton()->isHidden());
        // One signal for the accepted drop and one for clearing.
        QCOMPARE(changed.size(), 2);
    }

    void fileFieldPanel()
    {
        auto& panel = FakeFilePanel::install(QStringLiteral("/bilder/portrait.jpg"));
        FileField field("Foto wählen …", {"jpg", "jpeg"});
        field.chooseButton()->click();
        QCOMPARE(field.path(), QStringLiteral("/bilder/portrait.jpg"));
        QCOMPARE(panel.asked, QStringList{"file Dateien (*.[jJ][pP][gG] *.[jJ][pP][eE][gG])"});
        // Cancelling the second time keeps the file chosen before.
        panel.answer.reset();
        field.chooseButton()->click();
        QCOMPARE(field.path(), QStringLiteral("/bilder/portrait.jpg"));
    }
};

NUBRIK_TEST(FormFieldsTests);
#include "FormFieldsTests.moc"
