#pragma once

class QWidget;

// Whether a widget's focus came from the keyboard, so focus marks show for Tab users and
// stay off after a click. Tracking is per widget and lives as long as the widget.
namespace KeyboardFocus {
// Starts noting how `widget` gains focus; calling it again changes nothing.
void track(QWidget* widget);
// True while `widget` has focus that Tab or Shift+Tab gave it (also after its window was left
// and entered again); false for a tracked widget focused by a click or by code.
bool shown(const QWidget* widget);
}
