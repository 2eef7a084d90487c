#pragma once
#include <QLabel>

// A label that keeps to one line: a text too long for its width ends in "…", and the layout
// may make it narrower than its text. Plain text only.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full;
};
