/*
 * Shows a fixed set of proof questions above a button that asks for follow-up questions. A click
 * goes to the model's ask(), and the model's changed signal leads back to refresh(), which derives
 * visibility, button state, note and answer field from the model. The question fields are given
 * the draft directly, so their input doesn't pass through this class.
 */
#include "FunnelStepProof.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/wizard/FunnelStepProofModel.h"
#include "funnel/wizard/views/DepthField.h"
#include "ui/views/FBSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFollowUpLines = 12;

// Runs inside the constructor's initializer list, so it relies on the draft alone and on no
// member. The questions don't depend on the config and are built once.
QWidget* proofQuestions(FunnelDraft& draft)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (const DepthQuestion& question : FunnelDepth::proof())
        column->addWidget(new DepthField(draft, question, box));
    return box;
}
}

FunnelStepProof::FunnelStepProof(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), draft(draft), m(new FunnelStepProofModel(draft, this)),
      proof(new FBSection(QStringLiteral("Beweise, Einwände, Person"),
                          QStringLiteral("Hier entscheidet sich, ob die Seite austauschbar wird. Leer lassen ist besser "
                                         "als ausdenken."),
                          proofQuestions(draft), this)),
      askAgent(new QPushButton(this)), busy(BrandText::busyIndicator(this)),
      note(BrandText::label(QString(), Brand::font(11.5), Brand::amber, this)), followUpColumn(new QVBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    column->addWidget(proof);

    askAgent->setIcon(Symbols::icon(u"questionmark.bubble"_symbol, 14, Brand::text));
    askAgent->setFont(Brand::font(12.5));
    // This row and followUpColumn start without a parent; when `inner` takes the row, the button
    // and indicator created under `this` move into `content` with it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(askAgent);
    row->addWidget(busy);
    row->addStretch();
    note->setWordWrap(true);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    inner->addLayout(row);
    inner->addWidget(note);
    followUpColumn->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(followUpColumn);
    column->addWidget(new FBSection(QStringLiteral("Nachfragen der KI"),
                                    QStringLiteral("Claude liest dein Briefing und fragt gezielt nach, wo es noch dünn "
                                                   "ist. Verbraucht eine kurze Abfrage."),
                                    content, this));
    column->addStretch();

    connect(askAgent, &QPushButton::clicked, m, &FunnelStepProofModel::ask);
    connect(m, &FunnelStepProofModel::changed, this, &FunnelStepProof::refresh);
    // Gives the button its first text and hides what the model doesn't call for yet.
    refresh();
}

void FunnelStepProof::refresh()
{
    proof->setVisible(m->showsProof());
    askAgent->setText(m->buttonLabel());
    askAgent->setEnabled(m->canAsk());
    busy->setVisible(m->asking());
    note->setVisible(m->note().has_value());
    note->setText(m->note().value_or(QString()));
    // Created only if missing, so repeated changes while follow-ups are showing keep the field the
    // user may be typing in.
    if (m->showsFollowUps() && !answers) {
        answers = new DepthField(
            draft, DepthQuestion{FunnelStepProofModel::kKey, QStringLiteral("Antworte direkt unter jeder Frage"), QString(),
                                 kFollowUpLines});
        followUpColumn->addWidget(answers);
        answers->show();
    } else if (!m->showsFollowUps() && answers) {
        // The pointer is cleared at once although deletion waits for the event loop: if follow-ups
        // return before that, a new field is built instead of reusing the dying one.
        answers->hide();
        answers->deleteLater();
        answers = nullptr;
    }
}
