/*
 * Builds the detail pane of one run: a header with its actions, the list of steps and a reply bar.
 * RunWindowModel decides what is visible or enabled and carries out the actions, while
 * RunStepsModel feeds the list. Changes in the runs or projects lead to refresh(), which sets the
 * header, the pulse timer and, through refreshReply(), the reply bar. New steps take another path:
 * followOutput() schedules one scroll for the next turn of the event loop, and scrollToTarget()
 * glides there.
 */
#include "RunDetail.h"
#include "StepView.h"
#include "runs/RunStepsModel.h"
#include "runs/RunWindowModel.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "ui/views/SecondaryButton.h"
#include "preview/PreviewLauncher.h"
#include "core/Text.h"
#include "sessions/views/StatusDot.h"
#include "projects/ProjectStore.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderPadding = 14;
constexpr int kStepsPadding = 14;
constexpr int kReplyPadding = 12;
constexpr int kMaxReplyLines = 4;
constexpr int kScrollMs = 150;
const QString kAcceptHelp =
    QStringLiteral("Ergebnis passt: Aufgabe auf Fertig. Für Änderungen unten eine Nachfrage schreiben.");
const QString kMicHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(Brand::border.name()));
    return line;
}

QPushButton* headerButton(const QString& text, const QString& symbol, const QColor& ink)
{
    QPushButton* button = SecondaryButton::make(text, symbol, SecondaryButton::Size::compact);
    SecondaryButton::setInk(button, symbol, SecondaryButton::Size::compact, ink);
    return button;
}

// The steps with room around them that stays put while they scroll.
class StepsList : public QListView {
public:
    StepsList()
    {
        // The margins belong to the scroll area and not to its content, so steps are cut off at
        // this inset instead of sliding through it.
        setViewportMargins(kStepsPadding, kStepsPadding, kStepsPadding, kStepsPadding);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lays the rows out again when the width changes, since wrapped steps then need other
        // heights.
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setFrameShape(QFrame::NoFrame);
        // Builds the context menu from the actions added to the list, so the copy action needs no
        // menu of its own.
        setContextMenuPolicy(Qt::ActionsContextMenu);
        setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        viewport()->setAutoFillBackground(false);
    }
};

// A text field that grows from one to four lines; Return sends, Shift+Return breaks the line.
class ReplyField : public QPlainTextEdit {
public:
    explicit ReplyField(std::function<void()> submit) : submit(std::move(submit))
    {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The size hint depends on the text, so the layout has to ask for it again after each
        // edit.
        connect(document(), &QTextDocument::contentsChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override
    {
        // The document of a plain text edit measures its height in lines, not pixels, and wrapped
        // lines count too. Six lines are bound to 4, after which the field scrolls, and an empty
        // field still gets 1.
        const int lines = qBound(1, int(document()->size().height()), kMaxReplyLines);
        const QMargins margins = contentsMargins();
        const int height = lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + margins.top()
                           + margins.bottom() + 8;
        return {QPlainTextEdit::sizeHint().width(), height};
    }
    // Equal to the size hint, so a tight layout cannot squeeze the field below its lines.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Covers the keypad's Enter as well. The event is not passed on, so no line break enters
        // the text even when nothing could be sent.
        if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
            submit();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // The microphone lies over the bottom-right corner.
        if (auto* mic = findChild<MicButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Placed anew on each resize because no layout manages it. In a field 300 wide, a
            // button 24 wide goes to x = 300 - 24 - 6 = 270.
            const QSize size = mic->sizeHint();
            mic->move(width() - size.width() - 6, height() - size.height() - 6);
        }
    }

private:
    std::function<void()> submit;
};
}

// The model is built from `shown` because `run` has been moved from by then, so `shown` must be
// declared before `model` in the class.
RunDetail::RunDetail(BackgroundRuns::RunPtr run, QWidget* parent)
    : QWidget(parent), shown(std::move(run)), model(new RunStepsModel(shown, this)), pulse(new QTimer(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(divider());
    steps = new StepsList;
    steps->setModel(model);
    steps->setItemDelegate(new StepView(*model, steps));
    auto* copy = new QAction(QStringLiteral("Text kopieren"), steps);
    copy->setShortcut(QKeySequence::Copy);
    // Limits the key to the focused list, so Ctrl+C in the reply field still copies from there.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        const QModelIndex current = steps->currentIndex();
        // The working row stands after the steps and is not one of them, so it is left out of
        // copying.
        if (current.isValid() && !model->isBusyRow(current.row()))
            QGuiApplication::clipboard()->setText(current.data().toString());
    });
    steps->addAction(copy);
    column->addWidget(steps, 1);
    column->addWidget(divider());
    column->addWidget(makeReplyBar());

    // Only the viewport is repainted, at half the frame rate of the status dot, and no data
    // changes. refresh() runs this timer only while the run is working.
    pulse->setInterval(StatusDot::kFrameMs * 2);
    connect(pulse, &QTimer::timeout, steps->viewport(), qOverload<>(&QWidget::update));
    connect(model, &RunStepsModel::stepCountChanged, this, &RunDetail::followOutput);
    connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, this, &RunDetail::refresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &RunDetail::refresh);
    // Comes last because it reaches into widgets that makeHeader() and makeReplyBar() create.
    refresh();
}

QWidget* RunDetail::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kHeaderPadding, kHeaderPadding, kHeaderPadding, kHeaderPadding);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    titleLabel = BrandText::label({}, Brand::font(15, QFont::Bold), Brand::text);
    titleLabel->setMinimumWidth(80);
    // Ignoring the width hint keeps a long title from widening the pane. The label takes what the
    // buttons leave over, but at least 80 pixels.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitleLabel = BrandText::label({}, Brand::font(11.5), BrandText::secondary());
    subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);

    stop = headerButton(QStringLiteral("Stoppen"), u"stop.fill"_symbol, Brand::danger);
    connect(stop, &QPushButton::clicked, this, [this] { RunWindowModel::stop(shown); });
    preview = headerButton(QStringLiteral("Vorschau"), u"iphone"_symbol, Brand::text);
    connect(preview, &QPushButton::clicked, this, [this] {
        // Looked up again on the click, as the project may have gone since the button was last
        // refreshed.
        if (const auto project = RunWindowModel::previewProject(*shown))
            PreviewLauncher::show(*project);
    });
    accept = new BrandPrimaryButton(QStringLiteral("Abnehmen"));
    accept->setToolTip(kAcceptHelp);
    connect(accept, &QPushButton::clicked, this, [this] { RunWindowModel::accept(*shown); });
    chip = BrandText::label({}, Brand::font(11, QFont::DemiBold), BrandText::secondary());
    chip->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 15); border-radius: 9px; padding: 3px 8px;"));

    menu = new QToolButton;
    menu->setIcon(Symbols::icon(u"ellipsis.circle"_symbol, 18, Brand::muted));
    menu->setAutoRaise(true);
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* items = new QMenu(menu);
    // The action is kept because refresh() enables it depending on the run.
    resume = items->addAction(QStringLiteral("Im Terminal fortsetzen"), this,
                              [this] { RunWindowModel::resumeInTerminal(*shown); });
    reveal = items->addAction(QStringLiteral("Projektordner im Dateimanager"), this,
                              [this] { RunWindowModel::revealFolder(*shown); });
    log = items->addAction(QStringLiteral("Rohprotokoll öffnen"), this, [this] { RunWindowModel::openLog(*shown); });
    menu->setMenu(items);

    // The order here is the order from left to right. `accept` and `chip` can stand side by side
    // in the row because a badge has one kind, so at most one of them is visible.
    for (QWidget* control : std::initializer_list<QWidget*>{stop, preview, accept, chip, menu})
        row->addWidget(control);
    return header;
}

QWidget* RunDetail::makeReplyBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kReplyPadding, kReplyPadding, kReplyPadding, kReplyPadding);
    row->setSpacing(8);
    reply = new ReplyField([this] { send(); });
    reply->setFont(Brand::font(13));
    reply->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No pointer is kept, since the field finds the button among its direct children when it is
    // resized.
    new MicButton(reply, kMicHelp, reply);
    row->addWidget(reply, 1);
    sendNow = new QPushButton(QStringLiteral("Senden"));
    sendNow->setFont(Brand::font(12));
    sendNow->setToolTip(QStringLiteral("Senden (Strg+Return)"));
    connect(sendNow, &QPushButton::clicked, this, &RunDetail::send);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Works wherever the focus is inside this pane, not only in the reply field, and stays silent
    // when the focus is outside it.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through the button, so it follows the same enabled state as a click. Plain Return in
    // the field calls send() directly and relies on the checks of RunWindowModel::send().
    connect(shortcut, &QShortcut::activated, sendNow, [this] {
        if (sendNow->isEnabled())
            sendNow->click();
    });
    row->addWidget(sendNow, 0, Qt::AlignBottom);
    connect(reply, &QPlainTextEdit::textChanged, this, &RunDetail::refreshReply);
    return bar;
}

// The field is cleared only when a new run came back, so a reply that was not sent stays for
// another try. Clearing emits textChanged, which leads to refreshReply() and disables the button
// again.
void RunDetail::send()
{
    if (RunWindowModel::send(shown, reply->toPlainText()))
        reply->clear();
}

void RunDetail::refresh()
{
    const BackgroundRuns::Run& run = *shown;
    titleLabel->setText(run.title);
    // Qt shows a tooltip that looks like markup as rich text, so the title goes through
    // Text::verbatim first.
    titleLabel->setToolTip(Text::verbatim(run.title));
    subtitleLabel->setText(RunWindowModel::headerLine(run));
    stop->setVisible(RunWindowModel::canStop(run));
    preview->setVisible(RunWindowModel::previewProject(run).has_value());
    const RunWindowModel::TaskBadge badge = RunWindowModel::taskBadge(run);
    accept->setVisible(badge.kind == RunWindowModel::TaskBadge::Kind::accept);
    chip->setVisible(badge.kind == RunWindowModel::TaskBadge::Kind::chip);
    chip->setText(badge.chip);
    resume->setEnabled(RunWindowModel::canResumeInTerminal(run));
    if (run.state == BackgroundRuns::State::running)
        pulse->start();
    else
        pulse->stop();
    refreshReply();
}

// Runs on each edit of the reply as well as on each refresh, because whether sending is possible
// depends on both the text and the run.
void RunDetail::refreshReply()
{
    const QString hint = RunWindowModel::replyPlaceholder(*shown);
    if (reply->placeholderText() != hint) {
        reply->setPlaceholderText(hint);
        // The field repaints itself only when its hint appears or goes, not when its words change.
        reply->viewport()->update();
    }
    sendNow->setEnabled(RunWindowModel::canSend(*shown, reply->toPlainText()));
}

void RunDetail::followOutput()
{
    // Many steps may arrive in one turn of the event loop: scroll once, after they are laid out.
    if (scrollDue)
        return;
    // Set until scrollToTarget() runs, so ten steps arriving together cause one scroll. The timer
    // is bound to this object and does not fire once it is destroyed.
    scrollDue = true;
    QTimer::singleShot(0, this, &RunDetail::scrollToTarget);
}

void RunDetail::scrollToTarget()
{
    // Reset before the early returns below; otherwise a turn without a target would block all
    // later scrolling.
    scrollDue = false;
    const auto target = RunWindowModel::scrollTarget(*shown);
    // The target is worked out from the run, the row count from the model, and the two may differ
    // for a moment. With five steps and a running run the target is 5, which needs a sixth row.
    if (!target || *target >= model->rowCount())
        return;
    QScrollBar* bar = steps->verticalScrollBar();
    // The end position is found by jumping there, reading the bar and jumping back, all before
    // control returns to the event loop. If the bar goes from 200 to 340, it is set back to 200
    // and the glide covers the 140 between.
    const int from = bar->value();
    steps->scrollTo(model->index(*target), QAbstractItemView::PositionAtBottom);
    const int to = bar->value();
    if (from == to)
        return;
    bar->setValue(from);
    // With no start value set, the glide begins at the bar's current value. Starting another one
    // on the same property makes Qt stop the older, so steps that arrive during a glide simply
    // lead it to the new end.
    auto* glide = new QPropertyAnimation(bar, "value", bar);
    glide->setDuration(kScrollMs);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    glide->setEndValue(to);
    // Frees the animation when it ends or is stopped; its parent, the bar, frees it if the pane
    // closes earlier.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}
