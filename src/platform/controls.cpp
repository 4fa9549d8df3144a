#include "platform/controls.h"

#include "platform/application.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

namespace platform {

namespace {

void Fire(const Handler& handler) {
    if (handler) Dispatch(handler);
}

// Refuses input that would make the text longer than the limit, but lets the
// user shorten a longer text that code has set.
class LengthLimit : public QValidator {
public:
    LengthLimit(const QLineEdit* edit, int limit) : QValidator(nullptr), edit_(edit), limit_(limit) {}
    State validate(QString& input, int& /*pos*/) const override {
        if (input.size() <= limit_ || input.size() < edit_->text().size()) return Acceptable;
        return Invalid;
    }

private:
    const QLineEdit* edit_;
    int limit_;
};

}  // namespace

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Fire(onClick);
    });
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) { setTristate(false); }

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    connect(this, &QSlider::valueChanged, this, [this] { Fire(onChange); });
    connect(this, &QSlider::rangeChanged, this, [this] { updateTicks(); });
}

void TrackBar::setMax(int max) {
    if (max < minimum()) return;
    setMaximum(max);
}

void TrackBar::setEndTicksOnly(bool on) {
    endTicksOnly_ = on;
    updateTicks();
}

void TrackBar::updateTicks() {
    if (endTicksOnly_) setTickInterval(qMax(1, maximum() - minimum()));
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(onChange); });
}

void Edit::setMaxInputLength(int length) {
    maxInputLength_ = length;
    delete validator();
    setValidator(length > 0 ? new LengthLimit(this, length) : nullptr);
    if (validator()) const_cast<QValidator*>(validator())->setParent(this);
}

void Edit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (onKeyPress) {
        char key = 0;
        if (enter) {
            key = '\r';
        } else if (const QString text = event->text(); text.size() == 1 && text[0].unicode() < 0x80) {
            key = static_cast<char>(text[0].unicode());
        }
        if (key != 0) Dispatch([&] { onKeyPress(key); });
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts as leaving the field: a message
    // box or menu taking the focus for a moment does not.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    Fire(onExit);
}

void Edit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    Fire(onDblClick);
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void ComboBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) index = -1;
    if (index == currentIndex()) return;
    const QString shown = currentText();
    setCurrentIndex(index);
    // With no item selected the field keeps what it showed.
    if (index == -1) setEditText(shown);
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString Memo::text() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void Memo::setText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(plain);
}

Button::Button(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, [this] { Fire(onClick); });
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Fire(onClick);
}

}  // namespace platform
