#pragma once
// The window's font: the desktop's, with a Japanese face where the desktop's
// face has no Japanese.
#include <QFont>

namespace ui {

// `desktop` itself when its face covers Japanese; else the same size and
// style in the first installed of the Windows face and its stand-ins.
QFont WindowFont(const QFont& desktop);

}  // namespace ui
