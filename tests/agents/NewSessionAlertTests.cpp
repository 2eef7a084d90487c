/*
 * Checks that a confirmation shown as a modal message box returns the index of the clicked button
 * and carries the expected window title and message. The call under test blocks until an answer
 * comes, so a polling timer is started beforehand, which finds the box, notes its title and text
 * and clicks.
 */
#include "TestRegistry.h"
#include "agents/views/NewSessionAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class NewSessionAlertTests : public QObject {
    Q_OBJECT
private slots:
    // The question opens as a titled window with its text; the answer is the clicked button.
    void asksInATitledWindow_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::newRow("switch") << 0;
        QTest::newRow("start anew") << 1;
        QTest::newRow("cancel") << 2;
    }
    void asksInATitledWindow()
    {
        QFETCH(int, clicked);
        const AgentRun::Confirmation question{QStringLiteral("Es läuft schon eine Sitzung für dieses Projekt"),
                                              QStringLiteral("kunde-a · Claude · arbeitet"),
                                              {QStringLiteral("Dorthin wechseln"), QStringLiteral("Neu starten"),
                                               QStringLiteral("Abbrechen")}};
        QString title;
        QString text;
        // Answers once the box is up, as the user would.
        QTimer answer;
        answer.setInterval(10);
        // Runs while ask is still waiting. A tick that finds no message box returns early, and the
        // next one tries again 10 ms later.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            title = box->windowTitle();
            text = box->text();
            // Picks the button by its label and not by its place in the list: for clicked = 1 that
            // is "Neu starten", and ask has to return 1.
            for (QAbstractButton* button : box->buttons())
                if (button->text() == question.buttons.value(clicked))
                    button->click();
        });
        answer.start();
        QCOMPARE(NewSessionAlert::ask(question), clicked);
        QCOMPARE(title, QStringLiteral("Neue Sitzung"));
        QCOMPARE(text, question.message);
    }
};

NUBRIK_TEST(NewSessionAlertTests);
#include "NewSessionAlertTests.moc"
