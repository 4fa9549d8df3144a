/*
 * Delivers a drag and drop to a widget the way a real drag arrives. The events go to the nearest
 * widget, starting with `over` itself, that accepts drops. An enter, a move and a drop are sent in
 * turn, all at that widget's centre. The sequence stops at the first event not accepted, and the
 * result records how far it got. DragFiles turns local paths into file URLs plus the same paths as
 * newline-joined text, then calls Drag.
 */
#include "file_drags.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QUrl>
#include <QWidget>

namespace testing_support {

DragResult Drag(QWidget* over, const QMimeData& data, Qt::DropActions actions) {
    QWidget* target = over;
    while (target && !target->acceptDrops()) target = target->parentWidget();
    DragResult result;
    if (!target) return result;
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    result.enterTaken = enter.isAccepted();
    if (!result.enterTaken) return result;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    result.moveTaken = move.isAccepted();
    if (!result.moveTaken) return result;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    result.dropTaken = drop.isAccepted();
    result.action = drop.dropAction();
    // Runs the queued events, so work the drop handler posted is done before the caller inspects
    // the window.
    QCoreApplication::processEvents();
    return result;
}

DragResult DragFiles(QWidget* over, const QStringList& paths, Qt::DropActions actions) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)));
    data.setUrls(urls);
    data.setText(paths.join(u'\n'));
    return Drag(over, data, actions);
}

}  // namespace testing_support
