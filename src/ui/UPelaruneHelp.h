#pragma once
// The about window, shown modally from the Help menu and hidden again on close.
#include "ui_TForm2.h"

#include <QDialog>

class TForm2 : public QDialog, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

private:
    void Button1Click();
    void Label5Click();
};

extern TForm2* Form2;
