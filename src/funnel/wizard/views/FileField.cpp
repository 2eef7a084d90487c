/*
 * Shows one chosen file in a drawn box with a pick button and a clear button, and reports what the
 * user changes. `stored` is the single source: setPath() writes it, and showStored() carries it
 * into the box and the clear button's visibility. The file panel, an accepted drop and the clear
 * button all meet in userSet(), which goes through setPath() and then emits pathChanged.
 */
#include "FileField.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "funnel/wizard/FileFieldModel.h"
#include "ui/FolderCheck.h"
#include "ui/views/DropFilter.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr qreal kPadX = 10;
constexpr qreal kPadY = 7;
constexpr qreal kRadius = 8;

// The one-line box: its text cut at the start when too long, the outline dashed while empty.
class DropBox : public QWidget {
public:
    explicit DropBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("fileBox"));
        setFont(Brand::mono(11.5));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void showText(const QString& shownText, bool set)
    {
        text = shownText;
        isSet = set;
        update();
    }
    void setTargeted(bool value)
    {
        targeted = value;
        update();
    }
    bool isTargeted() const { return targeted; }
    QString shownText() const { return text; }

    // The text counts for at most 320, so a long path asks for 340 with both paddings.
    // paintEvent() then shortens it to the width the layout really gives.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(std::min<qreal>(metrics.horizontalAdvance(text), 320) + 2 * kPadX)),
                     int(std::ceil(metrics.height() + 2 * kPadY)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The outline is 1 wide and centred on the path, so the half-unit inset keeps it inside:
        // at width 100 the path runs from 0.5 to 99.5.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.fillPath(shape, Brand::card);
        QPen outline(targeted ? Brand::lime : Brand::border, 1);
        if (!isSet)
            outline.setDashPattern({4, 3});
        painter.setPen(outline);
        painter.drawPath(shape);
        const QRectF inside = QRectF(rect()).adjusted(kPadX, kPadY, -kPadX, -kPadY);
        painter.setPen(isSet ? Brand::text : Brand::subtle);
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(text, Qt::ElideLeft, inside.width()));
    }

private:
    QString text;
    bool isSet = false;
    bool targeted = false;
};

// The header holds the box as a plain QWidget because DropBox is local to this file. The unchecked
// cast holds as long as the constructor puts a DropBox into dropBox.
DropBox* asBox(QWidget* widget)
{
    return static_cast<DropBox*>(widget);
}
}

FileField::FileField(const QString& title, const QStringList& types, QWidget* parent)
    : QWidget(parent), types(types), dropBox(new DropBox(this)), choose(new QPushButton(title, this)),
      clear(new QToolButton(this))
{
    // `usable` looks for URLs and nothing more; whether the file is local and of a given type is
    // decided in drop().
    new DropFilter(dropBox, {.usable = [](const QMimeData& data) { return data.hasUrls(); },
                             .mark = [this](bool targeted) { asBox(dropBox)->setTargeted(targeted); },
                             .take = [this](const QList<QUrl>& urls) { return drop(urls); }});
    clear->setObjectName(QStringLiteral("clearFile"));
    clear->setIcon(Symbols::icon(u"xmark.circle.fill"_symbol, 16, Brand::subtle));
    clear->setAutoRaise(true);
    clear->setToolTip(QStringLiteral("Datei entfernen"));
    connect(choose, &QPushButton::clicked, this, [this] {
        // this->types is the member; the bare name would mean the constructor's parameter, which
        // the lambda does not capture.
        if (const auto file = FolderCheck::pickFile(this->types))
            userSet(*file);
    });
    connect(clear, &QToolButton::clicked, this, [this] { userSet(QString()); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(dropBox, 1);
    row->addWidget(choose);
    row->addWidget(clear);
    showStored();
}

void FileField::setPath(const QString& path)
{
    stored = path;
    showStored();
}

QString FileField::boxText() const
{
    return asBox(dropBox)->shownText();
}

bool FileField::isTargeted() const
{
    return asBox(dropBox)->isTargeted();
}

void FileField::showStored()
{
    asBox(dropBox)->showText(FileFieldModel::boxText(stored), !stored.isEmpty());
    clear->setVisible(!stored.isEmpty());
}

void FileField::userSet(const QString& path)
{
    // Stored and shown before the signal, so a listener that asks path() already gets the new
    // value.
    setPath(path);
    emit pathChanged(stored);
}

// Only the first URL counts. An empty list or a web link gives false; a local file gives true,
// even when its type leaves the field unchanged.
bool FileField::drop(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    // Another type is ignored without a word.
    const QString file = urls.first().toLocalFile();
    if (FileFieldModel::accepts(file, types))
        userSet(file);
    return true;
}
