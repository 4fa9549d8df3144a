// The media slots: browsing for each field (its button or a double click),
// and the recent images offered in each field's context menu.
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/paths.h"
#include "prefs/program_settings.h"
#include "ui/main_window.h"
#include "ui_main_window.h"

#include <QFileInfo>
#include <QMenu>

namespace {

using prefs::ImageKind;

// The media fields in the order of the page; the fields of one kind are
// filled first to last.
struct MediaField {
    platform::Edit* Ui_MainWindow::*field;
    ImageKind kind;
};
constexpr MediaField kMediaFields[] = {
    {&Ui_MainWindow::cartridge1Edit, ImageKind::Cartridge},
    {&Ui_MainWindow::cartridge2Edit, ImageKind::Cartridge},
    {&Ui_MainWindow::driveAEdit, ImageKind::Disk},
    {&Ui_MainWindow::driveBEdit, ImageKind::Disk},
    {&Ui_MainWindow::tapeEdit, ImageKind::Tape},
};

// "&1 path" .. "1&0 path": a digit to choose it by, the path shown whole.
QString RecentImageItemText(int index, QString path) {
    const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    return number + u' ' + path.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

// An empty folder preference is filled from the emulator's folder and kept,
// and becomes the dialog's initial folder on every browse. True when the user
// chose a file.
bool MainWindow::browseMediaSlot(platform::FileDialog& dialog, std::string& folder) {
    if (folder.empty()) folder = platform::FolderPart(prefs_.emulatorPath);
    dialog.initialDir = platform::FromBytes(folder);
    return Services().execute(dialog, this);
}

void MainWindow::browseCartridge1() {
    if (browseMediaSlot(fileDialogs_.cartridge1, prefs_.romFolder)) putImage(ui_->cartridge1Edit, fileDialogs_.cartridge1.fileName);
}

// Cartridge 2 fills slot 1 while slot 1 is empty.
void MainWindow::browseCartridge2() {
    if (browseMediaSlot(fileDialogs_.cartridge2, prefs_.romFolder)) {
        putImage(freeMediaField(ImageKind::Cartridge), fileDialogs_.cartridge2.fileName);
    }
}

void MainWindow::browseDriveA() {
    if (browseMediaSlot(fileDialogs_.driveA, prefs_.diskFolder)) putImage(ui_->driveAEdit, fileDialogs_.driveA.fileName);
}

void MainWindow::browseDriveB() {
    if (browseMediaSlot(fileDialogs_.driveB, prefs_.diskFolder)) putImage(ui_->driveBEdit, fileDialogs_.driveB.fileName);
}

void MainWindow::browseTape() {
    if (browseMediaSlot(fileDialogs_.tape, prefs_.tapeFolder)) putImage(ui_->tapeEdit, fileDialogs_.tape.fileName);
}

std::optional<ImageKind> MainWindow::imageKindOf(const QWidget* field) const {
    for (const MediaField& media : kMediaFields) {
        if (ui_.get()->*media.field == field) return media.kind;
    }
    return std::nullopt;
}

// The first empty field of the kind, else its last one: cartridge 2 and
// drive B take what cartridge 1 and drive A, being filled, cannot.
platform::Edit* MainWindow::freeMediaField(ImageKind kind) const {
    platform::Edit* last = nullptr;
    for (const MediaField& media : kMediaFields) {
        if (media.kind != kind) continue;
        last = ui_.get()->*media.field;
        if (last->text().isEmpty()) break;
    }
    return last;
}

// An image chosen, dropped or picked from the recent list goes to the front
// of that list.
void MainWindow::putImage(platform::Edit* field, const QString& path) {
    field->setText(path);
    if (const std::optional<ImageKind> kind = imageKindOf(field)) {
        rememberRecentImages({{*kind, path}});
    }
}

// A submenu of the images last used in this kind of slot; those no longer
// on disk are shown greyed.
void MainWindow::addRecentImages(QMenu& menu, platform::Edit* field) {
    const std::optional<ImageKind> kind = imageKindOf(field);
    if (!kind) return;
    const QStringList paths = prefs::RecentImages(preferencesFile_, *kind);
    menu.addSeparator();
    QMenu* recent = menu.addMenu(QStringLiteral("最近使ったイメージ(&I)"));
    recent->setEnabled(!paths.isEmpty());
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        QAction* item = recent->addAction(RecentImageItemText(i, path));
        item->setEnabled(QFileInfo::exists(path));
        platform::ConnectDispatched(item, &QAction::triggered, this, [this, field, path](bool) { putImage(field, path); });
    }
}

// The media of a Run that started: the first fields end up in front.
void MainWindow::rememberMediaInUse() {
    reportFailure(prefs::RememberMediaInUse(preferencesFile_, settings()));
}

// The image is in use whatever happens to the list; a list that cannot be
// stored gets one message for the whole update.
void MainWindow::rememberRecentImages(const std::vector<prefs::UsedImage>& used) {
    reportFailure(prefs::RememberRecentImages(preferencesFile_, used));
}

void MainWindow::reportFailure(const platform::Status& status) {
    if (!status) platform::BeepMessage(Services(), this, status.failure());
}
