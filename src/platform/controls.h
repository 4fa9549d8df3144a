#pragma once
// Controls with the behaviours the window relies on that Qt's widgets lack.
// They report through Qt's signals and a few of their own; the window
// connects them through the dispatcher (ConnectDispatched in application.h)
// so a failure a handler returns is shown in the error box.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

class QMenu;

namespace platform {

// Qt's toggled(true) comes whenever the button becomes selected, by the user
// or by code, after the group's old button has been cleared, and never when
// the selected button is selected again; the group's tab stop follows it.
class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr);

protected:
    // Tab into a group lands on its selected button.
    void focusInEvent(QFocusEvent* event) override;

private:
    QList<QRadioButton*> group() const;
    void takeTabStop();
};

// A horizontal slider. Qt clamps the value into the range and reports only
// real changes; a new maximum below the minimum is ignored here, where Qt
// would move the minimum. Tick marks either at the two ends only or at every
// position.
class TrackBar : public QSlider {
    Q_OBJECT
    Q_PROPERTY(bool endTicksOnly READ endTicksOnly WRITE setEndTicksOnly)
public:
    explicit TrackBar(QWidget* parent = nullptr);
    void setMaximumAboveMinimum(int maximum);
    bool endTicksOnly() const { return endTicksOnly_; }
    void setEndTicksOnly(bool on);

private:
    void updateTicks();
    bool endTicksOnly_ = false;
};

// One line of text, of any length, never holding a line break: a paste keeps
// its first line, and typing or pasting adds no control character. The
// length limit binds typing and pasting, never text set by code, and what a
// slot of these signals or of textChanged writes is text set by code.
class Edit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int maxInputLength READ maxInputLength WRITE setMaxInputLength)
public:
    explicit Edit(QWidget* parent = nullptr);
    int maxInputLength() const { return maxInputLength_; }
    void setMaxInputLength(int length);  // 0: no limit
    // A field with a length limit asks for room for that many digits and one more.
    QSize sizeHint() const override;

signals:
    // An ASCII key typed, Enter as '\r'; the key is not consumed.
    void keyPressed(char key);
    // The focus went on to another control of the window (not to a message
    // box, a menu or, for a moment, the menu bar).
    void exited();
    // The primary button's double click.
    void doubleClicked();
    // The standard context menu, before it shows: slots may add items.
    void contextMenuAboutToShow(QMenu* menu);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class InputRules;
    template <typename Emit>
    void emitAsCode(Emit emitSignal);
    void awaitFocusBackFromMenuBar();

    int maxInputLength_ = 0;
    // Set while the user edits (keys, input method, drop, paste); the length
    // limit binds only then. roomBefore_ is the length the text had at the
    // start of that edit once its selection is taken away.
    bool userEditing_ = false;
    qsizetype roomBefore_ = 0;
    QMetaObject::Connection menuBarWait_;
};

// A drop-down list, not editable: what it shows is what it holds, and a
// typed letter selects the item it starts with. The value is
// currentIndex(), or -1 for none; with none it shows noItemText.
class ComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString noItemText READ noItemText WRITE setNoItemText)
public:
    explicit ComboBox(QWidget* parent = nullptr);
    void selectItem(int index);  // outside the items: no item selected
    // What the box shows: the selected item's text, else noItemText.
    QString shownText() const { return currentIndex() < 0 ? noItemText_ : currentText(); }
    const QString& noItemText() const { return noItemText_; }
    void setNoItemText(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void labelForScreenReaders();

    QString noItemText_;
    QLabel* screenReaderLabel_ = nullptr;
};

// Free text whose lines are separated by CR LF, as the option file expects.
// Typing and pasting add no control character but line breaks and tabs.
// It keeps every character as it was set or typed: a no-break space, a line
// or paragraph separator inside a line (Qt's plain text would make them a
// blank and line breaks).
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    QString text() const;  // lines joined with CR LF
    void setText(const QString& text);  // CR LF or LF between lines

protected:
    void insertFromMimeData(const QMimeData* source) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void followDocument();
    static QString AsTyped(QString shown);

    QString exact_;  // the text with LF line breaks, one character per character of the document
    QString shown_;  // the document's raw text that exact_ stands for
};

// A push button that Enter presses while it has the focus.
class Button : public QPushButton {
    Q_OBJECT
    // As wide as its caption and some padding, at least square, rather than
    // the width of a dialog's buttons.
    Q_PROPERTY(bool fitsCaption READ fitsCaption WRITE setFitsCaption)
public:
    explicit Button(QWidget* parent = nullptr);
    bool fitsCaption() const { return fitsCaption_; }
    void setFitsCaption(bool fits);
    QSize sizeHint() const override;

private:
    bool fitsCaption_ = false;
};

// A static text that reports a primary-button click released over it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The dynamic property that gives a control its own hint for while it is
// disabled, saying when it can be used.
inline constexpr char kHintWhenDisabled[] = "hintWhenDisabled";

// Over a disabled control under `root` the hint shown says when it can be
// used: its own kHintWhenDisabled, else that of its nearest enabled parent
// with a hint, as on the platform where disabled controls take no mouse input.
void ShowParentHintsOverDisabledControls(QWidget* root);

}  // namespace platform
