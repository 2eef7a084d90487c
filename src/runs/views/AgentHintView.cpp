/*
 * Shows a bulb, a sentence and a flat button for the hint that AgentChoice finds for the held
 * task, and hides all three when there is none. A new task and the change signals of the session
 * store, the settings and the project store all end in refresh(), which computes the hint again
 * and then adjusts the widgets. The click handler reads that same stored hint, so it starts the
 * agent the button currently names.
 */
#include "AgentHintView.h"

#include "runs/AgentChoice.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"
#include "core/Defaults.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AgentHintView::AgentHintView(const PipelineTask& task, QWidget* parent)
    : QWidget(parent)
    , shown(task)
    , bulb(new QLabel(this))
    , text(BrandText::wrappedLabel(QString(), Brand::font(11.5), Brand::muted, this))
    , take(new QPushButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    bulb->setPixmap(Symbols::icon(u"lightbulb"_symbol, 12, Brand::lime).pixmap(12, 12));
    row->addWidget(bulb, 0, Qt::AlignTop);
    // The button stands under the text, so a narrow card keeps both whole.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    take->setFlat(true);
    take->setFont(Brand::font(11.5, QFont::DemiBold));
    take->setCursor(Qt::PointingHandCursor);
    take->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    BrandText::setColor(take, Brand::lime);
    texts->addWidget(take, 0, Qt::AlignLeft);
    connect(take, &QPushButton::clicked, this, [this] {
        if (shownHint)
            AgentChoice::start(shown, shownHint->agent);
    });
    connect(&Store::shared(), &Store::changed, this, &AgentHintView::refresh);
    connect(&Defaults::shared(), &Defaults::changed, this, &AgentHintView::refresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, [this] {
        // A task the store does not hold keeps its last copy, so the hint still has something to
        // work on.
        if (const auto stored = ProjectStore::shared().task(shown.id))
            shown = *stored;
        refresh();
    });
    refresh();
}

void AgentHintView::setTask(const PipelineTask& task)
{
    shown = task;
    refresh();
}

void AgentHintView::refresh()
{
    shownHint = AgentChoice::hint(shown);
    const bool visible = shownHint.has_value();
    // A board redraws many cards through one view: its size is only asked anew when it changed.
    bool changed = text->isHidden() == visible;
    // These calls flip what isHidden() reports, so the comparison above has to come first. A
    // hidden text that is now wanted gives true == true, which counts as a change.
    bulb->setVisible(visible);
    text->setVisible(visible);
    take->setVisible(visible);
    // Hidden parts keep their words: the next hint is mostly the same one, and its measures stay.
    if (visible) {
        const QString label = AgentChoice::hintButton(*shownHint);
        // Compared before the setters run, as afterwards the old and new words would be equal.
        changed = changed || shownHint->text != text->text() || label != take->text();
        text->setText(shownHint->text);
        take->setText(label);
    }
    if (changed)
        updateGeometry();
}
