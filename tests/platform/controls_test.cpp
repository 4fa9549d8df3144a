/*
 * Drives the platform controls in real shown windows through simulated keys, clicks and focus
 * changes, and checks the signals each control raises and the text or value it keeps. The Window
 * helper builds one active top-level window per test and adds controls to a vertical layout in
 * creation order, which is also the default tab order. Controls that need focus or key input are
 * tested only after showActive succeeds; the others are used without a window. Dispatched handlers
 * report failures through the scripted services' error boxes.
 */
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "support/scripted_services.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

using testing_support::Services;

// A shown top-level window, active, so that focus and key input behave as on a desktop.
class Window : public QWidget {
public:
    // The layout is parented to the window, so the layout and every control added later are
    // deleted with the window.
    Window() : layout_(new QVBoxLayout(this)) {}

    // Creates the control as a child of the window and appends it to the layout. Creation order is
    // also Qt's default tab order, which the tab tests rely on.
    template <typename T>
    T* add() {
        auto* widget = new T(this);
        layout_->addWidget(widget);
        return widget;
    }

    // Shows and activates the window, then waits for it to become active. It returns false if it
    // never does; callers assert on this because focus and key delivery need an active window.
    bool showActive() {
        show();
        QApplication::setActiveWindow(this);
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

private:
    QVBoxLayout* layout_;
};

// ---- RadioButton ----

TEST(RadioButton, SelectedIsReportedByCodeOrByClickAfterTheOldOneIsCleared) {
    // Both ways must give the same result, so each way runs in a fresh window with a already
    // selected.
    const struct {
        const char* name;
        void (*select)(RadioButton*);
    } ways[] = {
        {"by code", [](RadioButton* b) { b->setChecked(true); }},
        {"by click", [](RadioButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Window window;
        auto* a = window.add<RadioButton>();
        auto* b = window.add<RadioButton>();
        a->setText(QStringLiteral("a"));
        b->setText(QStringLiteral("b"));
        ASSERT_TRUE(window.showActive());
        a->setChecked(true);

        std::vector<bool> aSelectedWhenBRan;
        int aRuns = 0;
        // a is selected before this connect, so losing its selection sends toggled(false) and adds
        // 0. aRuns stays 0 only if a is never selected again.
        QObject::connect(a, &QRadioButton::toggled, [&](bool on) { aRuns += on; });
        // Records whether a was still selected at the moment b reported on; {false} shows that the
        // old button is cleared before the new one reports.
        QObject::connect(b, &QRadioButton::toggled, [&](bool on) {
            if (on) aSelectedWhenBRan.push_back(a->isChecked());
        });

        way.select(b);
        EXPECT_TRUE(b->isChecked());
        EXPECT_FALSE(a->isChecked());
        EXPECT_EQ(aSelectedWhenBRan, std::vector<bool>{false});

        way.select(b);  // already selected: no second run
        EXPECT_EQ(aSelectedWhenBRan.size(), 1u);
        EXPECT_EQ(aRuns, 0);
    }
}

// There are five controls in creation order: a field, three radio buttons, then another field.
// Each step starts from a field and tabs into the group. It checks that the focus lands on the
// selected button, that Space keeps it selected, and that the same key then leaves the group for
// the opposite field.
TEST(RadioButton, TabIntoAGroupLandsOnItsSelectedButtonAndSpaceChangesNothing) {
    Window window;
    auto* before = window.add<QLineEdit>();
    auto* a = window.add<RadioButton>();
    auto* b = window.add<RadioButton>();
    auto* c = window.add<RadioButton>();
    auto* after = window.add<QLineEdit>();
    ASSERT_TRUE(window.showActive());
    b->setChecked(true);

    const struct {
        QWidget* from;
        Qt::Key key;
        RadioButton* select;  // by code first, or nullptr
        RadioButton* lands;
    } steps[] = {
        {before, Qt::Key_Tab, nullptr, b},
        {after, Qt::Key_Backtab, nullptr, b},
        {before, Qt::Key_Tab, c, c},  // Qt's tab stop is still on b
        {after, Qt::Key_Backtab, a, a},
    };
    for (const auto& step : steps) {
        // Selecting by code before tabbing checks that the landing follows the current selection,
        // not the button the focus last sat on.
        if (step.select) step.select->setChecked(true);
        step.from->setFocus();
        QTest::keyClick(step.from, step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.lands);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(step.lands->isChecked());
        // Leaving the group forward or back passes no other button of it.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // Tab leaves to the field after the group and Backtab to the one before it; the cast makes
        // the conditional yield a QWidget* to compare with the focus widget.
        EXPECT_EQ(QApplication::focusWidget(), step.key == Qt::Key_Tab ? static_cast<QWidget*>(after) : before);
    }
}

// ---- TrackBar ----

TEST(TrackBar, ClampsAndReportsOnlyRealChanges) {
    // The starting value 4 is set before the connect, so it is not recorded.
    TrackBar bar;
    bar.setRange(0, 10);
    bar.setValue(4);
    std::vector<int> changes;
    QObject::connect(&bar, &QSlider::valueChanged, [&](int value) { changes.push_back(value); });

    // Trace: 15 clamps to 10, a change from 4. Setting 10 and then 12 both leave 10, so no signal.
    // -3 clamps to 0, a change. 0 stays. 7 is a change. Only 10, 0 and 7 are reported.
    const struct {
        int set;
        int position;
    } steps[] = {{15, 10}, {10, 10}, {12, 10}, {-3, 0}, {0, 0}, {7, 7}};
    for (const auto& s : steps) {
        bar.setValue(s.set);
        EXPECT_EQ(bar.value(), s.position) << "set " << s.set;
    }
    EXPECT_EQ(changes, (std::vector<int>{10, 0, 7}));
}

TEST(TrackBar, NewMaximumBelowMinimumIsIgnoredAndBelowPositionPullsThePositionDown) {
    TrackBar bar;
    bar.setRange(0, 500);
    bar.setValue(300);
    std::vector<int> changes;
    QObject::connect(&bar, &QSlider::valueChanged, [&](int value) { changes.push_back(value); });

    // -5 lies below the minimum 0, so the call leaves the maximum, minimum and value as they were
    // and emits nothing.
    bar.setMaximumAboveMinimum(-5);
    EXPECT_EQ(bar.maximum(), 500);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.value(), 300);
    EXPECT_TRUE(changes.empty());

    // 200 is above the minimum but below the value 300, so the value is pulled down to 200 and
    // that one change is reported.
    bar.setMaximumAboveMinimum(200);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 200);
    EXPECT_EQ(changes, std::vector<int>{200});

    bar.setMaximumAboveMinimum(0);  // narrows the bar to 0..0
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(changes, (std::vector<int>{200, 0}));
}

// ---- Edit ----

TEST(Edit, TextChangedComesOnlyWhenTheTextDiffers) {
    // The steps set the text in order. The running count grows only when the new text differs from
    // the old one, so repeating "100" or "" adds nothing, while clearing to "" counts as a change.
    Edit edit;
    int changes = 0;
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
    const struct {
        const char* text;
        int changes;
    } steps[] = {{"100", 1}, {"100", 1}, {"50", 2}, {"", 3}, {"", 3}};
    for (const auto& s : steps) {
        edit.setText(QString::fromUtf8(s.text));
        EXPECT_EQ(changes, s.changes) << "after \"" << s.text << '"';
    }
}

class EditInWindow : public ::testing::Test {
protected:
    // Assertions in SetUp stop the test when the window cannot be activated or the field does not
    // take focus; processEvents lets the focus change be delivered before it is checked.
    void SetUp() override {
        edit = window.add<Edit>();
        other = window.add<Edit>();
        ASSERT_TRUE(window.showActive());
        edit->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
    }
    Window window;
    Edit* edit = nullptr;
    Edit* other = nullptr;
};

// Typed input stops at 3 characters, so of "12345" only "123" stays. After code sets six
// characters, typing is refused while the text is at or over 3, but deleting still works. From
// "12" the typed 8 fits and the 9 is refused, giving "128".
TEST_F(EditInWindow, LengthLimitBindsTypingButNotCode) {
    edit->setMaxInputLength(3);
    QTest::keyClicks(edit, QStringLiteral("12345"));
    EXPECT_EQ(edit->text(), "123");

    edit->setText(QStringLiteral("123456"));  // code may set more
    EXPECT_EQ(edit->text(), "123456");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("7"));  // but typing cannot lengthen it
    EXPECT_EQ(edit->text(), "123456");
    QTest::keyClick(edit, Qt::Key_Backspace);  // and the user can shorten it
    EXPECT_EQ(edit->text(), "12345");
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->text(), "12345");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("89"));
    EXPECT_EQ(edit->text(), "128");

    // Typing over a selection replaces it within the limit.
    edit->selectAll();
    // With all three characters selected, 4 replaces the selection, 5 and 6 fill the field up to
    // 3, and 7 is refused, giving "456".
    QTest::keyClicks(edit, QStringLiteral("4567"));
    EXPECT_EQ(edit->text(), "456");
}

// Once the user has typed "12", the slot writes five characters. The limit binds only typed input,
// so the longer text stays.
TEST_F(EditInWindow, ASlotMayWriteALongerTextWhileTheUserTypes) {
    edit->setMaxInputLength(3);
    QObject::connect(edit, &QLineEdit::textChanged, [this] {
        if (edit->text() == QStringLiteral("12")) edit->setText(QStringLiteral("99999"));
    });
    QTest::keyClicks(edit, QStringLiteral("12"));
    EXPECT_EQ(edit->text(), "99999");
}

TEST_F(EditInWindow, EnterIsReportedAsAKeyAndGoesOnToTheWindow) {
    std::vector<char> keys;
    QObject::connect(edit, &Edit::keyPressed, [&](char key) { keys.push_back(key); });
    int windowSawEnter = 0;
    // Counts Return presses that reach the window itself. Such an event gets there only if the
    // field left it unaccepted and Qt passed it on to the parent. Returning false lets every event
    // go on.
    struct Spy : QObject {
        int* count;
        explicit Spy(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) ++*count;
            return false;
        }
    } spy(&windowSawEnter);
    window.installEventFilter(&spy);

    QTest::keyClicks(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Each key pressed in the field is reported as a char, with Return as '\r'.
    EXPECT_EQ(keys, (std::vector<char>{'7', '\r'}));
    EXPECT_EQ(windowSawEnter, 1);  // not consumed by the field
    EXPECT_EQ(edit->text(), "7");
    window.removeEventFilter(&spy);
}

TEST_F(EditInWindow, MovingTheFocusToAnotherControlIsAnExit) {
    int exits = 0;
    QObject::connect(edit, &Edit::exited, [&] { ++exits; });
    // The focus leaving the field for another control by Tab counts as one exit.
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);

    edit->setFocus(Qt::MouseFocusReason);  // coming back is no exit
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
}

// Each case sets the starting text, then either pastes with Ctrl+V at the cursor or sets the text
// by code. Everything from the first line break on is dropped, so "\nY" pasted at the end adds
// nothing.
TEST_F(EditInWindow, NeverHoldsALineBreakAndTakesTextOfAnyLength) {
    const struct {
        const char* before;
        int cursor;
        const char* pasted;  // null: the text is set by code
        const char* set;
        const char* after;
    } cases[] = {
        {"", 0, nullptr, "a\nb", "a"},
        {"", 0, nullptr, "a\r\nb", "a"},
        {"", 0, "/tmp/x y/game.dsk\r\n", nullptr, "/tmp/x y/game.dsk"},
        {"abcd", 2, "X\nY", nullptr, "abXcd"},
        {"abcd", 4, "\nY", nullptr, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted ? c.pasted : c.set);
        edit->setText(QString::fromUtf8(c.before));
        if (c.pasted) {
            edit->setCursorPosition(c.cursor);
            // Writes the system clipboard, which the paste then reads.
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            edit->setText(QString::fromUtf8(c.set));
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.after));
    }
    // 100000 characters is above QLineEdit's default maximum length of 32767, so the field must
    // accept text longer than that default.
    const QString longText(100000, QLatin1Char('x'));
    edit->setText(longText);
    EXPECT_EQ(edit->text(), longText);
}

TEST_F(EditInWindow, TheMenuBarTakingTheFocusIsNoExitUnlessTheFocusGoesOnElsewhere) {
    // The menu bar is added to the window's layout so that it can take the focus as it would after
    // Alt or a mnemonic.
    auto* menuBar = window.add<QMenuBar>();
    menuBar->addMenu(QStringLiteral("&File"));
    menuBar->show();
    int exits = 0;
    QObject::connect(edit, &Edit::exited, [&] { ++exits; });

    // Alt or a mnemonic, then the menu bar gives the focus back.
    menuBar->setFocus(Qt::MenuBarFocusReason);
    ASSERT_TRUE(menuBar->hasFocus());
    EXPECT_EQ(exits, 0);
    edit->setFocus(Qt::MenuBarFocusReason);
    EXPECT_EQ(exits, 0);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(exits, 1);  // a real exit after a menu visit

    // From the menu bar the user clicks another control.
    edit->setFocus(Qt::MouseFocusReason);
    menuBar->setFocus(Qt::MenuBarFocusReason);
    // The field already lost the focus to the menu bar, yet the move on to another control still
    // counts as its exit.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(exits, 2);
    edit->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(exits, 2);
}

TEST_F(EditInWindow, OnlyThePrimaryButtonsDoubleClickIsReported) {
    int runs = 0;
    QObject::connect(edit, &Edit::doubleClicked, [&] { ++runs; });
    // Middle, back and forward double clicks must not raise doubleClicked; streaming the button
    // shows which one failed.
    for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        QTest::mouseDClick(edit, button);
        EXPECT_EQ(runs, 0) << button;
    }
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

// ---- ComboBox ----

TEST(ComboBox, IndexOutsideTheItemsSelectsNothingAndShowsTheNoItemText) {
    // With three items, index 2 is the last valid one and shows "c".
    ComboBox box;
    box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    box.setNoItemText(QStringLiteral("TYPE"));
    box.selectItem(2);
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.shownText(), "c");

    // 3 is one past the last item, and -1 and -2 are negative. Each case first selects item 1 so
    // that it starts from a real selection.
    for (const int outside : {7, 3, -1, -2}) {
        box.selectItem(1);
        box.selectItem(outside);
        EXPECT_EQ(box.currentIndex(), -1) << outside;
        EXPECT_EQ(box.shownText(), "TYPE") << outside;
        EXPECT_EQ(box.placeholderText(), "TYPE") << outside;  // what Qt draws with no item
    }
}

// ---- Memo ----

TEST(Memo, LinesAreJoinedWithCrLf) {
    // A lone LF becomes CRLF. Existing CRLF pairs, empty lines and a final break are kept, and
    // empty text stays empty.
    Memo memo;
    const struct {
        const char* set;
        const char* text;
    } cases[] = {
        {"-vsync\r\n-joy 1", "-vsync\r\n-joy 1"},
        {"-vsync\n-joy 1", "-vsync\r\n-joy 1"},
        {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        memo.setText(QString::fromUtf8(c.set));
        EXPECT_EQ(memo.text(), QString::fromUtf8(c.text));
    }
}

// Qt's plain text turns these into a blank and line breaks.
TEST(Memo, KeepsEveryCharacterThroughEditsElsewhere) {
    Window window;
    Memo* memo = window.add<Memo>();
    ASSERT_TRUE(window.showActive());
    memo->setFocus();
    // The special string must come back unchanged from setText, and again after typing, a new line
    // and a deletion elsewhere in the text.
    const QString special = QStringLiteral("a") + QChar(0xA0) + QChar(0x2028) + QChar(0x2029) + QChar(0xFDD0) +
                            QChar(0xFDD1) + QStringLiteral("b");
    memo->setText(special + QStringLiteral("\r\nline 2"));
    EXPECT_EQ(memo->text(), special + QStringLiteral("\r\nline 2"));

    // Typing after the text, a new line included, leaves the special characters.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("!"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Typing a no-break space checks that typed special characters are kept too, not only ones set
    // by code.
    QTest::keyClicks(memo, QStringLiteral("3") + QChar(0xA0));
    EXPECT_EQ(memo->text(), special + QStringLiteral("\r\nline 2!\r\n3") + QChar(0xA0));

    // Removing the first line break joins the lines and keeps the rest.
    QTextCursor atLine2(memo->document());
    atLine2.setPosition(static_cast<int>(special.size()) + 1);
    memo->setTextCursor(atLine2);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->text(), special + QStringLiteral("line 2!\r\n3") + QChar(0xA0));

    // A cleared memo returns an empty string, not a lone line break.
    memo->clear();
    EXPECT_EQ(memo->text(), QString());
}

// ---- Button and the dispatcher ----

TEST(Button, EnterPressesTheFocusedButton) {
    // A new window is made for each key so that nothing from the Return run carries into the Enter
    // run; only the focused second button may be clicked.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        Window window;
        auto* first = window.add<Button>();
        auto* second = window.add<Button>();
        int firstClicks = 0;
        int secondClicks = 0;
        QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
        QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
        ASSERT_TRUE(window.showActive());
        second->setFocus();
        QApplication::processEvents();
        QTest::keyClick(second, key);
        EXPECT_EQ(firstClicks, 0);
        EXPECT_EQ(secondClicks, 1);
    }
}

TEST(Button, AnErrorInItsHandlerIsShownOnceAndTheProgramGoesOn) {
    Window window;
    auto* button = window.add<Button>();
    auto* field = window.add<Edit>();
    field->setText(QStringLiteral("abc"));
    int completed = 0;
    // ConnectDispatched routes the click through the dispatcher, so the handler's failed Status is
    // shown as an error box with a full stop. The handler takes the bool argument of clicked.
    ConnectDispatched(button, &QPushButton::clicked, &window, [&](bool) {
        const Result<int> number = StrToInt(field->text());
        if (number) ++completed;
        return number.status();
    });
    ASSERT_TRUE(window.showActive());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Services().errorBoxes, std::vector<QString>{QStringLiteral("'abc' は整数ではありません。")});
    EXPECT_EQ(completed, 0);

    // With "12" the handler succeeds, so completed rises and no second box appears.
    field->setText(QStringLiteral("12"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Services().errorBoxes.size(), 1u);
}

// ---- ClickLabel ----

TEST(ClickLabel, ReportsAClickReleasedOverIt) {
    Window window;
    auto* label = window.add<ClickLabel>();
    label->setText(QStringLiteral("credit"));
    int clicks = 0;
    QObject::connect(label, &ClickLabel::clicked, [&] { ++clicks; });
    ASSERT_TRUE(window.showActive());
    // A left click pressed and released over the label counts; the right click does not.
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace platform
