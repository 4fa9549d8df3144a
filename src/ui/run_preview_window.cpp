#include "ui/run_preview_window.h"
#include "ui_run_preview_window.h"

#include <QFontDatabase>
#include <QPushButton>

RunPreviewWindow::RunPreviewWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::RunPreviewWindow>()) {
    ui_->setupUi(this);
    // Paths and option lines line up better in a fixed-width font.
    ui_->planView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui_->buttonBox->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::close);
}

RunPreviewWindow::~RunPreviewWindow() = default;

void RunPreviewWindow::showText(const QString& text) { ui_->planView->setPlainText(text); }
