#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Before a window is first shown its frame is unknown: allow a usual title
// bar and borders.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

int LengthShowingAll(int content, qreal scale, int increment) {
    for (int length = content;; ++length) {
        const int screenPixels = qRound(length * scale) - (increment - 1);
        if (static_cast<int>(std::floor(screenPixels / scale)) >= content) return length;
    }
}

}  // namespace

QSize SizeShowingAll(QSize content, qreal scale, int increment) {
    return {LengthShowingAll(content.width(), scale, increment), LengthShowingAll(content.height(), scale, increment)};
}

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
