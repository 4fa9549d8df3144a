#pragma once
// Windows open at their designed place wherever they fit on the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// Where a window whose frame would cover `designed` goes: there when it lies
// inside `available`, else moved left and up just enough, never past the
// available area's top-left corner.
QPoint PlaceInside(const QRect& designed, const QRect& available);

// The size to ask for so that a window still shows `content` whole once its
// size has gone to the screen's pixels at `scale` (rounded) and a window
// manager has taken up to `increment` - 1 of them away to keep to its resize
// steps, and come back (rounded down).
QSize SizeShowingAll(QSize content, qreal scale, int increment = 2);

// Moves `window` to `designed` (its frame's top-left) or as near as keeps it
// wholly inside the available area of the screen there; a window larger than
// that area is made smaller (the main window scrolls).
void PlaceOnScreen(QWidget* window, QPoint designed);

}  // namespace ui
