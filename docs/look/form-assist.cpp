// Renders docs/look/question-fit-bar.png (the fit button row over a draft with an offer) and
// docs/look/form-service-box.png (Brevo with an address it would not take, and its warning),
// over a draft that is never saved and a sender that sends nothing.
#include "LookApp.h"
#include "ui/Brand.h"
#include "funnel/assist/FormServiceBoxModel.h"
#include "funnel/assist/views/FormServiceBox.h"
#include "funnel/assist/views/QuestionFitBar.h"
#include "funnel/model/FunnelDraft.h"

namespace {
class SilentSender : public FormSender {
public:
    void send(const QUrl&, const QByteArray&, const Done&) override {}
};
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    FunnelDraft::persist = false;
    FunnelDraft draft;
    FunnelConfig config = draft.config();
    config.content.offer = QStringLiteral("Yogakurse für Eltern in Köln");
    draft.setConfig(config);

    SilentSender sender;
    auto* box = new FormServiceBox(draft, sender);
    box->model().setService(FormService::brevo);
    box->model().setAddress(QStringLiteral("https://sibforms.com/serve/MUIFA"));
    box->model().setMail(QStringLiteral("anna@example.de"));

    const bool bar = look.saveFramed(new QuestionFitBar(draft), 620,
                                     LookApp::Height::adjusted, QStringLiteral("question-fit-bar.png"));
    const bool form = look.saveFramed(box, 620, LookApp::Height::adjusted, QStringLiteral("form-service-box.png"));
    return bar && form ? 0 : 1;
}
