/*
 * Spreads the brand's colours and font at two levels. applyApplication() sets widget style,
 * palette and font for the whole program, but no style sheet; applyRoot() gives one window font,
 * palette and sheet, which its child widgets inherit. Inputs, menus and scroll bars thus get their
 * sheet rules only below a root that was styled.
 */
#include "BrandStyle.h"
#include "ui/Brand.h"
#include "ui/views/BrandProxyStyle.h"

#include <QApplication>
#include <QWidget>

namespace {
// Gives "#rrggbb" without alpha, so a translucent colour would come out opaque in the sheet.
QString hex(const QColor& color)
{
    return color.name(QColor::HexRgb);
}
}

QPalette BrandStyle::palette()
{
    QPalette p;
    p.setColor(QPalette::Window, Brand::bg);
    p.setColor(QPalette::WindowText, Brand::text);
    p.setColor(QPalette::Base, Brand::surface);
    p.setColor(QPalette::AlternateBase, Brand::panel);
    p.setColor(QPalette::Text, Brand::text);
    p.setColor(QPalette::PlaceholderText, Brand::subtle);
    p.setColor(QPalette::Button, Brand::card);
    p.setColor(QPalette::ButtonText, Brand::text);
    p.setColor(QPalette::BrightText, Brand::lime);
    p.setColor(QPalette::Highlight, Brand::lime);
    p.setColor(QPalette::HighlightedText, Brand::onLime);
    p.setColor(QPalette::Link, Brand::lime);
    p.setColor(QPalette::LinkVisited, Brand::lime);
    p.setColor(QPalette::ToolTipBase, Brand::panel);
    p.setColor(QPalette::ToolTipText, Brand::text);
    p.setColor(QPalette::Light, Brand::border);
    p.setColor(QPalette::Mid, Brand::border);
    p.setColor(QPalette::Dark, Brand::bg);
    p.setColor(QPalette::Shadow, Qt::black);
    // Must come after the calls above: setColor() without a group writes all groups, Disabled
    // included, and would overwrite these.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Brand::subtle);
    return p;
}

QString BrandStyle::styleSheet()
{
    // The placeholders follow the order of the arguments: %1 text, %2 panel, %3 border, %4 text on
    // lime, %5 lime, %6 subtle, %7 surface. A new colour goes at the end, or the numbers in the
    // rules shift. Zero-sized add-line and sub-line remove the arrow buttons of scroll bars.
    return QStringLiteral(
               "QToolTip { color: %1; background: %2; border: 1px solid %3; padding: 4px; }"
               "QMenu { color: %1; background: %2; border: 1px solid %3; padding: 4px; }"
               "QMenu::item { padding: 4px 16px; border-radius: 4px; }"
               "QMenu::item:selected { color: %4; background: %5; }"
               "QMenu::item:disabled { color: %6; }"
               "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }"
               "QLineEdit, QTextEdit, QPlainTextEdit { color: %1; background: %7; border: 1px solid %3;"
               " border-radius: 6px; padding: 4px 6px; selection-color: %4; selection-background-color: %5; }"
               "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: %5; }"
               "QScrollBar:vertical { background: transparent; width: 8px; }"
               "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }")
        .arg(hex(Brand::text), hex(Brand::panel), hex(Brand::border), hex(Brand::onLime), hex(Brand::lime),
             hex(Brand::subtle), hex(Brand::surface));
}

void BrandStyle::applyRoot(QWidget* root)
{
    root->setFont(Brand::font(13));
    root->setPalette(palette());
    root->setStyleSheet(styleSheet());
}

void BrandStyle::applyApplication()
{
    // QApplication takes ownership of the style. It is set first, so that the palette and font
    // after it have the last word over the style's defaults.
    QApplication::setStyle(new BrandProxyStyle);
    QApplication::setPalette(palette());
    QApplication::setFont(Brand::font(13));
}
