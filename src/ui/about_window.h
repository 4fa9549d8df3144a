#pragma once
// The about window, shown modally from the Help menu and hidden again on close.
#include <QDialog>

#include <memory>

namespace Ui {
class AboutWindow;
}

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

private:
    void showIdentity();
    void showCredits();

    std::unique_ptr<Ui::AboutWindow> ui_;
};
