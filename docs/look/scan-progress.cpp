// Renders docs/look/scan-progress-running.png: the scan progress card at step 3 of at most 12
// with three captured pages, and docs/look/scan-progress-no-chrome.png: the card after the
// script found no browser (exit 3). A stand-in script plays the scan in a temporary home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "funnelscan/FunnelScanRun.h"
#include "funnelscan/views/ScanProgressView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPainter>
#include <cstdio>

namespace {

// A made-up page: a coloured hero with a headline bar and a button, then paler content rows.
QString demoThumb(const QString& folder, const QString& name, const QColor& hero, const QColor& button)
{
    // Everything is placed for 360 by 225 pixels: the hero spans 14 to 134 with the button inside
    // it at 92 to 116, and the three content rows follow at 150, 172 and 194, each 40 pixels
    // shorter than the one before.
    QImage image(360, 225, QImage::Format_RGB32);
    image.fill(QColor(0xfb, 0xf7, 0xf2));
    QPainter painter(&image);
    painter.fillRect(0, 0, 360, 14, QColor(0x2b, 0x21, 0x18));
    painter.fillRect(0, 14, 360, 120, hero);
    painter.fillRect(40, 44, 220, 16, QColor(0x2b, 0x21, 0x18));
    // The alpha of 120 lets the hero shine through, so the second line looks paler than the
    // headline in the same brown.
    painter.fillRect(40, 68, 160, 8, QColor(0x2b, 0x21, 0x18, 120));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(button);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(40, 92, 110, 24), 5, 5);
    for (int row = 0; row < 3; ++row)
        painter.fillRect(40, 150 + row * 22, 280 - row * 40, 8, QColor(0x2b, 0x21, 0x18, 70));
    // Ended before the image is saved, so that the drawing is complete.
    painter.end();
    const QString path = folder + "/" + name + ".jpg";
    image.save(path);
    return path;
}

// With LOOK_EXIT set to 3 the script leaves at once with that code. Otherwise it blocks in `read`
// until its standard input brings a line or closes, and then leaves with 130; this keeps the first
// scan running while the card is pictured.
QString standInScript(const QString& folder)
{
    const QString path = folder + "/node";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\n[ \"$LOOK_EXIT\" = 3 ] && exit 3\nread line\nexit 130\n");
    // Closing writes out the buffered text and gives up the write handle, both needed before the
    // script can be started.
    file.close();
    // A newly created file is not executable, so the right to run it has to be added.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Returns without saying whether `done` came true or the ten seconds ran out.
void waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool render(QWidget& frame, const QDir& out, const QString& name)
{
    // Lets the card take in what the run has just reported, so that adjustSize measures its new
    // content. The frame's width is fixed in main, so only the height follows.
    QApplication::processEvents();
    frame.adjustSize();
    return LookApp::save(frame, out, name, Brand::bg);
}

}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    const QString home = look.home();
    const QString node = standInScript(home);
    FunnelScanRun& run = FunnelScanRun::shared();
    // Replaced before the first start, so that the script is run in place of a real Node. The path
    // is captured by value, because the finder is kept outside main's own variables.
    FunnelScanRun::nodeFinder() = [node] { return std::optional<QString>(node); };

    QWidget frame;
    frame.setFixedWidth(640);
    auto* layout = new QHBoxLayout(&frame);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* card = new ScanProgressView(run);
    layout->addWidget(card);
    frame.show();

    FunnelScanRun::Options options;
    options.url = "https://ofenglueck.example/";
    options.out = home + "/Projects/ofenglueck/funnelhack";
    options.maxSteps = 12;
    // The script prints nothing, so the steps and the message below are passed to handle() by hand
    // while it waits.
    run.start(options);
    const QList<std::tuple<QString, QString, QString, QColor>> steps{
        {"01-landing", "Ofenglück – Brot wie vom Bäcker", "landing", QColor(0xf3, 0xe3, 0xd3)},
        {"02-optin", "Kurs sichern", "optin", QColor(0xe8, 0xd8, 0xf0)},
        {"03-danke", "Danke! Fast geschafft.", "danke", QColor(0xd8, 0xee, 0xe0)}};
    // The id also names the thumbnail, so the first step's picture is 01-landing.jpg in the
    // temporary home.
    for (const auto& [id, title, kind, hero] : steps)
        run.handle({{"event", "step"}, {"id", id}, {"title", title}, {"kind", kind},
                    {"thumb", demoThumb(home, id, hero, QColor(0xe4, 0x57, 0x2e))}});
    run.handle({{"step", 3}, {"msg", "Warte auf die Bestätigungs-E-Mail …"}});
    // The thumbnails are decoded on the pool; give them a moment.
    QDeadlineTimer decoding(1500);
    waitUntil([&] { return decoding.hasExpired(); });
    bool ok = render(frame, out, "scan-progress-running.png");

    run.abort();
    // The first process has to be over before reset() and the second start.
    waitUntil([&] { return !run.running(); });
    run.reset();
    // Only the environment changes; address, folder and step limit are those of the first run. The
    // variable makes the script take its exit 3 branch.
    options.env = {{"LOOK_EXIT", "3"}};
    run.start(options);
    waitUntil([&] { return !run.running(); });
    ok = render(frame, out, "scan-progress-no-chrome.png") && ok;
    if (!ok)
        std::fprintf(stderr, "Konnte die Bilder nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
