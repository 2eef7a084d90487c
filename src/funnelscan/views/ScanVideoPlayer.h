#pragma once
#include "funnel/scan/FunnelScanResult.h"

#include <QWidget>

class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;

// The sheet that plays one MP4 scroll video of a scan step: the picture, play/pause and a
// position slider, the video's caption and "Schließen". Nothing plays until the user asks; a
// file that does not play shows no picture and leaves the controls off. Only this view's own
// source sees Qt Multimedia's headers.
class ScanVideoPlayer : public QWidget {
    Q_OBJECT
public:
    explicit ScanVideoPlayer(const FunnelScanResult::Video& video, QWidget* parent = nullptr);
    ~ScanVideoPlayer() override;

    // A player for `video` in a sheet over `parent`, closed by its "Schließen".
    static void present(const FunnelScanResult::Video& video, QWidget* parent);

    bool playing() const;
    qint64 duration() const;
    qint64 position() const;

signals:
    void closeRequested();

private:
    void togglePlay();
    void showPlaying(bool playing);
    void showPosition(qint64 position);
    void seekToSlider();
    void disableControls();

    QMediaPlayer* player = nullptr;
    QPushButton* play = nullptr;
    QSlider* slider = nullptr;
    QLabel* time = nullptr;
};
