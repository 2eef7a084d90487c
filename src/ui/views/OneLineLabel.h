#pragma once
#include <QLabel>

// A label that keeps to one line: a text too long for its width is shortened with "…" (at its
// end unless told otherwise), and the layout may make it narrower than its text. Plain text only.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full; }
    // Where a long text is shortened; paths read best shortened at their head (Qt::ElideLeft).
    void setElideMode(Qt::TextElideMode mode);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full;
    Qt::TextElideMode mode = Qt::ElideRight;
};
