/*
 * Builds the builder page's frame once and then lets it follow the draft. Clicks and Return go to
 * the draft, mostly through BuilderNav; the draft's changed signal leads to refresh(), which reads
 * the config again and updates chips, message, footer, menu, preview and step. Only the step's
 * view is replaced, and only when its number changes. header(), footer() and rightColumn() create
 * the widgets that refresh() writes to, so they have to run before it.
 */
#include "FunnelBuilderView.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "core/AppEvents.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/BuilderNav.h"
#include "ui/FolderCheck.h"
#include "funnel/wizard/FunnelBuildRunner.h"
#include "funnel/wizard/views/BriefStrength.h"
#include "funnel/wizard/views/FunnelPreview.h"
#include "funnel/wizard/views/FunnelStepBrand.h"
#include "funnel/wizard/views/FunnelStepContent.h"
#include "funnel/wizard/views/FunnelStepProof.h"
#include "funnel/wizard/views/FunnelStepStart.h"
#include "funnel/wizard/views/FunnelStepSummary.h"
#include "funnel/wizard/views/FunnelStepType.h"
#include "funnel/wizard/views/WizardStepChip.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kLeftMinimum = 520;
constexpr int kStepMaximum = 760;
constexpr int kRightWidth = 330;
constexpr int kIcon = 14;

QFrame* divider(QFrame::Shape shape)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Brand::border.name()));
    return line;
}

// The content follows the area's width and scrolls vertically only, so wrapping text wraps instead
// of running out to the side.
QScrollArea* scroller(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}
}

FunnelBuilderView::FunnelBuilderView(QWidget* parent)
    : FunnelBuilderView(FunnelDraft::shared(), FunnelBuildRunner::shared(), parent)
{
}

// Draft and runner are kept as references and must outlive the view. The other constructor passes
// the shared ones.
FunnelBuilderView::FunnelBuilderView(FunnelDraft& draft, FunnelBuildRunner& runner, QWidget* parent)
    : QWidget(parent), draft(draft), runner(runner)
{
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* left = new QWidget;
    left->setMinimumWidth(kLeftMinimum);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(divider(QFrame::HLine));
    auto* host = new QWidget;
    auto* hostColumn = new QVBoxLayout(host);
    hostColumn->setContentsMargins(24, 24, 24, 24);
    hostColumn->setSpacing(0);
    // The step fills the width up to its maximum, then the rest stays empty on the right.
    stepHost = new QHBoxLayout;
    stepHost->setSpacing(0);
    stepHost->addStretch();
    hostColumn->addLayout(stepHost);
    hostColumn->addStretch();
    stepScroll = scroller(host);
    column->addWidget(stepScroll, 1);
    column->addWidget(divider(QFrame::HLine));
    column->addWidget(footer());
    page->addWidget(left, 1);
    sideDivider = divider(QFrame::VLine);
    page->addWidget(sideDivider);
    side = rightColumn();
    page->addWidget(side);

    // Connected after the whole frame is built, since refresh() uses the widgets without null
    // checks. The direct call fills them for the first time.
    connect(&draft, &FunnelDraft::changed, this, &FunnelBuilderView::refresh);
    refresh();
}

// The steps' places in Piece are their numbers: start is 1, summary is 6, and strength takes 0
// because it is no step. showStep() casts the number straight to Piece, so a new order in the enum
// would open the wrong forms.
QWidget* FunnelBuilderView::make(Piece piece)
{
    switch (piece) {
    case Piece::strength:
        return new BriefStrength(draft);
    case Piece::start:
        return new FunnelStepStart(draft);
    case Piece::type:
        return new FunnelStepType(draft);
    case Piece::content:
        return new FunnelStepContent(draft);
    case Piece::proof:
        return new FunnelStepProof(draft);
    case Piece::brand:
        return new FunnelStepBrand(draft);
    case Piece::summary:
        return new FunnelStepSummary(draft, runner);
    }
    // Reached only by a value that is no enumerator; such a number gets the first step's form.
    return new FunnelStepStart(draft);
}

QWidget* FunnelBuilderView::header()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 18, 24, 12);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(BrandText::label(QStringLiteral("Funnel-Builder"), Brand::font(22, QFont::ExtraBold), Brand::text));
    QLabel* lead = BrandText::label(
        QStringLiteral("Deine Antworten sind der Rohstoff. Je konkreter, desto weniger sieht die Seite nach KI aus."),
        Brand::font(12), Brand::muted);
    lead->setWordWrap(true);
    titles->addWidget(lead);
    top->addLayout(titles, 1);
    menuOpener = new QToolButton;
    menuOpener->setText(QStringLiteral("Funnel"));
    menuOpener->setIcon(Symbols::icon(u"ellipsis.circle"_symbol, kIcon, Brand::text));
    menuOpener->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    menuOpener->setAutoRaise(true);
    menuOpener->setFont(Brand::font(12));
    BrandText::setColor(menuOpener, Brand::text);
    // A click opens the menu at once, as the button has no action of its own; the style sheet
    // below takes away the small arrow Qt would draw for it.
    menuOpener->setPopupMode(QToolButton::InstantPopup);
    menuOpener->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    menuOpener->setMenu(makeMenu());
    top->addWidget(menuOpener, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(6);
    for (int number = 1; number <= BuilderNav::kSteps; ++number) {
        auto* chip = new WizardStepChip;
        // The number is captured by value and starts at 1, while the chip's place in chipButtons
        // starts at 0: step 3 is chipButtons[2].
        connect(chip, &WizardStepChip::clicked, this, [this, number] { BuilderNav::choose(draft, number); });
        chipRow->addWidget(chip, 1);
        chipButtons.append(chip);
    }
    column->addLayout(chipRow);
    message = BrandText::label(QString(), Brand::font(11.5), Brand::muted);
    message->setWordWrap(true);
    column->addWidget(message);
    return box;
}

QMenu* FunnelBuilderView::makeMenu()
{
    menu = new QMenu(this);
    menu->addAction(QStringLiteral("Neuer Funnel"), &draft, &FunnelDraft::reset);
    menu->addAction(QStringLiteral("Erneut öffnen …"), this, [this] {
        // Without a chosen folder the draft stays as it is.
        if (const auto folder = FolderCheck::pick(QString(), QStringLiteral("Öffnen")))
            draft.open(*folder);
    });
    drafts = menu->addMenu(QStringLiteral("Entwürfe"));
    // The submenu is filled each time it is about to open, so it lists the drafts stashed at that
    // moment and not those from the start.
    connect(drafts, &QMenu::aboutToShow, this, &FunnelBuilderView::fillDrafts);
    variant = menu->addAction(QStringLiteral("Variante für andere Zielgruppe"), &draft, &FunnelDraft::variant);
    duplicate = menu->addAction(QStringLiteral("Funnel duplizieren"), &draft, &FunnelDraft::duplicate);
    return menu;
}

void FunnelBuilderView::fillDrafts()
{
    // Clearing first keeps entries from the last opening from piling up.
    drafts->clear();
    for (const BuilderNav::DraftEntry& entry : BuilderNav::draftEntries(FunnelDraft::stashed())) {
        // The action runs long after the loop has ended, so its lambda holds its own copy of the
        // path.
        const QString path = entry.path;
        drafts->addAction(entry.title, this, [this, path] { draft.restore(path); });
    }
}

QWidget* FunnelBuilderView::footer()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(24, 12, 24, 12);
    back = new QPushButton(Symbols::icon(u"chevron.left"_symbol, kIcon, Brand::text), QStringLiteral("Zurück"));
    back->setFont(Brand::font(12.5));
    connect(back, &QPushButton::clicked, this, [this] { BuilderNav::back(draft); });
    row->addWidget(back);
    row->addStretch();
    hint = BrandText::label(QString(), Brand::font(11.5), Brand::amber);
    row->addWidget(hint);
    row->addWidget(BrandText::label(QStringLiteral("Entwurf wird automatisch gesichert"), Brand::font(10.5), Brand::subtle));
    build = new TrailingIconButton(QStringLiteral("Funnel bauen"), u"hammer"_symbol);
    // The click is only passed on to AppEvents; this view does not start a build itself and hands
    // the runner to the summary step alone.
    connect(build, &QPushButton::clicked, &AppEvents::shared(), &AppEvents::funnelBuild);
    row->addWidget(build);
    forward = new TrailingIconButton(QStringLiteral("Weiter"), u"chevron.right"_symbol);
    connect(forward, &QPushButton::clicked, this, [this] { BuilderNav::forward(draft); });
    row->addWidget(forward);
    return box;
}

void FunnelBuilderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The limit is 520 + 330 plus the divider's hint: with a divider of 3 the column shows from
    // 853 on and is gone at 852. It is worked out from the event's width and fixed sizes, not from
    // the column's present state, so hiding the column cannot change the answer.
    const bool roomy = event->size().width() >= kLeftMinimum + sideDivider->sizeHint().width() + kRightWidth;
    side->setVisible(roomy);
    sideDivider->setVisible(roomy);
}

QWidget* FunnelBuilderView::rightColumn()
{
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Brand::panel);
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(22);
    // The strength view is made once and stays through all step changes, unlike the forms from the
    // same function.
    column->addWidget(make(Piece::strength));
    mockup = new FunnelPreview(draft.config());
    column->addWidget(mockup);
    column->addStretch();
    QScrollArea* scroll = scroller(content);
    scroll->setFixedWidth(kRightWidth);
    // An always visible bar keeps the content's width the same when the preview grows past the
    // height of the window.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setPalette(palette);
    return scroll;
}

void FunnelBuilderView::refresh()
{
    const FunnelConfig& c = draft.config();
    const QList<BuilderNav::Chip> chips = BuilderNav::chips(c);
    // Chips and buttons are matched by index, so BuilderNav::chips() may give at most as many
    // entries as header() made buttons, which is BuilderNav::kSteps.
    for (qsizetype i = 0; i < chips.size(); ++i)
        chipButtons[i]->setChip(chips[i]);
    message->setVisible(draft.message().has_value());
    message->setText(draft.message().value_or(QString()));

    // A last result in the draft, not the runner, tells the footer that something was already
    // built.
    const BuilderNav::Footer now = BuilderNav::footer(c, draft.lastResult().has_value());
    back->setVisible(now.back);
    hint->setVisible(now.hint.has_value());
    hint->setText(now.hint.value_or(QString()));
    build->setVisible(now.build);
    build->setText(now.buildLabel);
    build->setEnabled(now.buildEnabled);
    build->setToolTip(now.buildTooltip);
    // Makes the footer row ask for the button's size again after its label has changed.
    build->updateGeometry();
    forward->setVisible(now.forward);
    forward->setEnabled(now.forwardEnabled);

    variant->setEnabled(BuilderNav::canCopy(c));
    duplicate->setEnabled(BuilderNav::canCopy(c));
    mockup->setConfig(c);
    showStep(BuilderNav::clamped(c.step));
}

void FunnelBuilderView::showStep(int number)
{
    // refresh() also runs for changes made inside the form. Leaving early keeps the form alive,
    // with its focus and cursor. `shown` starts at 0, which is no step, so the first call builds a
    // view.
    if (number == shown)
        return;
    shown = number;
    if (step) {
        // The change can come from inside the old form: a Return key that a child passes up
        // reaches keyPressEvent() while that child is still handling it. deleteLater() waits until
        // that is over, and hide() keeps the old form from showing beside the new one meanwhile.
        step->hide();
        step->deleteLater();
    }
    step = make(Piece(number));
    step->setMaximumWidth(kStepMaximum);
    // Index 0 puts the form before the stretch from the constructor. With 952 to share, the form
    // stops at 760 and the stretch takes the remaining 192.
    stepHost->insertWidget(0, step, 1);
    // The scroll area stays the same for all steps, so without this a new form would open at the
    // old one's position.
    stepScroll->verticalScrollBar()->setValue(0);
}

void FunnelBuilderView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BuilderNav::forward(draft);
        // Accepting ends the key's way here, so parent widgets do not act on it as well.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
