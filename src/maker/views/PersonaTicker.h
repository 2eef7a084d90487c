#pragma once
#include "maker/PersonaTickerState.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <functional>

// The notch's running line: the portrait, the persona's lines moving right to left and an
// arrow, in a capsule that opens the maker's site. The line stands still under the pointer
// and when the desktop asks for less motion; its frames run only while it can be seen.
class PersonaTicker : public QAbstractButton {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kHeight = 28;
    // One frame per point the line moves: a faster timer only repeats the same picture.
    static constexpr int kFrameMs = int(1000 / PersonaTickerState::kSpeed);

    explicit PersonaTicker(QWidget* parent = nullptr);

    // Tests, the look pictures and the benchmark set the time the line moves by.
    void setClock(Clock clock);
    const PersonaTickerState& state() const { return clockState; }
    const QStringList& lines() const { return shown; }
    bool isRunning() const { return frames.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void takeLines();
    void syncFrames();
    QRectF strip() const;
    const QPixmap& row();
    const QPixmap& ground(qreal scale);
    void paintMarquee(QPainter& painter, const QRectF& area);

    Clock now;
    PersonaTickerState clockState;
    QStringList shown;
    QTimer frames;
    QPixmap rowCache;     // the lines side by side; dropped when they change
    QPixmap groundCache;  // capsule, portrait and arrow; dropped when the lines change
    bool groundHovered = false;
    QPixmap frame;        // the faded strip, drawn anew every frame
};
