#include "ui/about_window.h"
#include "ui_about_window.h"

#include "platform/application.h"
#include "ui/text_fit.h"
#include "ui/window_placement.h"

#include <QDate>
#include <QIcon>

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
    Q_INIT_RESOURCE(ui);
    ui_->setupUi(this);
    showIdentity();
    // A fixed dialog frame: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(353, 277);
    ui::PlaceOnScreen(this, QPoint(192, 107));
    setWindowIcon(QIcon(QStringLiteral(":/pelarune.xpm")));

    // The title label: the window's face, larger and in aqua (.ui fonts take points only).
    QFont big;
    big.setPixelSize(35);
    ui_->titleLabel->setFont(big);
    QPalette palette = ui_->titleLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0xFF));
    ui_->titleLabel->setPalette(palette);
    ui::FitCaptions(ui_->aboutPanel);

    platform::ConnectDispatched(ui_->closeButton, &QAbstractButton::clicked, this, [this](bool) { close(); });
    platform::ConnectDispatched(ui_->creditLabel, &platform::ClickLabel::clicked, this, [this] { showCredits(); });
}

AboutWindow::~AboutWindow() = default;

// The version and release date the build gives, in the form the labels use.
void AboutWindow::showIdentity() {
    const QDate released = QDate::fromString(QStringLiteral(PELARUNE_RELEASE_DATE), Qt::ISODate);
    ui_->versionLabel->setText(ui_->versionLabel->text().arg(QStringLiteral(PELARUNE_VERSION)));
    ui_->dateLabel->setText(ui_->dateLabel->text().arg(released.toString(QStringLiteral("yyyy/MM/dd"))));
}

void AboutWindow::showCredits() {
    platform::Application::instance().services().message(
        this, QStringLiteral("Pelarune開発チーム\nホームページ:\n" PELARUNE_HOMEPAGE));
}
