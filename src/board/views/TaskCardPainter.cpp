/*
 * Turns a task and its facts into a painted card in two passes: layout() measures the parts and
 * stacks them into a Geometry, then paint() draws into those boxes. Both passes share one set of
 * hidden controls, so a control holds whatever task was set last and must be given the right one
 * before it is measured or rendered. Control sizes and symbol images are cached across cards.
 * paint() tests again which parts exist, so it needs the same task, facts and width that the
 * Geometry came from.
 */
#include "TaskCardPainter.h"
#include "agents/AgentResolver.h"
#include "runs/views/AgentHintView.h"
#include "runs/views/HandoffSplitButton.h"
#include "runs/views/TaskAgentChip.h"
#include "agents/views/VerdictBadge.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/PulseClock.h"
#include "sessions/views/StatusDot.h"

#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

namespace {
// What the first line leaves free at its right for the pencil (drawn 3 in from the card's edge).
constexpr int kPencilRoom = 17;
constexpr int kIconSize = 11;
constexpr int kBadgeSpacing = 6;
constexpr int kDetailsLines = 3;
constexpr int kCommentLines = 2;

// The height of the wrapped text in `width`, at most `maxLines` lines (0: no limit).
int wrappedHeight(const QString& text, const QFont& font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    // The tall box leaves the text room to wrap downwards, and a width of zero or less is measured
    // as 1. With a line spacing of 15, five lines give 75, which a limit of 3 lines cuts to 45.
    const int full = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text).height();
    return maxLines > 0 ? std::min(full, maxLines * metrics.lineSpacing()) : full;
}

// The clip is what enforces the line limit: the whole text is drawn, and lines below the box are
// cut off without an ellipsis. The box must be as wide as the width its height was measured for,
// or the lines break elsewhere.
void drawWrapped(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& color)
{
    painter.save();
    painter.setClipRect(box);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

// Sizes a reused control for its current content; hidden widgets do not lay out by themselves.
// The control's natural size.
QSize fitted(QWidget* control)
{
    if (control->layout())
        control->layout()->activate();
    // An invalid size hint of -1 by -1 becomes 0 by 0, so callers can add the size up and test it
    // with isEmpty().
    const QSize size = control->sizeHint().expandedTo(QSize(0, 0));
    control->resize(size);
    return size;
}

// A control that wraps, given the whole `width`: its text wraps as the card's width allows. Its
// layout is invalidated first: showing or hiding parts of a hidden widget leaves it stale.
QSize spanning(QWidget* control, int width)
{
    if (control->layout())
        control->layout()->invalidate();
    // Without height-for-width the control keeps its natural size and `width` is ignored.
    if (!control->hasHeightForWidth())
        return fitted(control);
    const QSize size(std::max(width, 0), control->heightForWidth(std::max(width, 0)));
    control->resize(size);
    return size;
}

void render(QPainter& painter, QWidget* control, const QRect& box)
{
    if (box.isEmpty())
        return;
    control->resize(box.size());
    // A hidden widget's layout does not follow a resize by itself.
    if (control->layout())
        control->layout()->setGeometry(control->rect());
    // DrawWindowBackground is left out, so the card's fill stays visible wherever the control
    // paints nothing itself.
    control->render(&painter, box.topLeft(), QRegion(), QWidget::DrawChildren);
}

// The card's small symbols, drawn once per name and colour: reading an SVG costs more than a card.
const QImage& symbol(const QString& name, const QColor& color)
{
    static QHash<QString, QImage> drawn;
    // rgba() includes the alpha, so the same symbol in two opacities gets two entries.
    const QString key = name + QLatin1Char('/') + QString::number(color.rgba(), 16);
    auto found = drawn.find(key);
    if (found == drawn.end())
        found = drawn.insert(key, Symbols::image(name, kIconSize, color, 2));
    // The reference points into the hash, and a later insertion can move the entry: draw the image
    // at once instead of keeping the reference.
    return *found;
}

QString countText(qsizetype count)
{
    return count > 0 ? QString::number(count) : QString();
}
}

// The host owns the controls as their Qt parent, so nothing is deleted here and the painter must
// not be used once the host is gone.
TaskCardPainter::TaskCardPainter(QWidget* host)
    : chip(new TaskAgentChip(PipelineTask{}, host)), start(new HandoffSplitButton(PipelineTask{}, false, host)),
      history(miniButton(QStringLiteral("Verlauf"), host)), terminal(miniButton(QStringLiteral("Terminal"), host)),
      open(new BrandPrimaryButton(QStringLiteral("Ansehen"), host)), verdict(new VerdictBadge(AgentReview{}, host)),
      hint(new AgentHintView(PipelineTask{}, host))
{
    open->setCompact(true);
    for (QWidget* control : std::initializer_list<QWidget*>{chip, start, history, terminal, open, verdict, hint}) {
        control->setAttribute(Qt::WA_DontShowOnScreen);
        control->hide();
    }
}

QFont TaskCardPainter::projectFont()
{
    return Brand::font(10.5, QFont::DemiBold);
}

QFont TaskCardPainter::titleFont()
{
    return Brand::font(13, QFont::Medium);
}

QFont TaskCardPainter::detailsFont()
{
    return Brand::font(11.5);
}

QFont TaskCardPainter::smallFont()
{
    return Brand::font(10.5);
}

QToolButton* TaskCardPainter::miniButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setFont(smallFont());
    button->setCursor(Qt::PointingHandCursor);
    // %3 is filled in twice, as the border and as the pressed background.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3;"
                                         " border-radius: 5px; padding: 1px 7px; }"
                                         "QToolButton:pressed { background: %3; }")
                              .arg(Brand::text.name(), Brand::card.name(), Brand::border.name()));
    return button;
}

QString TaskCardPainter::feedbackBadge(const PipelineTask& task)
{
    return countText(task.feedback.size());
}

QString TaskCardPainter::commentBadge(const PipelineTask& task)
{
    return countText(TaskCardModel::commentCount(task));
}

// Only the start control depends on the task; the other buttons have fixed texts. The returned
// control is the shared instance, so the next call for a start action changes its content.
QWidget* TaskCardPainter::actionControl(TaskCardModel::Action action, const PipelineTask& task)
{
    switch (action) {
    case TaskCardModel::Action::start: start->setTask(task); return start;
    case TaskCardModel::Action::history: return history;
    case TaskCardModel::Action::terminal: return terminal;
    case TaskCardModel::Action::review: return open;
    case TaskCardModel::Action::none: break;
    }
    return nullptr;
}

// Has to add up the same icons, gaps and counts that paintBadges() draws. A worktree icon plus a
// comment count 6 wide gives 11 + 6 + (11 + 2 + 6) = 36; the gap comes only between badges, and no
// badges give 0.
int TaskCardPainter::badgesWidth(const PipelineTask& task)
{
    const QFontMetrics metrics(smallFont());
    int width = 0;
    const auto add = [&](int part) { width += (width > 0 ? kBadgeSpacing : 0) + part; };
    if (task.useWorktree)
        add(kIconSize);
    for (const QString& count : {feedbackBadge(task), commentBadge(task)})
        if (!count.isEmpty())
            add(kIconSize + 2 + metrics.horizontalAdvance(count));
    return width;
}

// `y` is the top of the next row, and each part moves it on by its height plus kGap. A card with
// only a title 16 high and a chip row 20 high goes 9, 31, 57 and ends up 57 - 6 + 9 = 60 high. The
// order of the blocks below is therefore the order on the card.
TaskCardPainter::Geometry TaskCardPainter::layout(const PipelineTask& task, const TaskCardModel::Facts& facts,
                                                  int width)
{
    Geometry g;
    const int inner = width - 2 * kPadding;
    int y = kPadding;
    const auto row = [&](int height) {
        const QRect box(kPadding, y, inner, height);
        y += height + kGap;
        return box;
    };
    if (facts.projectName) {
        g.project = row(QFontMetrics(projectFont()).height());
        g.project.setWidth(inner - kPencilRoom);
    }
    g.title = row(wrappedHeight(task.title, titleFont(), inner - kPencilRoom, 0));
    // Narrowed to the width its height was measured for, so that drawing breaks the lines at the
    // same places.
    g.title.setWidth(inner - kPencilRoom);
    if (!task.details.isEmpty())
        g.details = row(wrappedHeight(task.details, detailsFont(), inner, kDetailsLines));
    // The text is measured without the icon and its gap of 4, the same indent paintTexts() applies
    // when drawing.
    if (const auto comment = TaskCardModel::lastComment(task))
        g.comment = row(wrappedHeight(*comment, smallFont(), inner - kIconSize - 4, kCommentLines));
    if (facts.state)
        g.status = row(QFontMetrics(smallFont()).height());

    const QString agent = rawValue(AgentResolver::agent(task));
    // The task is set before measuring, because a cache miss reads the size from the chip's
    // present content.
    chip->setTask(task);
    const QSize chipSize = measured(chip, agent);
    // Stays invalid when the card has no action. hasAction tests for that, and also drops a
    // control that measures empty.
    QSize actionSize;
    if (QWidget* control = actionControl(facts.action, task))
        actionSize = measured(control, agent);
    const bool hasAction = actionSize.isValid() && !actionSize.isEmpty();
    const int badges = badgesWidth(task);
    // With a chip of 80, badges of 30 and an action of 60 this is 80 + 6 + 30 + 6 + 60 = 182,
    // which just fits a card 200 wide (200 - 2 * 9). One pixel less moves the action to its own
    // row.
    const int besideWidth = chipSize.width() + kBadgeSpacing + badges + kGap + actionSize.width();
    // A narrow card puts its action on a line of its own rather than over the chip.
    const bool actionBeside = hasAction && besideWidth <= inner;
    const int textHeight = QFontMetrics(smallFont()).height();
    // The action counts only when it shares the row; the text height keeps the badge counts from
    // being cut if the chip is lower.
    const int rowHeight = std::max({chipSize.height(), actionBeside ? actionSize.height() : 0, textHeight});
    const QRect badgeRow = row(rowHeight);
    g.chip = QRect(QPoint(badgeRow.left(), badgeRow.center().y() - chipSize.height() / 2), chipSize);
    g.badges = QRect(g.chip.right() + 1 + kBadgeSpacing, badgeRow.top(), badges, rowHeight);
    if (hasAction) {
        const QRect actionRow = actionBeside ? badgeRow : row(actionSize.height());
        // Right-aligned and never wider than the inner width. QRect::right() is the last pixel
        // inside the rect, hence the + 1.
        g.action = QRect(QPoint(actionRow.right() + 1 - std::min(actionSize.width(), inner),
                                actionRow.center().y() - actionSize.height() / 2),
                         actionSize.boundedTo(QSize(inner, actionSize.height())));
    }
    if (facts.review) {
        verdict->setReview(*facts.review);
        g.verdict = QRect(QPoint(kPadding, y), measured(verdict, facts.review->verdict));
        y += g.verdict.height() + kGap;
    }
    if (facts.hint) {
        hint->setTask(task);
        // Not cached like the other controls, since the hint's height can depend on the card width
        // and the task. An empty hint takes neither a rect nor a gap.
        const QSize hintSize = spanning(hint, width - 2 * kPadding);
        if (!hintSize.isEmpty()) {
            g.hint = QRect(QPoint(kPadding, y), hintSize);
            y += hintSize.height() + kGap;
        }
    }
    // Takes back the gap that followed the last row and puts the bottom padding in its place.
    g.height = y - kGap + kPadding;
    const int pencil = kIconSize + 12;
    // The box begins 23 + 3 = 26 in from the card's right edge, exactly where the title ends
    // (kPadding 9 + kPencilRoom 17). Changing one of these means checking the others.
    g.pencil = QRect(width - pencil - 3, 3, pencil, pencil);
    return g;
}

QSize TaskCardPainter::measured(QWidget* control, const QString& key)
{
    // The control's address keeps equal keys of different controls apart. Entries are not dropped
    // here, so `key` must name everything that changes the control's size; otherwise one task's
    // size is reused for another.
    const QString slot = QString::number(quintptr(control), 16) + QLatin1Char('/') + key;
    auto found = sizes.find(slot);
    if (found == sizes.end())
        found = sizes.insert(slot, fitted(control));
    return *found;
}

void TaskCardPainter::paint(QPainter& painter, const QRect& card, const PipelineTask& task,
                            const TaskCardModel::Facts& facts, const Geometry& geometry, bool hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The height comes from the geometry, not from `card`. The half-pixel inset puts the 1-wide
    // outline on pixel centres, so its straight edges stay sharp.
    QRectF box = QRectF(card.topLeft(), QSizeF(card.width(), geometry.height)).adjusted(0.5, 0.5, -0.5, -0.5);
    if (hover) {
        box.translate(0, -1);
        // Six translucent rings overlap into a soft shadow: near the card all six add up, at the
        // rim only the largest is left. Each has alpha int(89.25 / 6) = 14. The shadow reaches
        // about 8 below the card, outside its rect, so the caller's clip decides how much of it
        // shows.
        for (int ring = 6; ring >= 1; --ring) {
            QPainterPath shade;
            shade.addRoundedRect(box.translated(0, 3).adjusted(-ring, -ring, ring, ring), kRadius + ring, kRadius + ring);
            painter.fillPath(shade, QColor(0, 0, 0, int(0.35 * 255 / 6)));
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, Brand::card);
    QColor outline = Brand::border;
    // The review outline wins over the hover one; a hovered review card still gets the lift and
    // the shadow.
    if (task.stage == Stage::review) {
        outline = Brand::lime;
        outline.setAlphaF(0.7f);
    } else if (hover) {
        outline = Brand::subtle;
        outline.setAlphaF(0.6f);
    }
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
    // Geometry is relative to the card's corner, so from here its rects are used as they are. The
    // extra 1 lifts the content together with the hovered box.
    painter.translate(card.topLeft() - QPoint(0, hover ? 1 : 0));
    paintTexts(painter, geometry, task, facts);
    paintBadges(painter, geometry, task);
    paintControls(painter, geometry, task, facts);
    painter.restore();
}

void TaskCardPainter::paintTexts(QPainter& painter, const Geometry& g, const PipelineTask& task,
                                 const TaskCardModel::Facts& facts)
{
    const QColor secondary = Brand::secondary;
    if (facts.projectName) {
        painter.setFont(projectFont());
        painter.setPen(secondary);
        painter.drawText(g.project, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(projectFont()).elidedText(*facts.projectName, Qt::ElideRight, g.project.width()));
    }
    drawWrapped(painter, g.title, task.title, titleFont(), Brand::text);
    if (!g.details.isEmpty())
        drawWrapped(painter, g.details, task.details, detailsFont(), secondary);
    if (const auto comment = TaskCardModel::lastComment(task)) {
        const QRect icon(g.comment.left(), g.comment.top() + 2, kIconSize, kIconSize);
        painter.drawImage(icon, symbol(u"text.bubble"_symbol, secondary));
        drawWrapped(painter, g.comment.adjusted(kIconSize + 4, 0, 0, 0), *comment, smallFont(), secondary);
    }
    if (facts.state) {
        const QPointF dot(g.status.left() + 3, g.status.center().y() + 0.5);
        StatusDot::paint(painter, dot, 6, *facts.state, PulseClock::shared().now());
        painter.setFont(smallFont());
        painter.setPen(secondary);
        // Leaves 6 for the dot and a gap of 5 before the text.
        const QRect text = g.status.adjusted(6 + 5, 0, 0, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(smallFont()).elidedText(facts.status, Qt::ElideRight, text.width()));
    }
    // Shrinks the 23-wide box by 6 on each side to the 11 of the icon.
    const QRect pencil = g.pencil.adjusted(6, 6, -6, -6);
    painter.drawImage(pencil, symbol(u"pencil"_symbol, Brand::subtle));
}

void TaskCardPainter::paintBadges(QPainter& painter, const Geometry& g, const PipelineTask& task)
{
    const QColor secondary = Brand::secondary;
    painter.setFont(smallFont());
    painter.setPen(secondary);
    const QFontMetrics metrics(smallFont());
    int x = g.badges.left();
    const int iconTop = g.badges.center().y() - kIconSize / 2;
    // Moves `x` on past each badge. Starting at 100, the worktree icon puts the next badge at 117
    // and that badge's count at 130. The gap after the last badge is not part of badgesWidth() and
    // stays blank.
    const auto badge = [&](const QString& name, const QString& count) {
        painter.drawImage(QRect(x, iconTop, kIconSize, kIconSize), symbol(name, secondary));
        x += kIconSize;
        if (!count.isEmpty()) {
            x += 2;
            painter.drawText(QRect(x, g.badges.top(), metrics.horizontalAdvance(count), g.badges.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, count);
            x += metrics.horizontalAdvance(count);
        }
        x += kBadgeSpacing;
    };
    if (task.useWorktree)
        badge(u"arrow.triangle.branch"_symbol, QString());
    if (!feedbackBadge(task).isEmpty())
        badge(u"arrow.uturn.left"_symbol, feedbackBadge(task));
    if (!commentBadge(task).isEmpty())
        badge(u"text.bubble"_symbol, commentBadge(task));
}

// Every task-dependent control is set again, because other cards may have been laid out or painted
// since this card's layout().
void TaskCardPainter::paintControls(QPainter& painter, const Geometry& g, const PipelineTask& task,
                                    const TaskCardModel::Facts& facts)
{
    chip->setTask(task);
    render(painter, chip, g.chip);
    if (QWidget* control = actionControl(facts.action, task))
        render(painter, control, g.action);
    if (facts.review) {
        verdict->setReview(*facts.review);
        render(painter, verdict, g.verdict);
    }
    // Tests the rect and not facts.hint, since layout() also leaves out a hint that measured
    // empty.
    if (!g.hint.isEmpty()) {
        hint->setTask(task);
        render(painter, hint, g.hint);
    }
}
