/*
 * Turns the question into a modal box with one button per title, in the given order, and maps the
 * clicked button back to its index.
 */
#include "NewSessionAlert.h"

#include <QMessageBox>
#include <QPushButton>

int NewSessionAlert::ask(const AgentRun::Confirmation& question)
{
    QMessageBox box;
    // Untitled, the window system would show the program's file name.
    box.setWindowTitle(QStringLiteral("Neue Sitzung"));
    box.setIcon(QMessageBox::Warning);
    box.setText(question.message);
    box.setInformativeText(question.informativeText);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : question.buttons)
        buttons.append(box.addButton(title, QMessageBox::AcceptRole));
    // Escape therefore answers with the last index. Without titles Qt adds its own OK button,
    // which isn't in the list and gives -1.
    if (!buttons.isEmpty())
        box.setEscapeButton(buttons.last());
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}
