#pragma once
// The layout was drawn for "ＭＳ Ｐゴシック"; the stand-in fonts run wider.
class QWidget;

namespace ui {

// Widens every static text, radio button and check box under `root` whose
// caption does not fit, up to the right edge of its parent; a static text
// that still does not fit moves left. Places and heights stay as designed.
void FitCaptions(QWidget* root);

}  // namespace ui
