/*
 * Runs the setup view against the process-wide stores and checks what a user would notice: the
 * message of a failed download, and where keyboard focus goes while connecting. The stores outlive
 * a single test, so init() calls for a fresh home and reloads the settings first, and cleanup()
 * removes the service address again. The slow work ends asynchronously, so both tests poll a store
 * until it is idle before their last checks.
 */
#include "CodexTestTools.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "core/Defaults.h"
#include "projects/FrameworkStore.h"
#include "ui/views/FolderField.h"
#include "sessions/SetupModel.h"
#include "sessions/views/SetupStepCard.h"
#include "sessions/views/SetupView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using SetupSteps::Kind;

namespace {
constexpr int kWaitMs = 15000;
}

class SetupViewTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }
    void cleanup() { qunsetenv("NUBRIK_API"); }

    // The download fails: the step says why, in the store's own words, instead of nothing.
    void frameworkFailureShowsInItsStep()
    {
        qputenv("NUBRIK_API", ("http://127.0.0.1:" + QString::number(TestEnv::freePort())).toUtf8());
        SetupView view;
        auto* failure = view.card(Kind::framework)->findChild<QLabel*>("failure");
        QVERIFY(failure);
        // The view is never shown here, so isVisible() would be false throughout. isVisibleTo()
        // asks whether the label would appear if the view did.
        QVERIFY(!failure->isVisibleTo(&view));

        view.primaryButton(Kind::framework)->click();
        // An idle store alone proves nothing, since it may not have started yet; the error shows
        // that the attempt ended.
        QTRY_VERIFY_WITH_TIMEOUT(!FrameworkStore::shared().busy() && FrameworkStore::shared().error(), kWaitMs);
        QVERIFY(failure->isVisibleTo(&view));
        QCOMPARE(failure->text(), QStringLiteral("KALMORA-Dienst ist gerade nicht erreichbar."));
        QCOMPARE(failure->text(), *FrameworkStore::shared().error());
    }

    // "Jetzt verbinden" turns off while it works; its focus must not land in the folder field,
    // which would select its text for the next key press to replace.
    void connectingLeavesTheFolderFieldAlone()
    {
        CodexTestTools::useLoginPath(CodexTestTools::folderWithFakeCodex());
        AgentCheck::shared().refresh(true);
        QTRY_VERIFY_WITH_TIMEOUT(AgentCheck::shared().checked() && !AgentCheck::shared().checking(), kWaitMs);
        SetupView view;
        view.resize(720, 900);
        view.show();
        // hasFocus() is true only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QPushButton* connect = view.primaryButton(Kind::connect);
        QVERIFY(connect->isEnabled());
        connect->setFocus(Qt::TabFocusReason);
        QVERIFY(connect->hasFocus());

        SetupModel::shared().connectAgents(false, false);
        // No event loop runs in between, so the button must go off within the call. Qt moves focus
        // on when a focused widget is disabled.
        QVERIFY(!connect->isEnabled());
        QLineEdit* folder = view.findChild<FolderField*>()->editor();
        QVERIFY(!folder->hasFocus());
        QVERIFY(!folder->hasSelectedText());
        QTRY_VERIFY_WITH_TIMEOUT(!SetupModel::shared().hookBusy(), kWaitMs);
        QVERIFY(QApplication::focusWidget() != folder);
    }
};

NUBRIK_TEST(SetupViewTests);
#include "SetupViewTests.moc"
