#include "LayoutCheck.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QStackedLayout>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {
QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                          : QStringLiteral("%1#%2").arg(widget->metaObject()->className(), name);
}

QString pathOf(const QWidget* widget, const QWidget* root)
{
    QStringList names;
    for (const QWidget* at = widget; at && at != root; at = at->parentWidget())
        names.prepend(nameOf(at));
    return names.join(QLatin1Char('/'));
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

const QAbstractScrollArea* scrollAreaOf(const QWidget* child)
{
    const QWidget* parent = child->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent ? area : nullptr;
}

// Content wider than a viewport that never scrolls sideways is cut at its right.
bool cutSideways(const QWidget* child)
{
    const QAbstractScrollArea* area = scrollAreaOf(child);
    return area && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
        && child->geometry().right() > area->viewport()->rect().right();
}

QList<const QWidget*> shownChildren(const QWidget* parent)
{
    QList<const QWidget*> children;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible())
            children.append(child);
    }
    return children;
}

// The chain of layout items from `layout` down to `widget`: each layout with the index of the
// item that leads on; empty when `widget` is not placed by it.
using Chain = QList<std::pair<QLayout*, int>>;
Chain chainTo(QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return {};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return {{layout, i}};
        if (Chain below = chainTo(item->layout(), widget); !below.isEmpty()) {
            below.prepend({layout, i});
            return below;
        }
    }
    return {};
}

QRect cellOf(QGridLayout* grid, int index)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    return QRect(column, row, columns, rows);
}

// Both placed by the parent's layouts, and not put on top of each other on purpose: where
// their chains part, a stacked layout or one grid cell holds both.
bool mayNotOverlap(const QWidget* parent, const QWidget* a, const QWidget* b)
{
    const Chain first = chainTo(parent->layout(), a);
    const Chain second = chainTo(parent->layout(), b);
    if (first.isEmpty() || second.isEmpty())
        return false;
    qsizetype at = 0;
    while (at + 1 < first.size() && at + 1 < second.size() && first[at] == second[at])
        ++at;
    QLayout* common = first[at].first;
    if (qobject_cast<QStackedLayout*>(common))
        return false;
    if (auto* grid = qobject_cast<QGridLayout*>(common))
        return !cellOf(grid, first[at].second).intersects(cellOf(grid, second[at].second));
    return true;
}

// What a layout promises a widget at least: its explicit minimum, else its minimum size hint
// (its size hint where its policy may not shrink), nothing where its policy ignores hints.
QSize promisedMinimum(const QWidget* widget)
{
    const QSizePolicy policy = widget->sizePolicy();
    const auto least = [](QSizePolicy::Policy direction, int hint, int minimumHint, int explicitMinimum) {
        if (explicitMinimum > 0)
            return explicitMinimum;
        if (direction == QSizePolicy::Ignored)
            return 0;
        return direction & QSizePolicy::ShrinkFlag ? minimumHint : std::max(hint, minimumHint);
    };
    const QSize hint = widget->sizeHint();
    const QSize minimumHint = widget->minimumSizeHint();
    return QSize(least(policy.horizontalPolicy(), hint.width(), minimumHint.width(), widget->minimumWidth()),
                 least(policy.verticalPolicy(), hint.height(), minimumHint.height(), widget->minimumHeight()))
        .boundedTo(widget->maximumSize());
}

bool elidedByDesign(const QLabel* label)
{
    return label->text().contains(QChar(0x2026));
}

// What the widget's own content needs that its size does not give.
std::optional<QString> squeezed(const QWidget* widget)
{
    // Scroll areas show what does not fit by scrolling; Qt's inner parts ("qt_…") are sized
    // by the control they belong to.
    if (qobject_cast<const QAbstractScrollArea*>(widget) || widget->objectName().startsWith(QLatin1String("qt_")))
        return std::nullopt;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (elidedByDesign(label) || label->text().isEmpty())
            return std::nullopt;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                return QStringLiteral("wraps \"%1\" to %2 px in %3 px").arg(label->text()).arg(needed).arg(label->height());
            return std::nullopt;
        }
        if (label->minimumSizeHint().width() > label->width())
            return QStringLiteral("cuts \"%1\": needs %2 px, has %3 px")
                .arg(label->text())
                .arg(label->minimumSizeHint().width())
                .arg(label->width());
        return std::nullopt;
    }
    QSize needed = promisedMinimum(widget);
    // A height that follows the width: a layout's items are looked at one by one, a widget
    // without one needs its height for its width.
    if (widget->hasHeightForWidth() && widget->minimumHeight() == 0)
        needed.setHeight(widget->layout() ? 0 : widget->heightForWidth(widget->width()));
    if (needed.width() > widget->width() || needed.height() > widget->height())
        return QStringLiteral("squeezed to %1×%2, needs %3×%4")
            .arg(widget->width())
            .arg(widget->height())
            .arg(needed.width())
            .arg(needed.height());
    return std::nullopt;
}

void walk(const QWidget* parent, const QWidget* root, QStringList& found)
{
    const QList<const QWidget*> children = shownChildren(parent);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget* child = children[i];
        if (child->geometry().isEmpty())
            continue;
        if ((!scrollAreaOf(child) && !parent->rect().contains(child->geometry())) || cutSideways(child))
            found.append(QStringLiteral("%1: cut off by its parent (%2 in %3)")
                             .arg(pathOf(child, root), rectText(child->geometry()), rectText(parent->rect())));
        if (const std::optional<QString> problem = squeezed(child))
            found.append(QStringLiteral("%1: %2").arg(pathOf(child, root), *problem));
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget* other = children[j];
            if (!other->geometry().isEmpty() && child->geometry().intersects(other->geometry())
                && mayNotOverlap(parent, child, other))
                found.append(QStringLiteral("%1: overlaps %2").arg(pathOf(child, root), nameOf(other)));
        }
        walk(child, root, found);
    }
}
}

void LayoutCheck::settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QStringList LayoutCheck::problems(const QWidget* root)
{
    QStringList found;
    walk(root, root, found);
    return found;
}
