/*
 * Mirrors a `RunFailureNotice` as a bar of icon, title, reason and two buttons. The bar keeps no
 * state of its own: the buttons act on the notice or its run, and `refresh` reads everything again
 * whenever the notice reports `changed`. The notice is held by reference and must outlive the bar.
 */
#include "RunNoticeBar.h"

#include "dashboard/RunFailureNotice.h"
#include "runs/views/RunWindow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RunNoticeBar::RunNoticeBar(RunFailureNotice& notice, QWidget* parent)
    : QFrame(parent)
    , notice(notice)
    , title(BrandText::label(QString(), Brand::font(13, QFont::DemiBold), Brand::danger, this))
    , reason(BrandText::wrappedLabel(QString(), Brand::font(12.5), Brand::text, this))
    , open(new QPushButton(QStringLiteral("Lauf öffnen"), this))
    , dismiss(new QPushButton(QStringLiteral("Ausblenden"), this))
{
    setObjectName(QStringLiteral("runNotice"));
    // The `#runNotice` selector must match the object name above. It keeps the ground and the
    // border on the bar itself, off the labels and buttons inside.
    setStyleSheet(QStringLiteral("#runNotice { background: %1; border-bottom: 1px solid %2; }")
                      .arg(Brand::card.name(), Brand::danger.name()));
    reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(18, 10, 18, 10);
    line->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(Symbols::icon(u"exclamationmark.triangle"_symbol, 16, Brand::danger).pixmap(16, 16));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(reason);
    texts->addStretch(1);
    line->addLayout(texts, 1);
    line->addWidget(open, 0, Qt::AlignVCenter);
    line->addWidget(dismiss, 0, Qt::AlignVCenter);
    // `this->` picks the member, since the bare name here is the constructor's parameter, which
    // the handler does not capture. The run is looked up at the click, so the button opens the one
    // the notice holds then.
    connect(open, &QPushButton::clicked, this, [this] { RunWindow::show(this->notice.run()); });
    // The bar does not hide itself; that is left to `refresh` on the notice's next `changed`.
    connect(dismiss, &QPushButton::clicked, this, [this] { this->notice.dismiss(); });
    connect(&notice, &RunFailureNotice::changed, this, &RunNoticeBar::refresh);
    // The notice may already hold a run when the bar is made, and no signal would tell of it.
    refresh();
}

void RunNoticeBar::refresh()
{
    title->setText(notice.title());
    reason->setText(notice.reason());
    // The run alone decides: without one the bar is hidden, whatever the texts are.
    setVisible(notice.run() != nullptr);
}
