/*
 * Stacks a title, an optional hint and one exchangeable content widget in a single column. The
 * hint exists only if its text was not empty at construction, and content can be given then or
 * later through setContent.
 */
#include "FBSection.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QFont titleFont()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    return font;
}
}

FBSection::FBSection(const QString& titleText, const QString& hintText, QWidget* content, QWidget* parent)
    : QWidget(parent), column(new QVBoxLayout(this)),
      title(BrandText::label(titleText.toUpper(), titleFont(), Brand::subtle, this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(title);
    if (!hintText.isEmpty()) {
        hint = BrandText::label(hintText, Brand::font(11.5), Brand::muted, this);
        hint->setWordWrap(true);
        column->addWidget(hint);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (content)
        setContent(content);
}

void FBSection::setContent(QWidget* content)
{
    if (body) {
        column->removeWidget(body);
        // Deletion waits for the event loop, so the old content may itself be the sender of the
        // signal that replaces it.
        body->deleteLater();
    }
    body = content;
    column->addWidget(body);
}

void FBSection::setTitle(const QString& text)
{
    // Upper-casing can lengthen the text: "Maße" becomes "MASSE", and titleText returns that form.
    title->setText(text.toUpper());
}

QString FBSection::titleText() const
{
    return title->text();
}
