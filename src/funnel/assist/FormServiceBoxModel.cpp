/*
 * Keeps three depth answers of the draft in step: the service, its address and the agent
 * instruction derived from both. The setters write their answer and then call sync(), which
 * rewrites or removes the instruction. The test sign-up runs beside this: test() marks the model
 * busy, hands address and body to the sender, and the callback stores the verdict. Views follow
 * both through changed().
 */
#include "FormServiceBoxModel.h"
#include "funnel/model/FunnelDraft.h"

#include <QPointer>

namespace {
const QString kService = QStringLiteral("versand");
const QString kAddress = QStringLiteral("versandURL");
const QString kInstruction = QStringLiteral("formular");
// The closing sentence of every generated instruction.
const QString kGeneratedMark = QStringLiteral("Keine Schlüssel in die Seite");
}

FormServiceBoxModel::FormServiceBoxModel(FunnelDraft& draft, FormSender& sender, QObject* parent)
    : QObject(parent), draft(draft), sender(sender)
{
    // Forwards every change of the draft, so edits made elsewhere reach the views of this model
    // too.
    connect(&draft, &FunnelDraft::changed, this, &FormServiceBoxModel::changed);
}

FormService FormServiceBoxModel::service() const
{
    return FormServices::of(draft.config());
}

QString FormServiceBoxModel::address() const
{
    return draft.config().depth ? draft.config().depth->value(kAddress) : QString();
}

void FormServiceBoxModel::setService(FormService service)
{
    // `none` is stored as a missing key; FormServices::of reads that back as `none`.
    draft.setDepth(kService, service == FormService::none ? std::nullopt : std::optional(rawValue(service)));
    sync();
}

void FormServiceBoxModel::setAddress(const QString& address)
{
    draft.setDepth(kAddress, address);
    sync();
}

void FormServiceBoxModel::setMail(const QString& mail)
{
    // The mail is not part of the draft, so the signal has to come from here, and an unchanged
    // text emits nothing.
    if (mail == testMail)
        return;
    testMail = mail;
    Q_EMIT changed();
}

void FormServiceBoxModel::sync()
{
    if (const auto url = validAddress()) {
        draft.setDepth(kInstruction, FormServices::note(service(), *url));
        return;
    }
    const auto& depth = draft.config().depth;
    // Only a text with the generated mark is removed, so an answer the user wrote stays while the
    // address is invalid. A valid address replaces it above.
    if (depth && depth->contains(kInstruction) && depth->value(kInstruction).contains(kGeneratedMark))
        draft.setDepth(kInstruction, std::nullopt);
}

std::optional<QString> FormServiceBoxModel::warning() const
{
    if (address().isEmpty() || validAddress())
        return std::nullopt;
    return QStringLiteral("Das sieht nicht nach einer gültigen Adresse für %1 aus.").arg(FormServices::title(service()));
}

QString FormServiceBoxModel::testLabel() const
{
    return sending ? QStringLiteral("Sende …") : QStringLiteral("Testanmeldung senden");
}

bool FormServiceBoxModel::canTest() const
{
    return !sending && validAddress() && testMail.contains(QLatin1Char('@'));
}

void FormServiceBoxModel::test()
{
    const auto url = validAddress();
    if (!url || sending)
        return;
    // Set before send(), so that a sender answering within the call finds the busy state to clear,
    // and a second test() returns at the guard above.
    sending = true;
    outcome.reset();
    Q_EMIT changed();
    // The answer may arrive after the model is gone; the QPointer is null by then and the answer
    // is dropped.
    sender.send(*url, FormServices::body(service(), testMail), [self = QPointer<FormServiceBoxModel>(this)](const FormSender::Answer& answer) {
        if (!self)
            return;
        self->sending = false;
        self->outcome = FormSender::verdict(answer);
        Q_EMIT self->changed();
    });
}

std::optional<QUrl> FormServiceBoxModel::validAddress() const
{
    return FormServices::valid(service(), address());
}
