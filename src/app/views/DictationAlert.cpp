/*
 * Turns the dictation engine's two failure signals into non-blocking message boxes. install()
 * connects the signals to show(), which builds a box through made() or reuses the one still open
 * for that kind.
 */
#include "DictationAlert.h"
#include "dashboard/views/SettingsView.h"
#include "ui/DashboardSelection.h"
#include "ui/Dictation.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
QMessageBox* made(DictationAlert::Kind kind)
{
    using namespace DictationAlert;
    const bool recognizer = kind == Kind::recognizer;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("NUBRIK"),
                                recognizer ? kRecognizerTitle : kMicrophoneTitle, QMessageBox::NoButton);
    box->setInformativeText(recognizer ? kRecognizerText : kMicrophoneText);
    // The box has no parent to delete it, so it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!recognizer) {
        box->addButton(QMessageBox::Ok);
        return box;
    }
    QPushButton* settings = box->addButton(kSettingsButton, QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Später"), QMessageBox::RejectRole);
    box->setDefaultButton(settings);
    // The section is chosen before the settings page is shown. The box is the connection's
    // context, so the connection ends with it.
    QObject::connect(settings, &QPushButton::clicked, box,
                     [] {
                         DashboardSelection::shared().setSettingsSection(SettingsView::dictationHeader);
                         DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::settings));
                     });
    return box;
}
}

QMessageBox* DictationAlert::show(Kind kind)
{
    // One slot per kind, indexed by the enum value: recognizer is 0, microphone is 1. A further
    // kind needs a larger array. QPointer turns null when the box deletes itself, so the next call
    // builds a new one.
    static QPointer<QMessageBox> open[2];
    QPointer<QMessageBox>& box = open[int(kind)];
    if (!box) {
        box = made(kind);
        box->open();
    }
    box->raise();
    return box;
}

// Call it once: each further call would add another pair of connections.
void DictationAlert::install()
{
    Dictation& dictation = Dictation::shared();
    QObject::connect(&dictation, &Dictation::recognizerMissing, &dictation, [] { show(Kind::recognizer); });
    QObject::connect(&dictation, &Dictation::microphoneMissing, &dictation, [] { show(Kind::microphone); });
}
