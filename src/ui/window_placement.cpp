#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// Before a window is first shown its frame is unknown: allow a usual title
// bar and borders.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

}  // namespace

QPoint PlaceInside(const QRect& designed, const QRect& available) {
    const int x = std::max(available.left(), std::min(designed.left(), available.right() - designed.width() + 1));
    const int y = std::max(available.top(), std::min(designed.top(), available.bottom() - designed.height() + 1));
    return {x, y};
}

void PlaceOnScreen(QWidget* window, QPoint designed) {
    QScreen* screen = QGuiApplication::screenAt(designed);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(designed);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QMargins frame = window->frameGeometry() == window->geometry()
                               ? kFrameAllowance
                               : QMargins(window->geometry().left() - window->frameGeometry().left(),
                                          window->geometry().top() - window->frameGeometry().top(),
                                          window->frameGeometry().right() - window->geometry().right(),
                                          window->frameGeometry().bottom() - window->geometry().bottom());
    const QSize room = available.size().shrunkBy(frame);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    const QRect outer(designed, window->size().grownBy(frame));
    window->move(PlaceInside(outer, available));
}

}  // namespace ui
