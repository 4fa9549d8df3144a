#include "ui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace ui {

namespace {

// The room the screen has inside a window's frame. Before it is first shown
// a window's frame is unknown; the style's title bar and frame stand in.
QSize RoomOnScreen(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return screen->availableGeometry().size() - QSize(2 * border, title + 2 * border);
}

// The layouts of pages never shown keep the sizes their controls asked for
// before they were filled in: ask again.
void RefreshSizeHints(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) w->updateGeometry();
    for (QLayout* l : root->findChildren<QLayout*>()) l->invalidate();
}

class FitOnFirstShow : public QObject {
public:
    FitOnFirstShow(QWidget* window, QScrollArea* contents) : QObject(window), window_(window), contents_(contents) {
        window->installEventFilter(this);
    }

protected:
    // Show comes before the window is mapped: the window manager sees the final size.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            RefreshSizeHints(contents_->widget());
            window_->layout()->activate();
            const QSize wanted =
                window_->size() - contents_->maximumViewportSize() + contents_->widget()->sizeHint();
            window_->resize(wanted.boundedTo(RoomOnScreen(window_)));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QScrollArea* contents_;
};

}  // namespace

void FitContentsWhenShown(QWidget* window, QScrollArea* contents) { new FitOnFirstShow(window, contents); }

}  // namespace ui
