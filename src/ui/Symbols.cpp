/*
 * Turns a symbol name into a tinted picture or icon. A fixed table maps the name to an SVG under
 * icons/, the SVG is rendered in black at the wanted pixel size, and the colour is then laid over
 * its shape. image() keeps finished pictures behind a mutex; icon() builds on it, puts two scales
 * of one symbol into an icon and keeps those icons in a second store. An unknown name or an
 * unreadable SVG ends in a null image, or in an icon without pixmaps, rather than in an error.
 */
#include "Symbols.h"
#include "ui/Brand.h"
#include "platform/Resources.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

namespace {
// Maps the symbol names used in the code to the file names of the icon set, without folder or
// extension. Several names may share a file: "gearshape" and "gearshape.2" both give "settings". A
// symbol has to be listed here to be drawn at all, even when both names are the same, as with
// "eye".
const QHash<QString, QString>& table()
{
    // Built once on first use, which C++ guards against concurrent callers, and only read
    // afterwards, so lookups need no lock.
    static const QHash<QString, QString> names{
        {QStringLiteral("mic"), QStringLiteral("microphone")},
        {QStringLiteral("mic.slash"), QStringLiteral("microphone-off")},
        {QStringLiteral("mic.fill"), QStringLiteral("microphone-filled")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("checkmark.seal"), QStringLiteral("rosette-discount-check")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("alert-triangle")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("alert-triangle-filled")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("alert-circle")},
        {QStringLiteral("xmark.octagon"), QStringLiteral("alert-octagon")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("circle-x-filled")},
        {QStringLiteral("info.circle"), QStringLiteral("info-circle")},
        {QStringLiteral("play.rectangle"), QStringLiteral("player-play")},
        {QStringLiteral("play.fill"), QStringLiteral("player-play")},
        {QStringLiteral("pause.fill"), QStringLiteral("player-pause")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("refresh")},
        {QStringLiteral("stop.fill"), QStringLiteral("player-stop-filled")},
        {QStringLiteral("iphone"), QStringLiteral("device-mobile")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("dots-circle-horizontal")},
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("gearshape.2"), QStringLiteral("settings")},
        {QStringLiteral("eye"), QStringLiteral("eye")},
        {QStringLiteral("xmark"), QStringLiteral("x")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron-right")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron-left")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("rosette-discount-check")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("external-link")},
        {QStringLiteral("text.bubble"), QStringLiteral("message-dots")},
        {QStringLiteral("hand.raised.fill"), QStringLiteral("hand-stop")},
        {QStringLiteral("hand.raised"), QStringLiteral("hand-stop")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("columns-3")},
        {QStringLiteral("waveform"), QStringLiteral("wave-sine")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("circle-check")},
        {QStringLiteral("xmark.circle"), QStringLiteral("circle-x")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("history")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("sparkles"), QStringLiteral("sparkles")},
        {QStringLiteral("newspaper"), QStringLiteral("news")},
        {QStringLiteral("book"), QStringLiteral("book")},
        {QStringLiteral("arrow.down.app"), QStringLiteral("download")},
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("circle-arrow-down")},
        {QStringLiteral("lightbulb"), QStringLiteral("bulb")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("circle-check-filled")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("download")},
        {QStringLiteral("globe"), QStringLiteral("world")},
        {QStringLiteral("safari"), QStringLiteral("world")},

        {QStringLiteral("wand.and.stars"), QStringLiteral("wand")},
        {QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("user-check")},

        {QStringLiteral("sparkle"), QStringLiteral("sparkles")},
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("rectangle.grid.1x2"), QStringLiteral("layout-rows")},
        {QStringLiteral("pin"), QStringLiteral("pin")},
        {QStringLiteral("pin.fill"), QStringLiteral("pin-filled")},
        {QStringLiteral("chevron.up"), QStringLiteral("chevron-up")},

        {QStringLiteral("questionmark.bubble"), QStringLiteral("message-question")},
        {QStringLiteral("paintpalette"), QStringLiteral("palette")},
        {QStringLiteral("hand.point.right.fill"), QStringLiteral("hand-finger-right")},
        {QStringLiteral("hourglass"), QStringLiteral("hourglass")},
        {QStringLiteral("iphone.and.arrow.forward"), QStringLiteral("device-mobile-share")},

        {QStringLiteral("puzzlepiece.extension"), QStringLiteral("puzzle")},
        {QStringLiteral("dot.radiowaves.left.and.right"), QStringLiteral("broadcast")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("circle-arrow-down")},
        {QStringLiteral("bag"), QStringLiteral("shopping-bag")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("stack-3")},
        {QStringLiteral("laptopcomputer.and.arrow.down"), QStringLiteral("device-laptop")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("arrow-bar-to-down")},
        {QStringLiteral("message"), QStringLiteral("message")},
        {QStringLiteral("tray"), QStringLiteral("inbox")},
        {QStringLiteral("flag"), QStringLiteral("flag")},
        {QStringLiteral("pencil"), QStringLiteral("pencil")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("git-branch")},
        {QStringLiteral("arrow.uturn.left"), QStringLiteral("arrow-back-up")},
        {QStringLiteral("wand.and.rays"), QStringLiteral("wand")},
        {QStringLiteral("minus.circle"), QStringLiteral("circle-minus")},
        {QStringLiteral("circle"), QStringLiteral("circle")},
        {QStringLiteral("hand.point.up.left"), QStringLiteral("hand-click")},
        {QStringLiteral("rectangle.dashed"), QStringLiteral("square-dashed")},
        {QStringLiteral("text.badge.star"), QStringLiteral("star")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("photo")},
        {QStringLiteral("doc"), QStringLiteral("file")},
        {QStringLiteral("macwindow"), QStringLiteral("app-window")},
        {QStringLiteral("text.insert"), QStringLiteral("text-plus")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("list-details")},
        {QStringLiteral("shield.lefthalf.filled"), QStringLiteral("shield-half-filled")},
        {QStringLiteral("forward.circle"), QStringLiteral("circle-chevrons-right")},
        {QStringLiteral("forward.circle.fill"), QStringLiteral("circle-chevrons-right-filled")},
        {QStringLiteral("ellipsis"), QStringLiteral("dots")},
        {QStringLiteral("stop.circle.fill"), QStringLiteral("player-stop-filled")},
        {QStringLiteral("book.closed"), QStringLiteral("book-2")},
        {QStringLiteral("plus.square"), QStringLiteral("square-plus")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("layout-grid")},
        {QStringLiteral("scope"), QStringLiteral("target")},
        {QStringLiteral("arrow.down.doc"), QStringLiteral("file-download")},
        {QStringLiteral("gift"), QStringLiteral("gift")},
        {QStringLiteral("video"), QStringLiteral("video")},
        {QStringLiteral("cart"), QStringLiteral("shopping-cart")},
        {QStringLiteral("person.crop.rectangle.badge.plus"), QStringLiteral("user-plus")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("alert-circle-filled")},
        {QStringLiteral("circle.dotted"), QStringLiteral("circle-dotted")},
        {QStringLiteral("house"), QStringLiteral("home")},
        {QStringLiteral("tray.full"), QStringLiteral("inbox")},
        {QStringLiteral("bolt"), QStringLiteral("bolt")},
        {QStringLiteral("chart.bar"), QStringLiteral("chart-bar")},
        {QStringLiteral("archivebox"), QStringLiteral("archive")},
        {QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), QStringLiteral("route")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("folder-cog")},
        {QStringLiteral("hammer"), QStringLiteral("hammer")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("arrows-left-right")},
        {QStringLiteral("doc.text"), QStringLiteral("file-text")},
        {QStringLiteral("doc.richtext"), QStringLiteral("file-description")},
        {QStringLiteral("wrench.and.screwdriver"), QStringLiteral("tools")},
        {QStringLiteral("circle.dashed"), QStringLiteral("circle-dashed")},
        {QStringLiteral("list.bullet.clipboard"), QStringLiteral("clipboard-list")},
        {QStringLiteral("testtube.2"), QStringLiteral("test-pipe-2")},
        {QStringLiteral("terminal"), QStringLiteral("terminal-2")},
        {QStringLiteral("bell"), QStringLiteral("bell")},
        {QStringLiteral("timer"), QStringLiteral("stopwatch")},
    };
    return names;
}

// Renders SVG text into a square of `pixels` by `pixels`. The bytes are taken by value because
// they are edited before reading. The result is null when the reader can't make sense of them, and
// the caller checks for that.
QImage rendered(QByteArray svg, int pixels, qreal stroke)
{
    // The set paints in "currentColor", which the SVG reader does not know; the colour is
    // applied afterwards anyway.
    svg.replace("currentColor", "#000000");
    // Only the exact text stroke-width="2" is replaced, so shapes without that attribute keep
    // their look. A stroke of 1.5 is written as "1.5" in any locale, as QByteArray::number does
    // not follow the user's settings.
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(stroke) + "\"");
    // The buffer points at `svg` instead of copying it, so both replacements have to be finished
    // before reading starts.
    QBuffer buffer(&svg);
    QImageReader reader(&buffer, "svg");
    // Set before read() so that the drawing is rendered at its final size rather than scaled up as
    // a picture afterwards, which would blur it.
    reader.setScaledSize(QSize(pixels, pixels));
    return reader.read();
}

// Draws one symbol without any store. `size` is in logical units and `scale` gives the device
// pixels per unit. Returns a null image when the name is unknown, the file does not open or the
// SVG does not render.
QImage drawSymbol(const QString& name, qreal size, const QColor& color, qreal scale, qreal stroke)
{
    const auto path = Symbols::file(name);
    // Without a path the file object gets an empty name, but the test below looks at `path` first,
    // so it is never opened then.
    QFile source(path.value_or(QString()));
    if (!path || !source.open(QIODevice::ReadOnly))
        return {};
    // Rounded up so that a fractional size does not lose its last pixel: 16 at scale 2 gives 32
    // pixels, 13 at scale 1.5 gives 19.5 and so 20.
    QImage shape = rendered(source.readAll(), qCeil(size * scale), stroke);
    if (shape.isNull())
        return {};
    // With the ratio set, 32 pixels at scale 2 cover 16 logical units; without it the shape would
    // be drawn twice as large as the picture meant for it.
    shape.setDevicePixelRatio(scale);
    QImage image = Brand::blankImage(size, size, scale);
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), shape);
    // SourceIn keeps the fill only where the shape has already been painted, weighted by the
    // shape's alpha, so soft edges stay soft and a translucent colour gives a translucent symbol.
    // It has to be set after the shape is drawn, because the shape itself needs normal blending.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, size, size), color);
    return image;
}
}

// Looks the name up in the table and asks Resources for the file, so "mic" leads to
// icons/microphone.svg. The set's own name "microphone" is not a key and gives nothing.
std::optional<QString> Symbols::file(const QString& name)
{
    const auto found = table().constFind(name);
    if (found == table().constEnd())
        return std::nullopt;
    return Resources::path(QStringLiteral("icons/") + *found + QStringLiteral(".svg"));
}

// Returns the kept picture for this exact look or draws and keeps it. The mutex guards only the
// store, not the drawing.
QImage Symbols::image(const QString& name, qreal size, const QColor& color, qreal scale, qreal stroke)
{
    // Rows draw their symbols on every paint; reading and rendering the SVG each time costs
    // about a millisecond, so drawn variants are kept. Fading colours make new variants
    // without end, so the store starts over once it is large.
    constexpr qsizetype kMaxDrawn = 512;
    static QMutex lock;
    static QHash<QString, QImage> drawn;
    // Everything that changes the pixels must be part of the key, otherwise one look would be
    // returned for another. The separators keep neighbouring numbers apart. Names that share a
    // file are still kept separately, as the key holds the requested name.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(name).arg(size).arg(color.rgba()).arg(scale).arg(stroke);
    {
        // The lock ends with this block, so a slow SVG does not hold up other callers. It also has
        // to be released before the second lock below, since a QMutex can't be locked twice by the
        // same thread.
        const QMutexLocker locked(&lock);
        const auto found = drawn.constFind(key);
        if (found != drawn.constEnd())
            return *found;
    }
    // Two threads that miss the same key may both draw it; the later insert then replaces an equal
    // picture.
    const QImage image = drawSymbol(name, size, color, scale, stroke);
    const QMutexLocker locked(&lock);
    // Clearing does not affect pictures already handed out, because QImage copies share their data
    // and keep it alive.
    if (drawn.size() >= kMaxDrawn)
        drawn.clear();
    // A null image is kept as well, so a name that could not be drawn is not tried again until the
    // store starts over.
    drawn.insert(key, image);
    return image;
}

// Builds an icon from image() in its default stroke. Icons without any pixmap are kept too.
QIcon Symbols::icon(const QString& name, qreal size, const QColor& color)
{
    // Long lists ask for the same icon once per row; the icons share their pixmaps. Icons
    // belong to the GUI thread, so the store needs no lock.
    constexpr qsizetype kMaxMade = 512;
    static QHash<QString, QIcon> made;
    // Scale is left out because one icon holds both scales, and stroke because it is not a choice
    // here.
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(size).arg(color.rgba());
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QIcon icon;
    // A size of 16 gives pixmaps of 16 and 32 pixels, both 16 logical units wide, so the icon has
    // a sharp one for normal and for double density screens.
    for (const qreal scale : {1.0, 2.0}) {
        const QImage drawn = image(name, size, color, scale);
        // Skipping null images leaves the icon itself null when the symbol can't be drawn, which a
        // caller can test with isNull().
        if (!drawn.isNull())
            icon.addPixmap(QPixmap::fromImage(drawn));
    }
    // This store is cleared apart from the one in image(), so an icon made again may still find
    // its pictures there.
    if (made.size() >= kMaxMade)
        made.clear();
    made.insert(key, icon);
    return icon;
}
