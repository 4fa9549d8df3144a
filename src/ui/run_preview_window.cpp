#include "ui/run_preview_window.h"
#include "ui_run_preview_window.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// A change shows within a moment; asking costs only a few file look-ups.
constexpr int kRefreshMs = 300;

}  // namespace

// No parent: a window with one is kept above it by the window manager, and
// clicks meant for the main window would land here.
RunPreviewWindow::RunPreviewWindow(QWidget* beside)
    : QDialog(nullptr), ui_(std::make_unique<Ui::RunPreviewWindow>()), beside_(beside) {
    ui_->setupUi(this);
    // A plain window: a dialog can still be kept above its program's others.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (beside_) setWindowIcon(beside_->windowIcon());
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

void RunPreviewWindow::follow(std::function<RunPreview()> describe) {
    describe_ = std::move(describe);
    refresh();
}

void RunPreviewWindow::refresh() {
    if (!describe_) return;
    const RunPreview preview = describe_();
    if (ui_->noteLabel->text() != preview.note) ui_->noteLabel->setText(preview.note);
    const QString& text = preview.text;
    // An unchanged text is left alone: the reader's place and selection stay.
    if (text == ui_->planView->toPlainText()) return;
    const int scrolled = ui_->planView->verticalScrollBar()->value();
    ui_->planView->setPlainText(text);
    ui_->planView->verticalScrollBar()->setValue(scrolled);
}

void RunPreviewWindow::showEvent(QShowEvent* event) {
    if (!placed_) placeBeside();
    QDialog::showEvent(event);
    refreshTimer_.start();
}

void RunPreviewWindow::hideEvent(QHideEvent* event) {
    refreshTimer_.stop();
    QDialog::hideEvent(event);
}

// The first time it opens it goes beside the main window; later it stays
// where the user left it.
void RunPreviewWindow::placeBeside() {
    placed_ = true;
    if (!beside_ || !beside_->isVisible() || !beside_->screen()) return;
    move(PlaceBeside(beside_->frameGeometry(), frameGeometry().size().expandedTo(sizeHint()),
                     beside_->screen()->availableGeometry()));
}

QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& room) {
    constexpr int kGap = 8;
    const int right = main.right() + 1 + kGap;
    const int left = main.left() - kGap - size.width();
    int x = right + size.width() <= room.right() + 1 ? right
            : left >= room.left()                   ? left
                                                    : room.right() + 1 - size.width();
    x = std::max(x, room.left());
    const int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    return {x, y};
}
