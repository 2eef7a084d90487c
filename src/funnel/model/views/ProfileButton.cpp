/*
 * Lays out a save button with a wrapping label beside it and shows the model's text there.
 * ProfileButtonModel has no signal, so the click handler has to fetch the new text itself after
 * each save.
 */
#include "ProfileButton.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/model/FunnelDraft.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// `m` is declared before `text`, so it is already built when m.text() supplies the label's first
// text.
ProfileButton::ProfileButton(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), draft(draft), save(new QToolButton), text(BrandText::label(m.text(), Brand::font(11), Brand::subtle))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    save->setText(ProfileButtonModel::buttonLabel());
    save->setIcon(Symbols::icon(u"person.crop.circle.badge.checkmark"_symbol, 14, Brand::text));
    save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    save->setFont(Brand::font(11.5));
    row->addWidget(save, 0, Qt::AlignVCenter);
    text->setWordWrap(true);
    row->addWidget(text, 1, Qt::AlignVCenter);
    connect(save, &QToolButton::clicked, this, [this] {
        m.save(this->draft.config());
        text->setText(m.text());
    });
}
