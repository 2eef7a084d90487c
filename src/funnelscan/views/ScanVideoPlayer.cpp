/*
 * Builds the player sheet and keeps its widgets in step with a QMediaPlayer. Commands run from the
 * button and slider to the player; the button, handle and time label then follow the player's own
 * signals, not the click. The constructor connects those signals before it sets the source, so a
 * duration or error reported during loading reaches the widgets.
 */
#include "ScanVideoPlayer.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"
#include "funnelscan/ScanStepDetailModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

ScanVideoPlayer::ScanVideoPlayer(const FunnelScanResult::Video& video, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Scan-Video"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Brand::bg);
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* picture = new QVideoWidget(this);
    picture->setFixedSize(760, 480);
    column->addWidget(picture, 0, Qt::AlignHCenter);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    play = new QPushButton(this);
    play->setObjectName(QStringLiteral("playPause"));
    play->setCursor(Qt::PointingHandCursor);
    connect(play, &QPushButton::clicked, this, &ScanVideoPlayer::togglePlay);
    controls->addWidget(play);
    slider = new QSlider(Qt::Horizontal, this);
    // Slider values are player positions in milliseconds. The range stays empty until the duration
    // is known, so there is nothing to seek to before that.
    slider->setRange(0, 0);
    slider->setCursor(Qt::PointingHandCursor);
    // GStreamer seeks hold the main thread a moment: a drag shows its time and seeks once, on release.
    connect(slider, &QSlider::sliderMoved, this,
            [this](int value) { time->setText(ScanStepDetailModel::timeText(value, player->duration())); });
    connect(slider, &QSlider::sliderReleased, this, &ScanVideoPlayer::seekToSlider);
    // A click beside the handle pages the slider; the player follows it too.
    connect(slider, &QSlider::actionTriggered, this, [this](int action) {
        // A drag arrives as SliderMove and is left out, or every mouse move would seek. Page and
        // step actions, from the keyboard too, seek at once.
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            seekToSlider();
    });
    controls->addWidget(slider, 1);
    time = BrandText::label(ScanStepDetailModel::timeText(0, 0), Brand::mono(10), Brand::subtle, this);
    controls->addWidget(time);
    column->addLayout(controls);

    auto* footer = new QHBoxLayout;
    footer->addWidget(BrandText::label(ScanStepDetailModel::caption(video), Brand::mono(10), Brand::subtle, this));
    footer->addStretch();
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    // Escape acts as a click on this button and so leaves by closeRequested() as well.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QPushButton::clicked, this, &ScanVideoPlayer::closeRequested);
    footer->addWidget(close);
    column->addLayout(footer);

    player = new QMediaPlayer(this);
    player->setVideoOutput(picture);
    connect(player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { showPlaying(state == QMediaPlayer::PlayingState); });
    connect(player, &QMediaPlayer::durationChanged, this, [this](qint64 length) {
        slider->setRange(0, int(length));
        // The empty range held the handle at 0 and the label showed the old length, so both are
        // set again.
        showPosition(player->position());
    });
    connect(player, &QMediaPlayer::positionChanged, this, &ScanVideoPlayer::showPosition);
    connect(player, &QMediaPlayer::errorOccurred, this, &ScanVideoPlayer::disableControls);
    // The player starts out stopped and signals no change for that; this call gives the button its
    // first icon and text.
    showPlaying(false);
    player->setSource(QUrl::fromLocalFile(video.path));
}

ScanVideoPlayer::~ScanVideoPlayer()
{
    // Stopping a running video changes its state, which still calls showPlaying(). Here the child
    // widgets exist; later, in the base destructor, they are being deleted.
    player->stop();
}

bool ScanVideoPlayer::playing() const
{
    return player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 ScanVideoPlayer::duration() const
{
    return player->duration();
}

qint64 ScanVideoPlayer::position() const
{
    return player->position();
}

void ScanVideoPlayer::togglePlay()
{
    if (playing()) {
        player->pause();
        return;
    }
    // A finished video starts over from the beginning.
    if (player->mediaStatus() == QMediaPlayer::EndOfMedia)
        player->setPosition(0);
    player->play();
}

void ScanVideoPlayer::showPlaying(bool playing)
{
    play->setIcon(Symbols::icon(playing ? u"pause.fill"_symbol : u"play.fill"_symbol, 14, Brand::text));
    play->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Abspielen"));
}

void ScanVideoPlayer::showPosition(qint64 position)
{
    // While the user holds the handle, playback must not pull it away. setValue() raises neither
    // sliderMoved nor actionTriggered, so following the player never causes a seek.
    if (!slider->isSliderDown())
        slider->setValue(int(position));
    time->setText(ScanStepDetailModel::timeText(position, player->duration()));
}

void ScanVideoPlayer::seekToSlider()
{
    // sliderPosition(), not value(): when actionTriggered fires, value() still holds the place
    // before the click.
    player->setPosition(slider->sliderPosition());
}

void ScanVideoPlayer::disableControls()
{
    // Nothing turns these on again, so after an error the sheet can only be closed.
    play->setEnabled(false);
    slider->setEnabled(false);
}

void ScanVideoPlayer::present(const FunnelScanResult::Video& video, QWidget* parent)
{
    auto* player = new ScanVideoPlayer(video);
    SheetDialog* sheet = SheetDialog::present(player, parent);
    // The view only asks to be closed; the sheet around it does the closing.
    connect(player, &ScanVideoPlayer::closeRequested, sheet, &QDialog::close);
}
