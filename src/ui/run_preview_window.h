#pragma once
// The window that shows what Run would hand over now, read-only and copyable.
#include <QDialog>

#include <memory>

namespace Ui {
class RunPreviewWindow;
}

class RunPreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit RunPreviewWindow(QWidget* parent = nullptr);
    ~RunPreviewWindow() override;

    // The plan's description, or why Run would refuse.
    void showText(const QString& text);

private:
    std::unique_ptr<Ui::RunPreviewWindow> ui_;
};
