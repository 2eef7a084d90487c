// Renders docs/look/quick-start.png: the quick start "Schnellstart" with material typed and a
// result note, above the profile row, over a draft that is never saved.
#include "FakeLoginShell.h"
#include "LookApp.h"
#include "ui/Brand.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/QuickStartModel.h"
#include "funnel/model/views/ProfileButton.h"
#include "funnel/model/views/QuickStartBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    // The login shell's search path holds only the fake `claude` of the tests, so the button is ready.
    FakeLoginShell shell;
    shell.usePath({shell.folderWith({QStringLiteral("claude")})});
    FunnelDraft::persist = false;
    FunnelDraft draft;

    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(18);
    auto* box = new QuickStartBox(draft);
    box->editor()->setPlainText(QStringLiteral(
        "Ich gebe Yogakurse für Eltern in Köln, morgens vor der Arbeit, 8 Wochen für 149 €. "
        "Danach: weniger Rücken, mehr Ruhe. Buchung über calendly.com/yoga-anna"));
    column->addWidget(box);
    QElapsedTimer waited;
    waited.start();
    while (!box->model().claudeFound() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The outcome of a run, shown as after Claude answered; no agent is asked here.
    box->noteLabel()->setText(QStringLiteral("6 Angaben übernommen. Bitte prüfen, Stärke jetzt 64 %."));
    box->noteLabel()->setVisible(true);
    column->addWidget(new ProfileButton(draft));
    frame.setFixedWidth(620);
    frame.show();
    QApplication::processEvents();
    frame.adjustSize();

    return look.save(frame, QStringLiteral("quick-start.png")) ? 0 : 1;
}
