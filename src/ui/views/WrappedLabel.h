#pragma once
#include <QHash>
#include <QLabel>
#include <optional>

// A word-wrapped label that keeps its measures while its text, font and margins stay. Layouts
// ask a wrapped label for its height at many widths while a page is built and shown, and a
// control drawing many cards asks once per card; QLabel shapes the whole text anew each time.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // What QLabel's measures depend on; the kept ones are dropped when it changes.
    struct Inputs {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        QSizePolicy policy;
        QSize minimum;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;
    void dropStaleMeasures() const;

    mutable Inputs measured;
    mutable QHash<int, int> heights;
    mutable std::optional<QSize> hint;
    mutable std::optional<QSize> minimum;
};
