/*
 * Fills a fixed-width sheet for one scanned step: header with the address, video buttons, section
 * line and two screenshots in a scroll area. All of it is built once in the constructor, except
 * that the pictures are decoded in the background and each label appears when its picture is
 * ready. Clicks on a picture come in through eventFilter(); the close button only emits a signal,
 * and the owner has to act on it.
 */
#include "ScanStepDetail.h"
#include "ScanVideoOpener.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SecondaryButton.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "funnelscan/ScanStepDetailModel.h"
#include "platform/DesktopOpener.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Both pictures fit side by side: 520 + 14 spacing + 180 = 714, while 780 less two margins of 20
// leaves 740. The remaining 26 is there for the vertical scroll bar.
constexpr int kDesktopWidth = 520;
constexpr int kMobileWidth = 180;
constexpr QSize kSize{780, 640};

// The image scaled to `width`, decoded on the pool; a null image when it does not load.
QImage scaledTo(const QString& path, int width)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    // Smaller pictures keep their size. The 1 added to the height guards the width against
    // rounding: for 1440 x 6000 at 520 the bound is 2167, which gives 2167 * 1440 / 6000 = 520;
    // with 2166 it would be 519.
    if (full.isValid() && full.width() > width)
        reader.setScaledSize(full.scaled(width, full.height() * width / full.width() + 1, Qt::KeepAspectRatio));
    return reader.read();
}
}

ScanStepDetail::ScanStepDetail(const FunnelScanResult::Step& step, const QString& scanFolder, QWidget* parent)
    : QWidget(parent)
    , step(step)
    , scanFolder(scanFolder)
{
    setWindowTitle(step.kindLabel);
    // Lower where the window it covers is lower: the screenshots scroll.
    setFixedWidth(kSize.width());
    resize(kSize);
    // A child widget does not paint a background by itself; without this and the palette the
    // window it covers would show through.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Brand::bg);
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(BrandText::label(step.kindLabel, Brand::font(17, QFont::Bold), Brand::text, this));
    auto* url = BrandText::label({}, Brand::mono(10.5), Brand::subtle, this);
    // Cut in the middle so that the host and the end of the path both stay readable; the tooltip
    // has the full address.
    url->setText(QFontMetrics(url->font()).elidedText(step.url, Qt::ElideMiddle, 600));
    url->setToolTip(Text::verbatim(step.url));
    titles->addWidget(url);
    header->addLayout(titles);
    header->addStretch();
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QPushButton::clicked, this, &ScanStepDetail::closeRequested);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    column->addWidget(videoRow());
    auto* sections = BrandText::label(ScanStepDetailModel::sectionsLine(step), Brand::font(11.5), Brand::muted, this);
    sections->setWordWrap(true);
    column->addWidget(sections);

    auto* shots = new QWidget;
    auto* shotRow = new QHBoxLayout(shots);
    shotRow->setContentsMargins(0, 0, 0, 0);
    shotRow->setSpacing(14);
    shotRow->addWidget(screenshot(step.desktop, kDesktopWidth), 0, Qt::AlignTop);
    shotRow->addWidget(screenshot(step.mobile, kMobileWidth), 0, Qt::AlignTop);
    shotRow->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(shots);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Always on, because the pictures arrive later: a bar that appeared only then would narrow the
    // row.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(scroll, 1);

    column->addWidget(BrandText::label(QStringLiteral("Nur zur Analyse: Texte und Bilder gehören dem Seitenbetreiber."),
                                       Brand::font(10.5), Brand::subtle, this));
}

QSize ScanStepDetail::sizeHint() const
{
    return kSize;
}

QWidget* ScanStepDetail::videoRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const ScanStepDetailModel::VideoButton& video : ScanStepDetailModel::videoButtons(step)) {
        QPushButton* play = SecondaryButton::make(video.label, video.icon, SecondaryButton::Size::regular, row);
        play->setToolTip(Text::verbatim(video.toolTip));
        play->setProperty("caption", ScanStepDetailModel::caption(video.video));
        // A copy for the click handlers, which run after this loop variable is gone.
        const FunnelScanResult::Video file = video.video;
        if (video.inApp)
            connect(play, &QPushButton::clicked, this, [this, file] { openPlayer(file); });
        else
            connect(play, &QPushButton::clicked, [file] { ScanStepDetailModel::openInBrowser(file); });
        layout->addWidget(play);
    }
    QPushButton* folder = SecondaryButton::make(QStringLiteral("Ordner"), u"folder"_symbol, SecondaryButton::Size::regular, row);
    connect(folder, &QPushButton::clicked, [dir = step.dir] { DesktopOpener::reveal(dir); });
    layout->addWidget(folder);
    layout->addStretch();
    return row;
}

void ScanStepDetail::openPlayer(const FunnelScanResult::Video& video)
{
    // Without its player the video still opens, in the browser.
    if (!ScanVideoOpener::open(video, this))
        ScanStepDetailModel::openInBrowser(video);
}

// Returns a hidden label at once. It becomes visible only when a picture was decoded, so a missing
// path or an unreadable file takes no room in the row.
QLabel* ScanStepDetail::screenshot(const std::optional<QString>& path, int width)
{
    auto* label = new QLabel;
    label->hide();
    if (!path)
        return label;
    label->setProperty("path", *path);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    // The worker function gets copies and returns a QImage, because widgets and QPixmap belong to
    // the GUI thread; the second function touches the label and has to run there.
    WaitPool::run(
        label, [file = *path, width] { return scaledTo(file, width); },
        [label](const QImage& image) {
            if (image.isNull())
                return;
            label->setPixmap(QPixmap::fromImage(image));
            label->show();
        });
    return label;
}

// Gets the events of the labels that have a path. The model checks the path against the scan
// folder before it is opened; a refused path does nothing, and the release is consumed either way.
bool ScanStepDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString path = watched->property("path").toString();
        if (ScanStepDetailModel::opensScreenshot(path, scanFolder))
            DesktopOpener::open(QUrl::fromLocalFile(path));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
