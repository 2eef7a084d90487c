/*
 * Creates labels, input fields and busy bars that already carry their font and colours. Each new
 * widget belongs to the given parent; with none, the caller must place or delete it. Label colours
 * go through the palette, while the input field uses a style sheet of its own.
 */
#include "BrandText.h"
#include "ui/views/OneLineLabel.h"
#include "ui/Brand.h"
#include "ui/views/WrappedLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace {
// A template, so that the caller gets back the concrete label type without a cast.
template <typename Label>
Label* dressed(Label* label, const QString& text, const QFont& font, const QColor& color)
{
    // QLabel's default format guesses from the text: "<b>x</b>" would show a bold x, whereas here
    // the tags stay visible.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    BrandText::setColor(label, color);
    return label;
}
}

QLabel* BrandText::label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    return dressed(new QLabel(parent), text, font, color);
}

WrappedLabel* BrandText::wrappedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    return dressed(new WrappedLabel(parent), text, font, color);
}

OneLineLabel* BrandText::oneLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new OneLineLabel(text, parent);
    label->setFont(font);
    setColor(label, color);
    return label;
}

void BrandText::setColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Labels, inputs and buttons read different roles for their text. The colour is written for
    // all groups, so a disabled widget keeps it too.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

QColor BrandText::secondary()
{
    return Brand::secondary;
}

QLineEdit* BrandText::field(const QString& placeholder, const QFont& font, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setFont(font);
    // A widget's own sheet wins over the one inherited from its window, so the field shows the
    // card colour, not the surface colour.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                                       "padding: 4px 6px; }")
                            .arg(Brand::card.name(), Brand::text.name(), Brand::border.name()));
    return edit;
}

QProgressBar* BrandText::busyIndicator(QWidget* parent)
{
    auto* busy = new QProgressBar(parent);
    // An empty range makes QProgressBar show a running animation instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(36, 6);
    return busy;
}
