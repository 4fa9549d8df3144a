#pragma once
// The about window, shown modally from the Help menu and hidden again on close.
#include "ui_about_window.h"

#include <QDialog>

class AboutWindow : public QDialog, public Ui::AboutWindow {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

private:
    void showCredits();
};
