/*
 * Works the settings page through its own widgets and checks what arrives in Defaults, in the
 * Store and in the settings files of Claude and Codex. Values flow both ways: a widget writes its
 * setting, and a setting written elsewhere has to show in the widget. Setting up and removing
 * Codex hooks runs as a job, so those tests wait until the runner is no longer busy before they
 * read the result. A fresh home is set up before each test and each data row.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "WheelCheck.h"
#include "agents/AgentEnv.h"
#include "runs/BackgroundRuns.h"
#include "agents/Karvex.h"
#include "dashboard/CodexJobRunner.h"
#include "dashboard/ConnectionSettings.h"
#include "dashboard/SettingsModel.h"
#include "dashboard/views/ConnectionSettingsView.h"
#include "ui/views/SettingsSection.h"
#include "dashboard/views/SettingsView.h"
#include "ui/views/FolderField.h"
#include "ui/DashboardSelection.h"
#include "projects/ProjectRoot.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"
#include "sessions/Store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using TrustResult = CodexInstaller::TrustResult;
// Lets an outcome be a column of the codexRunTexts table.
Q_DECLARE_METATYPE(ConnectionSettings::CodexOutcome)

namespace {
// The order of the members matters: the view is handed the store and the Karvex object, so both
// have to be built before it and destroyed after it.
struct Page {
    Store store;
    Karvex karvex;
    SettingsView view{store, karvex};
};
}

class SettingsTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void freshHomeShowsEveryDefault()
    {
        Page page;
        SettingsView& view = page.view;
        QVERIFY(view.backgroundToggle()->isChecked());
        QVERIFY(view.qualityToggle()->isChecked());
        QCOMPARE(view.visibilityPicker()->currentText(), QStringLiteral("Immer"));
        QCOMPARE(view.approvalPicker()->currentText(), QStringLiteral("Nur Hinweis unter der Notch"));
        QCOMPARE(view.timeoutLabel()->text(), QStringLiteral("An Terminal übergeben nach 120 s"));
        QCOMPARE(view.timeoutSlider()->minimum(), 0);
        // Position 0 stands for 15 s and each step adds 15 s, so 35 is 15 + 35 * 15 = 540 s and
        // the default of 120 s is position 7.
        QCOMPARE(view.timeoutSlider()->maximum(), 35);
        QCOMPARE(view.timeoutSlider()->value(), 7);
        QVERIFY(view.soundsToggle()->isChecked());
        QVERIFY(view.tickerToggle()->isChecked());
        QCOMPARE(view.projectFolder()->editor()->text(), QStringLiteral("~/Projects"));
        QCOMPARE(view.connections()->claudeState()->text(), QStringLiteral("Nicht eingerichtet"));
        QCOMPARE(view.connections()->codexState()->text(), QStringLiteral("Nicht eingerichtet"));
        // Asks for isHidden because the page is never shown here: isVisible would be false for
        // every widget on it and prove nothing.
        QVERIFY(view.connections()->claudeRemoveButton()->isHidden());
        QVERIFY(view.connections()->codexRemoveButton()->isHidden());
        QCOMPARE(view.connections()->karvexState()->text(), QStringLiteral("Nicht gefunden"));
        QVERIFY(view.hotkeyStatusLabel()->text().isEmpty());

        // The slider writes whole steps of 15 s to the store.
        view.timeoutSlider()->setValue(35);
        // Moving the slider writes through to the store at once, with no separate step to save.
        QCOMPARE(page.store.approvalTimeout(), 540.0);
        QCOMPARE(view.timeoutLabel()->text(), QStringLiteral("An Terminal übergeben nach 540 s"));
    }

    void everySectionHasItsOwnName()
    {
        Page page;
        QStringList headers;
        // Sections without a header are skipped, as several of them would count as one name twice.
        for (const SettingsSection* section : page.view.findChildren<SettingsSection*>())
            if (!section->header().isEmpty())
                headers.append(section->header());
        QVERIFY(headers.contains("Notch-Anzeige") && headers.contains("Notch-Laufband"));
        // A set drops duplicates, so it is smaller than the list as soon as two sections share a
        // name.
        QCOMPARE(QSet<QString>(headers.begin(), headers.end()).size(), headers.size());
    }

    // Another screen asks for a section (the dictation notice for "Diktat"): the page brings it
    // to the top once on screen, whether the request came before the page was made or while shown.
    void aRequestedSectionComesIntoView_data()
    {
        QTest::addColumn<bool>("whileShown");
        QTest::newRow("asked before the page is made") << false;
        QTest::newRow("asked while the page is shown") << true;
    }
    void aRequestedSectionComesIntoView()
    {
        QFETCH(bool, whileShown);
        // In this case the request waits in the shared selection until the page is made and picks
        // it up.
        if (!whileShown)
            DashboardSelection::shared().setSettingsSection(QStringLiteral("Diktat"));
        Page page;
        SettingsView& view = page.view;
        // Kept low, so that the content is taller than the window and the page has something to
        // scroll.
        view.resize(760, 420);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* scroll = view.findChild<QScrollArea*>();
        if (whileShown) {
            // Makes sure the page starts at the top, since otherwise the later scroll position
            // would not show that the request moved it.
            QCOMPARE(scroll->verticalScrollBar()->value(), 0);
            DashboardSelection::shared().setSettingsSection(QStringLiteral("Diktat"));
        }
        const SettingsSection* dictation = nullptr;
        for (const SettingsSection* section : view.findChildren<SettingsSection*>())
            if (section->header() == QStringLiteral("Diktat"))
                dictation = section;
        QVERIFY(dictation);
        // Scrolling may follow only after further turns of the event loop, so this waits instead
        // of reading once.
        QTRY_VERIFY(scroll->verticalScrollBar()->value() > 0);
        // The top edge of the section measured from the top of the visible area: 0 is flush with
        // it, a negative value means the header is cut off. Up to 20 px of gap are accepted.
        const int top = dictation->mapTo(scroll->viewport(), QPoint()).y();
        QVERIFY2(top >= 0 && top <= 20, qPrintable(QString::number(top)));
        // The request is used up, so it does not make a later page jump again.
        QCOMPARE(DashboardSelection::shared().settingsSection(), std::nullopt);
    }

    void sliderMapping_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::newRow("lowest") << 15.0 << 0 << "An Terminal übergeben nach 15 s";
        // The slider stops at its end while the label still names the real value.
        QTest::newRow("below the range") << 7.0 << 0 << "An Terminal übergeben nach 7 s";
        // (127.9 - 15) / 15 is about 7.5 and goes to position 8, while the label cuts the seconds
        // down to 127.
        QTest::newRow("fraction dropped") << 127.9 << 8 << "An Terminal übergeben nach 127 s";
        QTest::newRow("highest") << 540.0 << 35 << "An Terminal übergeben nach 540 s";
        QTest::newRow("above the range") << 900.0 << 35 << "An Terminal übergeben nach 900 s";
    }

    void sliderMapping()
    {
        QFETCH(double, seconds);
        QFETCH(int, position);
        QFETCH(QString, label);
        QCOMPARE(SettingsModel::sliderPosition(seconds), position);
        QCOMPARE(SettingsModel::timeoutLabel(seconds), label);
        // The way back uses the position alone: position 8 is 135 s, so a value between two steps
        // is not regained from the slider.
        QCOMPARE(SettingsModel::secondsAt(position), 15 + 15 * position);
    }

    void nonBooleanRunSettingShowsOnAndSwitchingStoresABoolean()
    {
        // Writes text under the key that normally holds a boolean, as a settings file changed by
        // hand might.
        Defaults::shared().set({"runInBackground", Defaults::Type::String, QString()}, QStringLiteral("vielleicht"));
        Page page;
        QCheckBox* toggle = page.view.backgroundToggle();
        // Text that is no boolean counts as the default, which is on.
        QVERIFY(toggle->isChecked());
        toggle->click();
        // The first click replaces the text with a real boolean, so the odd value does not
        // survive.
        QCOMPARE(Defaults::shared().stored(BackgroundRuns::kRunInBackground), std::optional<QVariant>(false));
        toggle->click();
        QCOMPARE(Defaults::shared().stored(BackgroundRuns::kRunInBackground), std::optional<QVariant>(true));
    }

    void aFavouriteListedTwiceGoesWithOnePress()
    {
        Page page;
        // The list takes the duplicate as it is and the page shows one row for each entry, so
        // there are three buttons.
        page.store.setFavorites({"/srv/a", "/srv/b", "/srv/a"});
        QCOMPARE(page.view.favoriteRemoveButtons().size(), 3);
        static_cast<QToolButton*>(page.view.favoriteRemoveButtons().first())->click();
        // The press removes the folder by its path and not by its row, so both /srv/a entries go.
        QCOMPARE(page.store.favorites(), QStringList{"/srv/b"});
        QCOMPARE(Defaults::shared().stringListValue({"favorites", Defaults::Type::StringList, QStringList()}),
                 QStringList{"/srv/b"});
        // The store is changed at once but the rows may follow later, so the page is given time to
        // catch up.
        QTRY_COMPARE_WITH_TIMEOUT(page.view.favoriteRemoveButtons().size(), 1, 10000);
    }

    void clearingTheFolderRemovesTheSetting()
    {
        Page page;
        QLineEdit* editor = page.view.projectFolder()->editor();
        editor->setFocus();
        // Typing replaces the selected default text instead of being added to it.
        editor->selectAll();
        // The setting follows while typing, so after the last key it holds the whole path without
        // Enter or a change of focus.
        QTest::keyClicks(editor, QStringLiteral("/srv/kunden"));
        QCOMPARE(Defaults::shared().stored(ProjectRoot::kSetting), std::optional<QVariant>(QStringLiteral("/srv/kunden")));
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        // An empty field removes the key instead of storing an empty text, which is what lets the
        // default folder apply again.
        QCOMPARE(Defaults::shared().stored(ProjectRoot::kSetting), std::nullopt);
        QCOMPARE(ProjectRoot::path(), QDir::homePath() + QStringLiteral("/Projects"));
        // Blanks alone count as empty as well, so they cannot become a folder path.
        SettingsModel::setProjectRoot(QStringLiteral("   "));
        QCOMPARE(Defaults::shared().stored(ProjectRoot::kSetting), std::nullopt);
    }

    void notchPickersFollowAndWriteTheirKeys()
    {
        Page page;
        // Written past the page, which has to follow the change while it is open.
        Defaults::shared().set({"notchVisibility", Defaults::Type::String, QString()}, QStringLiteral("off"));
        QCOMPARE(page.view.visibilityPicker()->currentText(), QStringLiteral("Aus (nur Leisten-Symbol)"));
        Defaults::shared().set({"notchVisibility", Defaults::Type::String, QString()}, QStringLiteral("kaputt"));
        // For an unknown value the picker shows no choice at all, so it does not claim a setting
        // that is not stored.
        QCOMPARE(page.view.visibilityPicker()->currentIndex(), -1);
        page.view.tickerToggle()->click();
        QCOMPARE(Defaults::shared().stored({"showPersonaTicker", Defaults::Type::Bool, true}), std::optional<QVariant>(false));
        QVERIFY(SettingsModel::tickerCaption().endsWith(QStringLiteral(", ein Klick öffnet kalmora.example.")));
    }

    void claudeSetUpAndRemoval()
    {
        const QString settings = Installer::settingsPath();
        // Valid JSON, but a list where an object is needed; the set-up refuses it with the same
        // message as broken JSON.
        TestEnv::writeFile(settings, "[1]");
        Page page;
        ConnectionSettingsView* view = page.view.connections();
        view->claudeSetUpButton()->click();
        QCOMPARE(view->claudeMessage()->text(),
                 QStringLiteral("Fehler: ~/.claude/settings.json ist kein gültiges JSON – nichts geändert."));
        // The refusal comes before any writing: the file is byte for byte what it was.
        QCOMPARE(TestEnv::readBytes(settings), QByteArray("[1]"));
        QCOMPARE(view->claudeState()->text(), QStringLiteral("Nicht eingerichtet"));

        // No backup was made yet, so none is promised.
        auto* caption = view->findChild<QLabel*>("claudeCaption");
        QCOMPARE(caption->text(), QStringLiteral("Änderungen gelten für neu gestartete Claude-Sitzungen."));

        // Now an object with a setting of the user's own, which the set-up can extend and has to
        // back up first.
        TestEnv::writeFile(settings, "{\"model\": \"opus\"}");
        view->claudeSetUpButton()->click();
        QCOMPARE(view->claudeMessage()->text(), QStringLiteral("Erledigt."));
        // The caption may name the backup from here on, because the file now exists.
        QVERIFY(QFileInfo::exists(Installer::backupPath()));
        QCOMPARE(caption->text(), QStringLiteral("Änderungen gelten für neu gestartete Claude-Sitzungen. Eine Sicherung "
                                                 "liegt unter ~/.claude/settings.json.nubrik2-backup."));
        QCOMPARE(view->claudeState()->text(), QStringLiteral("Eingerichtet"));
        QCOMPARE(view->claudeSetUpButton()->text(), QStringLiteral("Neu einrichten"));
        QVERIFY(!view->claudeRemoveButton()->isHidden());
        view->claudeRemoveButton()->click();
        QCOMPARE(view->claudeMessage()->text(), QStringLiteral("Erledigt."));
        QCOMPARE(view->claudeState()->text(), QStringLiteral("Nicht eingerichtet"));
        // Asks the installer as well as the label, so the page cannot show a removal that did not
        // happen.
        QVERIFY(!Installer::isInstalled());
    }

    void claudeRemovalNeverWritesOverABadFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // One case fails in the parser, the other parses but is not an object; both must leave the
        // file alone.
        QTest::newRow("not JSON") << QByteArray("{kaputt");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
    }

    void claudeRemovalNeverWritesOverABadFile()
    {
        QFETCH(QByteArray, content);
        TestEnv::writeFile(Installer::settingsPath(), content);
        QCOMPARE(ConnectionSettings::removeClaude(),
                 QStringLiteral("Fehler: ~/.claude/settings.json ist kein gültiges JSON – nichts geändert."));
        QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), content);
    }

    void claudeRemovalOfAnUnreadableOrMissingFile()
    {
        const QString settings = Installer::settingsPath();
        QVERIFY(QDir().mkpath(settings)); // a folder where the file should be cannot be read
        QVERIFY(ConnectionSettings::removeClaude().startsWith(QStringLiteral("Fehler: ")));
        QVERIFY(QFileInfo(settings).isDir());
        // rmdir removes only an empty folder, so this also shows that the failed removal left
        // nothing inside.
        QVERIFY(QDir().rmdir(settings));

        // Nothing to remove counts as done, not as an error.
        QCOMPARE(ConnectionSettings::removeClaude(), QStringLiteral("Erledigt."));
        QCOMPARE(QJsonDocument::fromJson(TestEnv::readBytes(settings)).object(), QJsonObject());
    }

    void codexRunTexts_data()
    {
        using Outcome = ConnectionSettings::CodexOutcome;
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("text");
        // The first part of an outcome is the trust result, the second an error text. Three of
        // three is the one row in the table that reports full success.
        QTest::newRow("3 of 3") << Outcome{TrustResult{3, 3, std::nullopt}, std::nullopt}
                                << "Erledigt: 3 Hooks eingerichtet und vertrauenswürdig.";
        // The two counts differ, so one hook is still not trusted and the text points to /hooks.
        QTest::newRow("3 of 2") << Outcome{TrustResult{3, 2, std::nullopt}, std::nullopt}
                                << "Eingetragen, aber: nicht alle Hooks vertrauenswürdig – in Codex mit /hooks prüfen.";
        // The counts are equal here too, but zero hooks is no success, so comparing the two
        // numbers alone would not be enough.
        QTest::newRow("none") << Outcome{TrustResult{0, 0, std::nullopt}, std::nullopt}
                              << "Eingetragen, aber: nicht alle Hooks vertrauenswürdig – in Codex mit /hooks prüfen.";
        // A message in the trust result outweighs its counts: 3 and 3 would read as success
        // without it.
        QTest::newRow("trust failed") << Outcome{TrustResult{3, 3, "Codex antwortet nicht."}, std::nullopt}
                                      << "Eingetragen, aber: Codex antwortet nicht. – in Codex mit /hooks prüfen.";
        // An outcome with neither a trust result nor an error stands for a finished removal.
        QTest::newRow("removal") << Outcome{} << "Entfernt.";
        QTest::newRow("thrown") << Outcome{std::nullopt, "kaputt"} << "Fehler: kaputt";
    }

    void codexRunTexts()
    {
        QFETCH(ConnectionSettings::CodexOutcome, outcome);
        QFETCH(QString, text);
        QCOMPARE(ConnectionSettings::codexRun(outcome), text);
    }

    void codexSetUpWithoutCodexStillWritesTheHooksAndRunsOnce()
    {
        const SavedShell saved;
        // A login shell whose answer names one folder that is not expected to exist, so Codex
        // cannot be found through it.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__/nirgends__'\n").toUtf8());
        // Has to follow the change of SHELL, otherwise the answer of the former shell would still
        // be in use.
        SavedShell::probeAnew();
        Page page;
        ConnectionSettingsView* view = page.view.connections();
        view->codexSetUpButton()->click();
        // Holds right after the click, since the job goes on while the page stays usable.
        QVERIFY(view->codexRunner()->busy());
        QVERIFY(!view->codexSetUpButton()->isEnabled());
        view->codexSetUpButton()->click(); // disabled: no second job
        // Asks the runner directly, past the disabled button: it refuses a second job by returning
        // false.
        QVERIFY(!view->codexRunner()->run(ConnectionSettings::codexRemoval()));
        QTRY_VERIFY_WITH_TIMEOUT(!view->codexRunner()->busy(), 60000);
        // The hooks are written before Codex is needed. Its absence only spoils the trust step, so
        // the message reports both and the state says set up.
        QCOMPARE(view->codexMessage()->text(),
                 QStringLiteral("Eingetragen, aber: Codex ist nicht installiert. – in Codex mit /hooks prüfen."));
        QCOMPARE(view->codexState()->text(), QStringLiteral("Eingerichtet"));
        QVERIFY(!view->codexRemoveButton()->isHidden());

        // Removal needs no Codex either, so it ends without the hint at /hooks.
        view->codexRemoveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!view->codexRunner()->busy(), 60000);
        QCOMPARE(view->codexMessage()->text(), QStringLiteral("Entfernt."));
        QCOMPARE(view->codexState()->text(), QStringLiteral("Nicht eingerichtet"));
        // Drops what was learned through the fake shell, so that it does not reach later tests.
        AgentEnv::resetCaches();
    }

    // The caption promises a backup only where the set-up makes one: of a file that exists.
    void codexCaptionPromisesOnlyTheBackupItMakes()
    {
        const SavedShell saved;
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__/nirgends__'\n").toUtf8());
        SavedShell::probeAnew();
        Page page;
        ConnectionSettingsView* view = page.view.connections();
        auto* caption = view->findChild<QLabel*>("codexCaption");
        // Both captions end with this text, so the comparisons differ only in what they say about
        // the file and its backup.
        const QString trust = QStringLiteral(" und markiert nur die NUBRIK-Einträge in Codex als vertrauenswürdig. "
                                             "Gilt für neu gestartete Codex-Sitzungen.");
        // No hooks file exists yet, so the caption announces a new one and names no backup.
        QCOMPARE(caption->text(),
                 "Trägt Hooks in ~/.codex/hooks.json ein (die Datei gibt es noch nicht, NUBRIK legt sie an)" + trust);

        // A file with an entry of the user's own; the set-up has to keep a copy of it.
        const QByteArray own = R"({"hooks": {}, "eigen": true})";
        TestEnv::writeFile(CodexInstaller::hooksPath(), own);
        view->codexSetUpButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!view->codexRunner()->busy(), 60000);
        // The backup has to equal the bytes from before the set-up, not a version that was parsed
        // and written again.
        QCOMPARE(TestEnv::readBytes(CodexInstaller::backupPath()), own);
        QCOMPARE(caption->text(), "Trägt Hooks in ~/.codex/hooks.json ein (eigene Einträge bleiben, Sicherung: "
                                  "hooks.json.nubrik2-sicherung)" + trust);
        AgentEnv::resetCaches();
    }

    void karvexStatusFollowsThePath()
    {
        Page page;
        QLineEdit* field = page.view.connections()->karvexField();
        const QString tool = TestEnv::writeScript("karvex", "#!/bin/sh\n");
        field->setFocus();
        field->selectAll();
        // Typed key by key: the path has to follow the field without a button being pressed.
        QTest::keyClicks(field, tool);
        QCOMPARE(page.karvex.path(), tool);
        QCOMPARE(page.view.connections()->karvexState()->text(), QStringLiteral("Gefunden"));
        // The file stays but may no longer be run, and a tool that cannot be run counts as not
        // found.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ConnectionSettings::karvexStatus(tool), QStringLiteral("Nicht gefunden"));
        QCOMPARE(ConnectionSettings::karvexStatus(QString()), QStringLiteral("Nicht gefunden"));
    }

    // Scrolling the page with the wheel passes over its inputs without changing them and
    // scrolls the page instead; an input the user has focused still takes the wheel.
    void theWheelScrollsPastEveryInput()
    {
        const WheelCheck::AppStyle style;
        Page page;
        SettingsView& view = page.view;
        view.resize(760, 420);
        view.show();
        // A widget gets the keyboard focus only in an active window, and the last part of this
        // test depends on focus.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // Makes sure there are inputs to try, the slider among them: with an empty list the next
        // check would pass without testing anything.
        QVERIFY(WheelCheck::inputs(&view).size() >= 4);
        QVERIFY(WheelCheck::inputs(&view).contains(view.timeoutSlider()));
        QCOMPARE(WheelCheck::changedByWheel(&view), QStringList());
        QCOMPARE(page.store.approvalTimeout(), 120.0);

        auto* scroll = view.findChild<QScrollArea*>();
        scroll->ensureWidgetVisible(view.timeoutSlider());
        const int before = scroll->verticalScrollBar()->value();
        // There has to be room left below, or the page could not move however the wheel was
        // handled.
        QVERIFY(before < scroll->verticalScrollBar()->maximum());
        WheelCheck::turn(view.timeoutSlider());
        // The turn over the unfocused slider has to move the page, while the label after it shows
        // that the value stayed.
        QVERIFY(scroll->verticalScrollBar()->value() > before);
        QCOMPARE(view.timeoutLabel()->text(), QStringLiteral("An Terminal übergeben nach 120 s"));

        // Focus as a mouse click would give it; from here the wheel belongs to the slider.
        view.timeoutSlider()->setFocus(Qt::MouseFocusReason);
        WheelCheck::turn(view.timeoutSlider());
        // Position 7 is the 120 s from before. Only a change is asked for, in the slider and in
        // the store, not a direction or a step size.
        QCOMPARE_NE(view.timeoutSlider()->value(), 7);
        QCOMPARE_NE(page.store.approvalTimeout(), 120.0);
    }
};

NUBRIK_TEST(SettingsTests);
#include "SettingsTests.moc"
