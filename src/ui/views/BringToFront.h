#pragma once

class QWidget;

// Restores, raises and activates the window, and again on the next event-loop turn.
void bringToFront(QWidget* window);
