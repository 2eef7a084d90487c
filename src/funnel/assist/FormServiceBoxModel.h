#pragma once
#include "funnel/assist/FormSender.h"
#include "funnel/assist/FormService.h"

#include <QObject>
#include <QString>
#include <optional>

class FunnelDraft;

// The rules of the form-service editor: the chosen service and the address live in the draft's
// depth answers, the agent instruction "formular" follows them, and a test sign-up goes to a
// valid address. The e-mail for the test, its outcome and the busy state belong to the editor.
// Main thread.
class FormServiceBoxModel : public QObject {
    Q_OBJECT
public:
    explicit FormServiceBoxModel(FunnelDraft& draft, FormSender& sender = FormSender::network(), QObject* parent = nullptr);

    FormService service() const;
    // "versandURL", empty when missing.
    QString address() const;
    // Stores the choice ("Noch keiner" removes "versand", keeps the address) and syncs.
    void setService(FormService service);
    // Stores the address exactly as typed and syncs.
    void setAddress(const QString& address);
    const QString& mail() const { return testMail; }
    void setMail(const QString& mail);

    // "formular" becomes the instruction for a valid address; a generated one goes otherwise.
    void sync();

    // "Das sieht nicht nach … aus." for a filled address the service does not take.
    std::optional<QString> warning() const;
    bool busy() const { return sending; }
    const std::optional<QString>& note() const { return outcome; }
    QString testLabel() const;
    // Not while sending, without a valid address or without "@" in the mail.
    bool canTest() const;
    void test();

signals:
    void changed();

private:
    std::optional<QUrl> validAddress() const;

    FunnelDraft& draft;
    FormSender& sender;
    QString testMail;
    bool sending = false;
    std::optional<QString> outcome;
};
