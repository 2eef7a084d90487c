/*
 * Shows either the warning or one label for each line of the text, depending on whether
 * TextsBoxModel::read() returns a text. The constructor, each show event and outside callers run
 * refresh(), which reads the file each time but rebuilds the labels only when the result differs
 * from `shownText`. A clicked link reaches the desktop only if TextsBoxModel::opens() accepts its
 * address.
 */
#include "TextsBox.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "platform/DesktopOpener.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr qreal kTitleSize = 16;
constexpr qreal kHeadingSize = 13.5;
constexpr qreal kBodySize = 12.5;
constexpr int kHeadingSpace = 6;
}

// `rows` is constructed on `box`, so `box` has to stay declared before it in the class.
TextsBox::TextsBox(const QString& path, QWidget* parent)
    : QWidget(parent), path(path), missing(new QWidget(this)), box(new QGroupBox(TextsBoxModel::kTitle, this)),
      rows(new QVBoxLayout(box))
{
    setObjectName(QStringLiteral("texts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* warning = new QHBoxLayout(missing);
    warning->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setPixmap(Symbols::icon(u"exclamationmark.triangle"_symbol, 14, Brand::amber).pixmap(14, 14));
    warning->addWidget(icon);
    auto* text = BrandText::label(TextsBoxModel::kMissing, Brand::font(12.5), Brand::amber);
    text->setObjectName(QStringLiteral("missing"));
    text->setWordWrap(true);
    warning->addWidget(text, 1);
    column->addWidget(missing);
    rows->setSpacing(5);
    rows->setContentsMargins(4, 4, 4, 4);
    column->addWidget(box);
    refresh();
}

void TextsBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void TextsBox::refresh()
{
    const std::optional<QString> text = TextsBoxModel::read(path);
    // `filled` tells the first run from a missing file, since `shownText` is empty in both cases.
    // Without it a file missing from the start would return here before the warning and the box
    // get their visibility. An unchanged text keeps its labels, and with them the user's
    // selection.
    if (filled && text == shownText)
        return;
    filled = true;
    shownText = text;
    missing->setVisible(!text);
    box->setVisible(text.has_value());
    // takeAt() hands over the layout item but not its widget, so both are deleted; otherwise the
    // old labels would stay as children of the box.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!text)
        return;
    for (const TextsBoxModel::Line& line : TextsBoxModel::lines(*text))
        rows->addWidget(row(line));
}

QLabel* TextsBox::row(const TextsBoxModel::Line& line)
{
    using Kind = TextsBoxModel::Line::Kind;
    QLabel* label = nullptr;
    if (line.kind == Kind::body) {
        label = new QLabel(line.text);
        // Set explicitly, because by default a label guesses from its text whether it is HTML.
        label->setTextFormat(Qt::RichText);
        label->setFont(Brand::font(kBodySize));
        label->setObjectName(QStringLiteral("body"));
        // With this on, the label would open links itself and not emit linkActivated, bypassing
        // the check below.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        connect(label, &QLabel::linkActivated, label, [](const QString& address) {
            if (TextsBoxModel::opens(address))
                DesktopOpener::open(QUrl(address));
        });
    } else {
        // Whatever is neither body nor title is drawn as a heading.
        const bool title = line.kind == Kind::title;
        label = BrandText::label(line.text, Brand::font(title ? kTitleSize : kHeadingSize, QFont::Bold), Brand::text);
        label->setObjectName(title ? QStringLiteral("title") : QStringLiteral("heading"));
        label->setContentsMargins(0, kHeadingSpace, 0, 0);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    label->setWordWrap(true);
    return label;
}
