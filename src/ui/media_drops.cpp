// Files dropped on the window: on a media field into that field, anywhere
// else where their kind says.
#include "platform/application.h"
#include "platform/controls.h"
#include "ui/drop_targets.h"
#include "ui/main_window.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// The local files and folders a drag carries, in its order.
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data) return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return paths;
}

bool HoldsFile(const QStringList& paths) {
    return std::any_of(paths.begin(), paths.end(), [](const QString& path) { return !QFileInfo(path).isDir(); });
}

// Taken as a copy or a link, never a move, so the source keeps its file.
bool AcceptWithoutMove(QDropEvent* event) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

}  // namespace

// Every control that takes drops of its own (the text fields and the memo)
// hands dragged files to the window instead of taking them as text.
void MainWindow::acceptFileDrops() {
    setAcceptDrops(true);
    installEventFilter(this);
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->acceptDrops()) control->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (auto* target = qobject_cast<QWidget*>(watched)) return takeFileDrag(target, static_cast<QDropEvent*>(event));
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// False for a drag without local files (text, a web link), which the control
// handles as usual. A drag of folders only is refused; any file makes the
// drop taken, and a file of no known kind gets a message once dropped.
bool MainWindow::takeFileDrag(QWidget* target, QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) return false;
    if (!HoldsFile(paths)) {
        event->ignore();
        return true;
    }
    if (!AcceptWithoutMove(event) || event->type() != QEvent::Drop) return true;

    // After the drop has returned, so that a message box does not hold up
    // the program the files were dragged from.
    auto* field = imageKindOf(target) ? static_cast<platform::Edit*>(target) : nullptr;
    QMetaObject::invokeMethod(
        this, [this, paths, field] { dropFiles(paths, field); }, Qt::QueuedConnection);
    return true;
}

// One file dropped on a media field goes into it whatever its name, as a
// typed one would; a settings file is loaded all the same. Several files go
// in turn where their kinds say, as on the rest of the window.
void MainWindow::dropFiles(const QStringList& paths, platform::Edit* field) {
    QStringList unknown;
    for (const QString& path : paths) {
        const std::optional<ui::DroppedFileKind> kind = ui::DroppedFileKindOf(path);
        const bool settingsFile = kind && kind->destination == ui::DroppedFileKind::Destination::SettingsFile;
        if (field && paths.size() == 1 && !settingsFile) {
            putImage(field, path);
        } else if (!kind || QFileInfo(path).isDir()) {
            unknown.append(path);
        } else if (settingsFile) {
            loadSettingsFile(path);
        } else {
            putImage(freeMediaField(kind->imageKind), path);
        }
    }
    if (!unknown.isEmpty()) {
        platform::BeepMessage(Services(), this,
                              ui::UnknownDroppedFilesMessage(unknown));
    }
}
