#include "ui/text_fit.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

namespace ui {

void FitCaptions(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool label = qobject_cast<QLabel*>(w) != nullptr;
        if (!label && !qobject_cast<QRadioButton*>(w) && !qobject_cast<QCheckBox*>(w)) continue;
        QWidget* parent = w->parentWidget();
        const int needed = w->sizeHint().width();
        if (!parent || needed <= w->width()) continue;
        QRect r = w->geometry();
        const int edge = parent->contentsRect().right();
        r.setWidth(std::min(needed, edge - r.left()));
        if (label && r.width() < needed) r.moveLeft(std::max(0, r.left() - (needed - r.width())));
        if (label) r.setWidth(std::min(needed, edge - r.left()));
        w->setGeometry(r);
    }
}

}  // namespace ui
