#include "NewSessionAlert.h"

#include "agents/AgentRun.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

int ask(const AgentRun::Confirmation& question)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(question.message);
    box.setInformativeText(question.informativeText);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : question.buttons)
        buttons.append(box.addButton(title, QMessageBox::AcceptRole));
    if (!buttons.isEmpty())
        box.setEscapeButton(buttons.last());
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

}

void NewSessionAlert::install()
{
    AgentRun::links().ask = ask;
}
