/*
 * Lays out an optional header label above a card and lets callers fill the card's column, either
 * directly through rows or with addLabelled.
 */
#include "SettingsSection.h"

#include "ui/Brand.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString& header, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Without header text no label is made and no gap is left; title then stays null, which
    // header() has to check.
    if (!header.isEmpty()) {
        title = BrandText::label(header, Brand::font(12, QFont::DemiBold), Brand::subtle, this);
        title->setContentsMargins(4, 0, 0, 0);
        column->addWidget(title);
    }
    auto* card = new BrandCard(this);
    content = new QVBoxLayout(card);
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(8);
    column->addWidget(card);
}

QString SettingsSection::header() const
{
    return title ? title->text() : QString();
}

QLabel* SettingsSection::caption(const QString& text, QWidget* parent)
{
    // Static, so the caption belongs to no section until the caller passes a parent or adds it to
    // a layout.
    return BrandText::wrappedLabel(text, Brand::font(11.5), Brand::secondary, parent);
}

void SettingsSection::addLabelled(const QString& text, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->addWidget(BrandText::label(text, Brand::font(13), Brand::text, this));
    row->addStretch(1);
    row->addWidget(control);
    // The card's column takes over the row here, and with it label and control become children of
    // the card.
    content->addLayout(row);
}
