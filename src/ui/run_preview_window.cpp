#include "ui/run_preview_window.h"
#include "ui_run_preview_window.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QScrollBar>

namespace {

// A change shows within a moment; asking costs only a few file look-ups.
constexpr int kRefreshMs = 300;

}  // namespace

RunPreviewWindow::RunPreviewWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::RunPreviewWindow>()) {
    ui_->setupUi(this);
    // Paths and option lines line up better in a fixed-width font.
    ui_->planView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Long paths break anywhere rather than run off the edge.
    ui_->planView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui_->buttonBox->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::close);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &RunPreviewWindow::refresh);
}

RunPreviewWindow::~RunPreviewWindow() = default;

void RunPreviewWindow::follow(std::function<QString()> describe) {
    describe_ = std::move(describe);
    refresh();
}

void RunPreviewWindow::refresh() {
    if (!describe_) return;
    const QString text = describe_();
    // An unchanged text is left alone: the reader's place and selection stay.
    if (text == ui_->planView->toPlainText()) return;
    const int scrolled = ui_->planView->verticalScrollBar()->value();
    ui_->planView->setPlainText(text);
    ui_->planView->verticalScrollBar()->setValue(scrolled);
}

void RunPreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refreshTimer_.start();
}

void RunPreviewWindow::hideEvent(QHideEvent* event) {
    refreshTimer_.stop();
    QDialog::hideEvent(event);
}
