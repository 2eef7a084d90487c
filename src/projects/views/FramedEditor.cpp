/*
 * Builds a borderless plain text editor with a dictation button floating over its lower right
 * corner, and paints the rounded frame around both itself. The constructor's one-pixel margin and
 * the outline in paintEvent belong together: the margin leaves free the strip in which the line is
 * drawn.
 */
#include "FramedEditor.h"
#include "ui/Brand.h"
#include "ui/views/MicButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>

const QString FramedEditor::kDictationHelp =
    QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");

FramedEditor::FramedEditor(int height, qreal fontSize, QWidget* parent)
    : QWidget(parent), edit(new QPlainTextEdit)
{
    setFixedHeight(height);
    edit->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus on instead of typing a tab character, so the keyboard can leave the
    // field.
    edit->setTabChangesFocus(true);
    edit->setFont(Brand::font(fontSize));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->addWidget(edit, 0, 0);
    auto* corner = new QHBoxLayout;
    corner->setContentsMargins(0, 0, 6, 6);
    corner->addWidget(new MicButton(edit, kDictationHelp));
    // Shares cell 0,0 with the editor and is added after it, so the button lies on top of the text
    // area instead of taking space from it.
    grid->addLayout(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
}

void FramedEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = Brand::secondary;
    // Scales the colour's own opacity instead of replacing it: an alpha of 0.5 would become 0.15.
    outline.setAlphaF(0.3f * outline.alphaF());
    painter.setPen(QPen(outline, 1));
    // A one-pixel pen is centred on its path, so moving the path in by half a pixel fills exactly
    // the outermost pixel and keeps the line sharp and unclipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
