#pragma once
#include <QDir>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

// Draws one screen of `nubrik --snapshot` into a PNG file: the view framed at its screen's
// size and wrapping, never shown, given 0.6 s of event loop to settle (observations, image
// loads), laid out again and drawn at one pixel per point. A failure is named on standard
// error and remembered; the run goes on.
class SnapshotRenderer {
public:
    explicit SnapshotRenderer(const QDir& folder);

    // Draws `view` (taken over) as the screen `file`; `size` in place of the screen's own.
    void save(QWidget* view, const QString& file, std::optional<QSize> size = std::nullopt);
    bool failed() const { return anyFailure; }

    static constexpr double kSettleSeconds = 0.6;

private:
    void fail(const QString& file, const QString& reason);

    QDir folder;
    bool anyFailure = false;
};
