#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// What the notch's persona ticker keeps while it lives: where its links say they were
// clicked, how far its line has moved and the pauses while the pointer rests on it.
struct PersonaTickerState {
    static constexpr double kSpeed = 26; // points per second

    QString placement = QStringLiteral("notch-laufband");
    double contentWidth = 0; // width of the moving text, unknown at first
    bool hover = false;
    QDateTime start;         // the moment the movement counts from
    double pausedTotal = 0;  // seconds spent paused
    std::optional<QDateTime> pauseStart;

    // The state of a ticker made at `now`.
    static PersonaTickerState madeAt(const QDateTime& now);

    // How far the line is shifted left at `now`: none while the width is unknown.
    double offset(const QDateTime& now) const;
    void pointerEntered(const QDateTime& now);
    void pointerLeft(const QDateTime& now);
};
