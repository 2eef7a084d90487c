#pragma once
#include "ui/SidebarItem.h"

#include <QAbstractButton>
#include <optional>

class QPainter;

// One selectable sidebar row bound to the shared selection: pressing it selects its item; the
// selected row shows the card fill, the outline and the lime mark. It draws a symbol and a
// title (with an optional count), or hosts a content widget such as a session's label.
class SideRow : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString text READ visibleText)
public:
    SideRow(const SidebarItem& item, const QString& symbol, const QString& title, QWidget* parent = nullptr);
    // A row around `content`; the row gives it its font and text colour.
    SideRow(const SidebarItem& item, QWidget* content, QWidget* parent = nullptr);

    const SidebarItem& item() const { return target; }
    bool isSelected() const;
    bool isHovered() const { return hover; }
    void setTitle(const QString& title);
    // The lime count badge at the trailing edge; none for 0 or nothing.
    void setCount(std::optional<int> count);
    // A lime symbol at the trailing edge instead of the badge (empty: none).
    void setMark(const QString& symbol);
    // The title and count as drawn; empty for a row with content.
    QString visibleText() const;

    QSize sizeHint() const override;

    static constexpr qreal kRadius = 8;
    static constexpr qreal kPadX = 10;
    static constexpr qreal kPadY = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setUp();
    void selectionChanged();
    QFont rowFont() const;
    QColor rowColor() const;
    QSizeF badgeSize() const;
    static QFont badgeFont();
    QString elided(const QString& text, const QRectF& inside) const;
    void paintTrailing(QPainter& painter, const QRectF& inside) const;

    SidebarItem target;
    QString symbol;
    QString title;
    std::optional<int> count;
    QString mark;
    QWidget* content = nullptr;
    bool hover = false;
};
