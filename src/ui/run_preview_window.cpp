#include "ui/run_preview_window.h"

#include <QFontDatabase>
#include <QPushButton>

RunPreviewWindow::RunPreviewWindow(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    // Paths and option lines line up better in a fixed-width font.
    planView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    buttonBox->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void RunPreviewWindow::showText(const QString& text) { planView->setPlainText(text); }
