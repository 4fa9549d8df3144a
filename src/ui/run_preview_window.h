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

class RunPreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit RunPreviewWindow(QWidget* parent = nullptr);
    ~RunPreviewWindow() override;

    // Shows `describe`'s text (the plan's description, or why Run would
    // refuse) now and anew while the window is open.
    void follow(std::function<QString()> describe);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::RunPreviewWindow> ui_;
    std::function<QString()> describe_;
    QTimer refreshTimer_;
};
