/*
 * Wraps a plain text edit of fixed height and lays a microphone button over its corner. Changes to
 * the edit leave as `textChanged` with the full text, those made through `setText` included.
 */
#include "PromptEditor.h"

#include "ui/Brand.h"
#include "ui/views/MicButton.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

PromptEditor::PromptEditor(int height, QWidget* parent)
    : QWidget(parent)
    , edit(new QPlainTextEdit(this))
    , mic(new MicButton(edit, QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(edit);
    edit->setFont(Brand::font(13));
    setFixedHeight(height);
    // The button overlaps the edit and lies outside the layout, so it has to be on top to be seen
    // and clicked.
    mic->raise();
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { emit textChanged(text()); });
}

QString PromptEditor::text() const
{
    return edit->toPlainText();
}

void PromptEditor::setText(const QString& text)
{
    edit->setPlainText(text);
}

void PromptEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = mic->sizeHint();
    // Six pixels stay free to the right and below: in a field 500 wide, a button 24 wide starts at
    // 470. This must be redone on each resize, as no layout moves the button.
    mic->setGeometry(width() - size.width() - 6, height() - size.height() - 6, size.width(), size.height());
}
