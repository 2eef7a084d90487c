// Renders docs/look/wizard-offer.png (the offer step over a demo draft with one stock-phrase
// warning and one switched-off question) and docs/look/wizard-proof.png (the proof step with
// a block of follow-up questions), over a draft that is never saved.
#include "LookApp.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/views/FunnelStepContent.h"
#include "funnel/wizard/views/FunnelStepProof.h"

namespace {

// Puts sample answers into a draft's config and saves two wizard steps over that same draft. The
// config is passed by value, so the draft changes only when main hands the result to setConfig(),
// and fields left alone here keep the draft's own values. Saving is switched off before the draft
// is made.
FunnelConfig demo(FunnelConfig config)
{
    config.content.offer = QStringLiteral("Yogakurse für Eltern in Köln, abends nach 20 Uhr, 8 Wochen");
    config.content.audience = QStringLiteral("Mütter und Väter mit kleinen Kindern, die tagsüber keine Zeit haben");
    config.content.outcome = QStringLiteral("Weniger Rückenschmerzen und eine ruhige Stunde für sich");
    config.content.price = QStringLiteral("189 € für 8 Abende");
    config.content.whatsappNumber = QStringLiteral("+49 151 23456789");
    config.content.legal.company = QStringLiteral("Yoga Anna Schmidt");
    // Replaces the whole map. The follow-up text separates its question blocks by an empty line;
    // the first block is answered and the second has an empty answer, so the proof step shows both
    // cases.
    config.depth = QMap<QString, QString>{
        {QStringLiteral("problem"), QStringLiteral("Professionell begleitet, ganz entspannt")},
        {QStringLiteral("aus.versucht"), QStringLiteral("1")},
        {QStringLiteral("belege"), QStringLiteral("42 Teilnehmer seit 2023, Kursbewertung 4,8")},
        {QStringLiteral("nachfragen"),
         QStringLiteral("Frage: Was passiert in der ersten Stunde genau?\nAntwort: Ankommen, Atmen, eine kurze "
                        "Rückenfolge.\n\nFrage: Wo findet der Kurs statt?\nAntwort: ")}};
    return config;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    FunnelDraft::persist = false;
    FunnelDraft draft;
    draft.setConfig(demo(draft.config()));

    // Both pictures are taken before the results are combined, so a failure here doesn't skip the
    // second.
    const bool offer = look.saveFramed(new FunnelStepContent(draft), 720,
                                       LookApp::Height::adjusted, QStringLiteral("wizard-offer.png"));
    const bool proof = look.saveFramed(new FunnelStepProof(draft), 720,
                                       LookApp::Height::adjusted, QStringLiteral("wizard-proof.png"));
    return offer && proof ? 0 : 1;
}
