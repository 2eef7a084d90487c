#pragma once
#include <QHash>
#include <QLabel>

// A word-wrapped label that remembers its height for each width it was asked about. QLabel lays
// its text out anew on every ask, and a control that draws many cards asks once per card.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    // Everything besides the width that the height depends on.
    struct Look {
        QString text;
        QFont font;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        Qt::Alignment alignment;
        QSize minimum;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    mutable Look asked;
    mutable QHash<int, int> heights;
};
