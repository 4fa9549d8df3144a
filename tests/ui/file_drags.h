#pragma once
// Drags for the window tests, delivered as the platform delivers them: to the
// nearest control that takes drops, an enter, a move, then the drop if taken.
#include <QMimeData>
#include <QStringList>

class QWidget;

namespace testing_support {

constexpr Qt::DropActions kFileManagerActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

struct DragResult {
    bool enterTaken = false;
    bool moveTaken = false;
    bool dropTaken = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the data over `over`, drops it there when the drag is taken, then
// lets the window handle what was dropped.
DragResult Drag(QWidget* over, const QMimeData& data, Qt::DropActions actions = kFileManagerActions);

// Files as a file manager offers them: their addresses, and the same as text.
DragResult DragFiles(QWidget* over, const QStringList& paths, Qt::DropActions actions = kFileManagerActions);

}  // namespace testing_support
