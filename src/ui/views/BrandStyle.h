#pragma once
#include <QPalette>
#include <QString>

class QWidget;

// The shared look of every screen. How a screen applies it:
//   - its top-level widget calls BrandStyle::applyRoot(this) once (13 px "Inter Tight",
//     dark palette, lime accent, Brand::text foreground); it still paints its own background;
//   - groups of content sit in a BrandCard (setHighlight(true) for the selected one);
//   - the main action of a view is a BrandPrimaryButton (setCompact(true) in dense rows);
//   - the product name is a BrandWordmark, never plain text.
// Colours and fonts come from Brand (src/app/Brand.h); never hard-code them in a screen.
namespace BrandStyle {
QPalette palette();
// The style sheet built from the palette (tooltips, menus, inputs, scroll bars).
QString styleSheet();
// Root style of one window, panel or popup.
void applyRoot(QWidget* root);
// The brand's widget style (BrandProxyStyle) and palette for the whole app, so menus,
// dialogs and secondary buttons match.
void applyApplication();
}
