#pragma once
// The layout was drawn for "ＭＳ Ｐゴシック"; the stand-in fonts run wider.
class QWidget;

namespace ui {

// Makes every static text, radio button and check box under `root` wide
// enough for its caption, overlapping nothing:
// - a group box whose captions do not fit grows rightwards, keeping clear of
//   the control beside it; what still does not fit moves the group's
//   contents left, all by the same amount so that they stay aligned;
// - each caption then widens rightwards up to its parent's edge or the
//   control beside it; a static text that still does not fit moves left.
// Tops and heights stay as designed, and a layout that fits stays as it is.
void FitCaptions(QWidget* root);

// The same, once `root` is first shown: measuring text costs more at start
// than making the controls does, and a page not yet shown needs none of it.
void FitCaptionsWhenShown(QWidget* root);

}  // namespace ui
