#pragma once
// The window that shows what Run would hand over now, read-only and copyable.
// While it is open it follows every change: of the settings, of the Settings
// menu's choices and of the files they name.
#include <QDialog>
#include <QTimer>

#include <functional>

#include <memory>

namespace Ui {
class RunPreviewWindow;
}

// What the view shows: a note on what Run does with it, and the plan's
// description or why Run would refuse.
struct RunPreview {
    QString note;
    QString text;
};

// A window of its own beside `beside` (the main window), never kept above
// it; its owner, the main window, deletes it, so it keeps no program running.
class RunPreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit RunPreviewWindow(QWidget* beside);
    ~RunPreviewWindow() override;

    // Shows `describe`'s preview now and anew while the window is open.
    void follow(std::function<RunPreview()> describe);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeBeside();

    std::unique_ptr<Ui::RunPreviewWindow> ui_;
    QWidget* beside_;
    bool placed_ = false;
    std::function<RunPreview()> describe_;
    QTimer refreshTimer_;
};

// Where a window of `size` goes beside `main` within the screen's `room`: to
// its right where there is room, else to its left, else as far right as the
// screen lets it (over the main window only then). Level with its top.
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& room);
