#include "ui/about_window.h"
#include "ui_about_window.h"

#include "platform/application.h"

#include <QDate>
#include <QIcon>
#include <QLayout>

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
    Q_INIT_RESOURCE(ui);
    ui_->setupUi(this);
    showIdentity();
    // A fixed dialog frame: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the window manager to show the whole title beside its buttons.
    ui_->aboutPanel->setMinimumWidth(2 * fontMetrics().horizontalAdvance(windowTitle()));
    setWindowIcon(QIcon(QStringLiteral(":/pelarune.xpm")));

    // The title: the window's face, larger, in the usual text colour.
    QFont big = ui_->titleLabel->font();
    if (big.pointSizeF() > 0) {
        big.setPointSizeF(big.pointSizeF() * 2.5);
    } else {
        big.setPixelSize(big.pixelSize() * 5 / 2);
    }
    ui_->titleLabel->setFont(big);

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
