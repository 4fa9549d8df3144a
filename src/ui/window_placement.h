#pragma once
// The main window's first size on screen.
class QScrollArea;
class QWidget;

namespace ui {

// As `window` is first shown, sizes it to show all of `contents` (a scroll
// area's widget, which it then fills) without scroll bars, or as much as the
// available area of its screen holds with a title bar and borders around it.
// Measured then: some controls learn their size only as they are shown.
void FitContentsWhenShown(QWidget* window, QScrollArea* contents);

}  // namespace ui
