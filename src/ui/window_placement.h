#pragma once
// Windows open at their designed place wherever they fit on the screen.
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Where a window whose frame would cover `designed` goes: there when it lies
// inside `available`, else moved left and up just enough, never past the
// available area's top-left corner.
QPoint PlaceInside(const QRect& designed, const QRect& available);

// Moves `window` to `designed` (its frame's top-left) or as near as keeps it
// wholly inside the available area of the screen there; a window larger than
// that area is made smaller (the main window scrolls).
void PlaceOnScreen(QWidget* window, QPoint designed);

}  // namespace ui
