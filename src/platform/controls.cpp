#include "platform/controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <limits>

namespace platform {

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) takeTabStop();
    });
}

// The buttons that exclude each other: this one's siblings.
QList<QRadioButton*> RadioButton::group() const {
    if (!autoExclusive() || !parentWidget()) return {};
    QList<QRadioButton*> buttons;
    for (QRadioButton* button : parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->autoExclusive()) buttons << button;
    }
    return buttons;
}

// Qt keeps a group's tab stop on the button focused last, which need not be
// the selected one, and Space there would change the setting.
void RadioButton::takeTabStop() {
    for (QRadioButton* button : group()) {
        const int policy = button == this ? button->focusPolicy() | Qt::TabFocus : button->focusPolicy() & ~Qt::TabFocus;
        button->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
}

void RadioButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (isChecked() || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)) return;
    for (QRadioButton* button : group()) {
        if (button->isChecked() && button->isEnabled() && button->isVisible()) button->setFocus(reason);
    }
}

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    connect(this, &QSlider::rangeChanged, this, [this] { updateTicks(); });
}

void TrackBar::setMaximumAboveMinimum(int maximum) {
    if (maximum < minimum()) return;
    setMaximum(maximum);
}

void TrackBar::setEndTicksOnly(bool on) {
    endTicksOnly_ = on;
    updateTicks();
}

void TrackBar::updateTicks() {
    if (endTicksOnly_) setTickInterval(qMax(1, maximum() - minimum()));
}

namespace {

bool IsControlCharacter(QChar c) { return c.category() == QChar::Other_Control; }

}  // namespace

// One line, never a line break: text set by code keeps its first line, and
// so does text typed, pasted or dropped. Typing or pasting then keeps only as
// much of the new text as fits in the length limit; a longer text that code
// has set can be shortened but not lengthened.
class Edit::InputRules : public QValidator {
public:
    explicit InputRules(Edit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        keepFirstLine(input, pos);
        dropTypedControls(input, pos);
        if (!edit_->userEditing_ || edit_->maxInputLength_ <= 0) return Acceptable;
        const qsizetype excess = input.size() - std::max<qsizetype>(edit_->maxInputLength_, edit_->roomBefore_);
        if (excess <= 0) return Acceptable;
        // The inserted text ends at the cursor: cut what does not fit from its end.
        if (pos < excess) return Invalid;
        input.remove(pos - excess, excess);
        pos -= static_cast<int>(excess);
        return Acceptable;
    }

private:
    static qsizetype LineBreak(const QString& text, qsizetype from = 0) {
        for (qsizetype i = from; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) return i;
        }
        return -1;
    }

    // The field holds no line break, so one in `input` comes from the
    // inserted text, which ends at the cursor: from the break to the cursor
    // goes. Text set by code is cut at its first break.
    void keepFirstLine(QString& input, int& pos) const {
        const qsizetype cut = LineBreak(input);
        if (cut < 0) return;
        if (edit_->userEditing_ && pos > cut) {
            input.remove(cut, pos - cut);
            pos = static_cast<int>(cut);
        }
        if (const qsizetype rest = LineBreak(input, cut); rest >= 0) {
            input.truncate(rest);
            pos = std::min(pos, static_cast<int>(rest));
        }
    }

    // Typed or pasted control characters go: a Ctrl-Z would end the file
    // they are saved in. The inserted text ends at the cursor.
    void dropTypedControls(QString& input, int& pos) const {
        if (!edit_->userEditing_) return;
        const qsizetype inserted = input.size() - edit_->roomBefore_;
        for (qsizetype i = std::max<qsizetype>(0, pos - inserted); i < pos;) {
            if (IsControlCharacter(input[i])) {
                input.remove(i, 1);
                --pos;
            } else {
                ++i;
            }
        }
    }

    const Edit* edit_;
};

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
    // Qt's default limit of 32767 would also cut text set by code.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new InputRules(this));
    // Connected first, so it runs before any slot: from here on the change
    // is made, and what the slots write is text set by code.
    connect(this, &QLineEdit::textChanged, this, [this] { userEditing_ = false; });
}

void Edit::setMaxInputLength(int length) {
    maxInputLength_ = length;
    updateGeometry();
}

QSize Edit::sizeHint() const {
    QSize hint = QLineEdit::sizeHint();
    if (maxInputLength_ <= 0) return hint;
    // QLineEdit asks for 17 'x'; the frame and margins around them stay.
    const QFontMetrics metrics = fontMetrics();
    hint.rwidth() += (maxInputLength_ + 1) * metrics.horizontalAdvance(QLatin1Char('0')) -
                     17 * metrics.horizontalAdvance(QLatin1Char('x'));
    return hint;
}

// What a slot writes into the field is text set by code.
template <typename Emit>
void Edit::emitAsCode(Emit emitSignal) {
    const bool editing = userEditing_;
    userEditing_ = false;
    emitSignal();
    userEditing_ = editing;
}

bool Edit::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonRelease: {  // X11 selection paste
        const bool editing = userEditing_;
        const qsizetype room = roomBefore_;
        userEditing_ = true;
        roomBefore_ = text().size() - selectedText().size();
        const bool result = QLineEdit::event(event);
        userEditing_ = editing;
        roomBefore_ = room;
        return result;
    }
    default:
        return QLineEdit::event(event);
    }
}

void Edit::contextMenuEvent(QContextMenuEvent* event) {
    // Modal, so that a paste from the menu counts as the user's edit. The
    // field (and the menu with it) may be gone once exec returns.
    const QPointer<QMenu> menu = createStandardContextMenu();
    emitAsCode([&] { emit contextMenuAboutToShow(menu); });
    menu->exec(event->globalPos());
    delete menu.data();
}

void Edit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    char key = 0;
    if (enter) {
        key = '\r';
    } else if (const QString text = event->text(); text.size() == 1 && text[0].unicode() < 0x80) {
        key = static_cast<char>(text[0].unicode());
    }
    if (key != 0) emitAsCode([&] { emit keyPressed(key); });
    QLineEdit::keyPressEvent(event);
}

void Edit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts as leaving the field: a message
    // box, a menu or the menu bar taking the focus for a moment does not, so
    // a menu command acts like its shortcut.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return;
    case Qt::MenuBarFocusReason:
        awaitFocusBackFromMenuBar();
        return;
    default:
        emitAsCode([this] { emit exited(); });
    }
}

// The menu bar hands the focus back when it is done; should it go on to
// another control of the window instead, the field has been left after all.
void Edit::awaitFocusBackFromMenuBar() {
    disconnect(menuBarWait_);
    menuBarWait_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != this && (!now || now->window() != window() || qobject_cast<QMenuBar*>(now))) return;
        disconnect(menuBarWait_);
        if (now != this) emitAsCode([this] { emit exited(); });
    });
}

void Edit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    // Only the primary button's double click; the middle one pastes on X11.
    if (event->button() == Qt::LeftButton) emitAsCode([this] { emit doubleClicked(); });
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {}

void ComboBox::selectItem(int index) {
    if (index < 0 || index >= count()) index = -1;
    if (index != currentIndex()) setCurrentIndex(index);
}

// Qt draws the placeholder exactly while no item is selected.
void ComboBox::setNoItemText(const QString& text) {
    noItemText_ = text;
    setPlaceholderText(text);
}

bool ComboBox::event(QEvent* event) {
    if (event->type() == QEvent::Show) labelForScreenReaders();
    return QComboBox::event(event);
}

// A Ctrl key (Ctrl+A as if to select the text) is none of the box's: its
// control character would join the typed letters that select an item.
void ComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// A screen reader on Linux hears a combo box by its current text and learns
// what it is for from a label naming it as its buddy; a hidden one carries
// the accessible name, so that two boxes showing the same text differ.
void ComboBox::labelForScreenReaders() {
    if (screenReaderLabel_ || accessibleName().isEmpty() || !parentWidget()) return;
    screenReaderLabel_ = new QLabel(accessibleName(), parentWidget());
    screenReaderLabel_->setBuddy(this);
    screenReaderLabel_->hide();
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for the frame drawn in event(), clear of the text area.
    setViewportMargins(1, 1, 1, 1);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { followDocument(); });
}

// Framed as the one-line fields are: the style's own frame for a text area
// loses its top and left edge at scales such as 1.25 and 1.5.
bool Memo::event(QEvent* event) {
    if (event->type() != QEvent::Paint) return QPlainTextEdit::event(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    if (isReadOnly()) frame.state |= QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    return true;
}

// The frame shows the focus, as a one-line field's does.
void Memo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    update();
}

void Memo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    update();
}

QString Memo::text() const {
    QString text = exact_;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void Memo::setText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(lines);
    shown_ = document()->toRawText();
    // The document shows one character for each of the text's.
    exact_ = shown_.size() == lines.size() ? lines : AsTyped(shown_);
}

// The document shows U+2029 for every line break, for a paragraph separator
// and for a few other characters; what the user changes is taken as typed,
// everything else keeps the character it was set with.
void Memo::followDocument() {
    const QString shown = document()->toRawText();
    if (shown == shown_) return;
    const qsizetype shorter = std::min(shown.size(), shown_.size());
    qsizetype prefix = 0;
    while (prefix < shorter && shown[prefix] == shown_[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && shown[shown.size() - 1 - suffix] == shown_[shown_.size() - 1 - suffix])
        ++suffix;
    exact_.replace(prefix, shown_.size() - prefix - suffix, AsTyped(shown.mid(prefix, shown.size() - prefix - suffix)));
    shown_ = shown;
}

// A paste or drop keeps its line breaks and tabs and drops every other
// control character.
void Memo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    QString text = source->text();
    text.removeIf([](QChar c) { return IsControlCharacter(c) && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    insertPlainText(text);
}

QString Memo::AsTyped(QString shown) {
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return shown;
}

Button::Button(QWidget* parent) : QPushButton(parent) { setAutoDefault(true); }

void Button::setFitsCaption(bool fits) {
    fitsCaption_ = fits;
    updateGeometry();
}

QSize Button::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    if (!fitsCaption_) return hint;
    const QFontMetrics metrics = fontMetrics();
    hint.setWidth(std::max(hint.height(), metrics.size(Qt::TextShowMnemonic, text()).width() + metrics.height()));
    return hint;
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

namespace {

class ParentHintOverDisabled : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::ToolTip || !widget || widget->isEnabled()) return false;
        const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
        if (const QString own = widget->property(kHintWhenDisabled).toString(); !own.isEmpty()) {
            QToolTip::showText(at, own, widget);
            return true;
        }
        QWidget* owner = widget->parentWidget();
        while (owner && (!owner->isEnabled() || owner->toolTip().isEmpty()) && !owner->isWindow()) {
            owner = owner->parentWidget();
        }
        if (owner && owner->isEnabled() && !owner->toolTip().isEmpty()) {
            QToolTip::showText(at, owner->toolTip(), owner);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
};

}  // namespace

void ShowParentHintsOverDisabledControls(QWidget* root) {
    auto* filter = new ParentHintOverDisabled(root);
    for (QWidget* widget : root->findChildren<QWidget*>()) widget->installEventFilter(filter);
}

}  // namespace platform
