#include "ui/text_fit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// Room a widened group keeps to the control beside it, about the narrowest
// gap between two groups of the design.
constexpr int kGroupGap = 6;

// Text right against a panel's bevel looks cut off; a group box's contents
// area has its own margin.
int EdgeGap(const QWidget* parent) {
    const auto* frame = qobject_cast<const QFrame*>(parent);
    return frame && frame->frameShape() != QFrame::NoFrame ? kGroupGap : 0;
}

bool IsCaption(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QCheckBox*>(w);
}

int NeededWidth(const QWidget* w) { return w->sizeHint().width(); }

// A widget hidden on purpose (a label only a screen reader uses) has no
// place in the layout.
bool InLayout(const QWidget* w) { return !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)); }

QList<QWidget*> ChildWidgets(const QWidget* parent) {
    QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    children.removeIf([](const QWidget* w) { return !InLayout(w); });
    return children;
}

// The rightmost column `w` may reach: its parent's content edge, or `gap`
// short of the nearest sibling beside it (one that shares some of its rows).
int RightLimit(const QWidget* w, int gap) {
    const QRect rect = w->geometry();
    int limit = w->parentWidget()->contentsRect().right() - EdgeGap(w->parentWidget());
    for (const QWidget* sibling : ChildWidgets(w->parentWidget())) {
        if (sibling == w || sibling->isWindow()) continue;
        const QRect other = sibling->geometry();
        const bool beside = other.left() > rect.right() && other.top() <= rect.bottom() && other.bottom() >= rect.top();
        if (beside) limit = std::min(limit, other.left() - 1 - gap);
    }
    return limit;
}

void FitGroup(QGroupBox* group) {
    const QList<QWidget*> children = ChildWidgets(group);
    const QRect contents = group->contentsRect();
    int shortfall = 0;
    for (const QWidget* child : children) {
        if (IsCaption(child)) shortfall = std::max(shortfall, child->x() + NeededWidth(child) - 1 - contents.right());
    }
    if (shortfall <= 0) return;

    const int grow = std::clamp(RightLimit(group, kGroupGap) - group->geometry().right(), 0, shortfall);
    group->resize(group->width() + grow, group->height());

    int shift = shortfall - grow;
    for (const QWidget* child : children) shift = std::min(shift, child->x() - contents.left());
    if (shift <= 0) return;
    for (QWidget* child : children) child->move(child->x() - shift, child->y());
}

void FitCaption(QWidget* w) {
    const int needed = NeededWidth(w);
    if (needed <= w->width()) return;
    QRect r = w->geometry();
    r.setWidth(std::clamp(RightLimit(w, 0) - r.left() + 1, r.width(), needed));
    if (qobject_cast<QLabel*>(w) && r.width() < needed) {
        const int left = std::max(w->parentWidget()->contentsRect().left(), r.left() - (needed - r.width()));
        r.moveLeft(left);
        r.setWidth(std::clamp(RightLimit(w, 0) - left + 1, r.width(), needed));
    }
    w->setGeometry(r);
}

class FitOnFirstShow : public QObject {
public:
    explicit FitOnFirstShow(QWidget* root) : QObject(root), root_(root) { root->installEventFilter(this); }

protected:
    // Show comes before the first paint, so the captions are never seen unfitted.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == root_ && event->type() == QEvent::Show) {
            root_->removeEventFilter(this);
            FitCaptions(root_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* root_;
};

}  // namespace

void FitCaptions(QWidget* root) {
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) FitGroup(group);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (IsCaption(w) && w->parentWidget() && InLayout(w)) FitCaption(w);
    }
}

void FitCaptionsWhenShown(QWidget* root) { new FitOnFirstShow(root); }

}  // namespace ui
