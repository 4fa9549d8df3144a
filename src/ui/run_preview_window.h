#pragma once
// The window that shows what Run would hand over now, read-only and copyable.
#include "ui_run_preview_window.h"

#include <QDialog>

class RunPreviewWindow : public QDialog, public Ui::RunPreviewWindow {
    Q_OBJECT
public:
    explicit RunPreviewWindow(QWidget* parent = nullptr);

    // The plan's description, or why Run would refuse.
    void showText(const QString& text);
};
