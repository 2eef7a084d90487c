#pragma once
#include <QHash>
#include <QStyledItemDelegate>

// Draws the framework page's list rows: a title over an optional wrapping second line, and
// for skills a card with a check mark (linked) or an empty circle in front. The model gives
// the title as DisplayRole, the second line as `kDetailRole` and, for skills, whether the
// skill is linked as `kLinkedRole`.
class FrameworkRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kDetailRole = Qt::UserRole + 1;
    static constexpr int kLinkedRole = Qt::UserRole + 2;
    enum class Kind { prompt, chapter, skill };

    explicit FrameworkRowDelegate(Kind kind, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont titleFont() const;
    QFont detailFont() const;
    // The room the texts get inside a row of `width`.
    QRect textBox(const QRect& row) const;
    int detailHeight(const QString& detail, int width) const;
    QString elidedTitle(const QString& title, int width) const;
    // Drops the kept measures when the rows' text width changed.
    void keepWidth(int width) const;

    Kind kind;
    // Measures of the current text width, by text: every repaint of the list asked them anew,
    // shaping each row's texts again.
    mutable int keptWidth = -1;
    mutable QHash<QString, int> heights;
    mutable QHash<QString, QString> titles;
};
