/*
 * Puts a button, a progress indicator and a note in one row and ties them to QuestionFitBarModel.
 * A click runs the model, and its changed signal leads to refresh, which reads label,
 * availability, busy state and hint anew. The row keeps no state of its own.
 */
#include "QuestionFitBar.h"
#include "ui/Symbols.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "funnel/assist/QuestionFitBarModel.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

QuestionFitBar::QuestionFitBar(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), m(new QuestionFitBarModel(draft, this)),
      fit(new TrailingIconButton(QString(), u"wand.and.stars"_symbol, this)), busy(BrandText::busyIndicator(this)),
      note(BrandText::label(QString(), Brand::font(11.5), Brand::muted, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Together with the stretch at the end this centres the row's content.
    row->addStretch();
    row->addWidget(fit);
    row->addWidget(busy);
    note->setWordWrap(true);
    row->addWidget(note);
    row->addStretch();

    connect(fit, &QPushButton::clicked, m, &QuestionFitBarModel::run);
    connect(m, &QuestionFitBarModel::changed, this, &QuestionFitBar::refresh);
    refresh();
}

void QuestionFitBar::refresh()
{
    fit->setText(m->buttonLabel());
    fit->setEnabled(m->canRun());
    fit->updateGeometry();
    busy->setVisible(m->busy());
    note->setText(m->hint());
}
