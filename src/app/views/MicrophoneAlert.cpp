/*
 * Raises a non-blocking warning box whenever Dictation signals microphoneMissing; a guarded static
 * pointer keeps it to one box, which deletes itself on closing and so lets the next call build a
 * new one.
 */
#include "MicrophoneAlert.h"
#include "ui/Dictation.h"

#include <QMessageBox>
#include <QPointer>

QMessageBox* MicrophoneAlert::show()
{
    static QPointer<QMessageBox> open;
    if (!open) {
        open = new QMessageBox(QMessageBox::Warning, kTitle, kTitle, QMessageBox::Ok);
        open->setInformativeText(kText);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->open();
    }
    open->raise();
    return open;
}

void MicrophoneAlert::install()
{
    QObject::connect(&Dictation::shared(), &Dictation::microphoneMissing, &Dictation::shared(), [] { show(); });
}
