// The two windows as built from their designs: which group holds each
// control, default states, wiring, tab order, page keys, menu, shortcuts.
// Places and sizes are the layout's (window_layout_test.cpp).
#include "platform/application.h"
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "ui/main_window.h"
#include "ui/about_window.h"
#include "ui/window_parts.h"
#include "ui/window_font.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QAbstractButton>
#include <QAccessible>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

// Readable failure messages.
std::ostream& operator<<(std::ostream& out, const QRect& r) {
    // Prints a rectangle as "x,y wxh" so GoogleTest failure messages show it in one short form;
    // QRect(10, 20, 30, 40) prints as "10,20 30x40".
    return out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

using testing_support::Part;

// Class names as metaObject()->className() reports them, so each must carry its namespace exactly;
// the table's cls column is compared to them with STREQ, and a subclass reports its own name, not
// these.
constexpr const char* kButton = "platform::Button";
constexpr const char* kEdit = "platform::Edit";
constexpr const char* kRadio = "platform::RadioButton";
constexpr const char* kCheck = "QCheckBox";
constexpr const char* kBar = "platform::TrackBar";
constexpr const char* kCombo = "platform::ComboBox";
constexpr const char* kMemo = "platform::Memo";
constexpr const char* kLabel = "QLabel";
constexpr const char* kGroup = "QGroupBox";
constexpr const char* kTabs = "QTabWidget";

// Decodes a UTF-8 literal explicitly, because the table, captions and hints hold non-ASCII text
// that must compare equal to the widgets' QStrings.
QString Q(const char* text) { return QString::fromUtf8(text); }


// Fixture shared by the window tests: SetUp builds a fresh main window for every test, so radio
// choices, the shown page, focus, a closed window or a turned-off sound source never carry over
// from one test to the next.
class UiTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every window is built under the same application
    // font; the table test's font-size check compares each control against the window under this
    // font.
    static void SetUpTestSuite() {
        // The window font as the program sets it.
        QApplication::setFont(ui::WindowFont(QApplication::font()));
    }

    // The about window is read from the main window each time, so `about` always refers to the
    // window built for the current test.
    void SetUp() override {
        window = std::make_unique<MainWindow>();
        about = &window->aboutWindow();
    }

    // Key clicks, shortcuts and focus checks need the window active; a failed ASSERT here records
    // the failure but returns only from this helper, not from the calling test.
    void showActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Finds a descendant by object name anywhere under the window, recursively; T may be any
    // QObject type, which is how actions and menus are found too. A name that is absent, or
    // present with another type, gives a non-fatal failure naming it and returns nullptr.
    template <typename T = QWidget>
    T* child(const char* name) const {
        auto* found = window->findChild<T*>(Q(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Owned here and destroyed after each test, taking its child widgets and actions with it.
    std::unique_ptr<MainWindow> window;
    // Not owned: points into the main window, so it is only valid while `window` holds the same
    // window.
    AboutWindow* about = nullptr;
};

// The state a control is created in, in a few words.
QString DefaultState(QWidget* w) {
    // Parts are added in a fixed order (class-specific text, then "notab", then "disabled"), so a
    // disabled edit reads "'0' max3 disabled" and the table strings must follow that order.
    QStringList parts;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) parts << (radio->isChecked() ? "on" : "off");
    if (auto* check = qobject_cast<QCheckBox*>(w)) parts << (check->isChecked() ? "on" : "off");
    // A track bar reads "value min..max single/page ticks"; cpuSpeedSlider with value 100, range
    // 0..500, steps 2 and 10, ticks below only at its ends gives "100 0..500 2/10 ends".
    if (auto* bar = qobject_cast<platform::TrackBar*>(w)) {
        const bool below = bar->tickPosition() == QSlider::TicksBelow;
        // Counts as end ticks only when the interval spans the whole range, e.g. interval 500 on
        // 0..500, so nothing but the two end marks is drawn.
        const bool ends = bar->endTicksOnly() && bar->tickInterval() == bar->maximum() - bar->minimum();
        // Ticks not below read "noticks", interval 1 reads "each", and any other arrangement reads
        // "?", which matches no table entry and so fails.
        const QString ticks = !below ? "noticks" : ends ? "ends" : bar->tickInterval() == 1 ? "each" : "?";
        parts << QString("%1 %2..%3 %4/%5 %6")
                     .arg(bar->value()).arg(bar->minimum()).arg(bar->maximum())
                     .arg(bar->singleStep()).arg(bar->pageStep()).arg(ticks);
    }
    if (auto* edit = qobject_cast<platform::Edit*>(w)) {
        parts << QString("'%1'").arg(edit->text());
        // A maximum input length of zero or less is left out, so an unlimited edit reads just its
        // quoted text, e.g. "''".
        if (edit->maxInputLength() > 0) parts << QString("max%1").arg(edit->maxInputLength());
        if (edit->maxLength() != std::numeric_limits<int>::max()) parts << "maxLength!";  // a limit would cut text set by code
    }
    if (auto* combo = qobject_cast<platform::ComboBox*>(w))
        parts << QString("%1 '%2'").arg(combo->currentIndex()).arg(combo->shownText());
    if (auto* memo = qobject_cast<platform::Memo*>(w)) parts << QString("'%1'").arg(memo->text());
    // A radio group's tab stop goes with its selection.
    if (qobject_cast<QPushButton*>(w) && !(w->focusPolicy() & Qt::TabFocus)) parts << "notab";
    // Added last, so a disabled control's text always ends in "disabled".
    if (!w->isEnabled()) parts << "disabled";
    return parts.join(' ');
}

// The signals of `object` with the number of connections each has, as Qt's
// object dump lists them.
QStringList* dumpedLines = nullptr;
// Counts connections from the text dumpObjectInfo writes through the message handler, which is
// swapped for one that collects lines. The handler must be a captureless lambda to convert to a
// QtMessageHandler, so it reaches the local list through the file-level pointer.
std::map<QString, int> SignalConnections(QObject* object) {
    QStringList lines;
    dumpedLines = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { *dumpedLines << line; });
    object->dumpObjectInfo();
    // The previous handler goes back straight after the dump, so later log output is not
    // swallowed, and the pointer is cleared before `lines` goes out of scope.
    qInstallMessageHandler(previous);
    dumpedLines = nullptr;
    std::map<QString, int> connections;
    QString signal;
    // Lines after "signal: name" belong to that signal; each "-->" or "<functor" line under it is
    // one connection. "SIGNALS IN" starts the incoming list, so clearing the signal keeps those
    // lines from being counted.
    for (const QString& line : lines) {
        const QString item = line.trimmed();
        if (item.startsWith(QLatin1String("signal: "))) {
            // Drops the 8 characters of "signal: ", leaving the signature, e.g. "clicked(bool)".
            signal = item.mid(8);
        } else if (item == QLatin1String("SIGNALS IN")) {
            signal.clear();
        } else if (!signal.isEmpty() &&
                   (item.startsWith(QLatin1String("-->")) || item.startsWith(QLatin1String("<functor")))) {
            ++connections[signal];
        }
    }
    // A signal with no connection line has no entry; callers read it with operator[], which gives
    // 0.
    return connections;
}

// Which event hooks the window has wired: the signals with more connections
// than a new control of the same class has of its own.
QString Hooks(QWidget* w) {
    // C++20 template lambda: the pointer argument only selects the class to build a fresh instance
    // of, and its value is unused. A signal counts as wired when the window's control has more
    // connections than that fresh one, so connections a class makes in its own constructor are not
    // taken for the window's wiring.
    const auto wired = [w]<typename Control>(Control*, const char* signal) {
        Control fresh;
        const QString name = QLatin1String(signal);
        // Each call dumps both objects again; a Button with one connection on clicked(bool)
        // against none on a fresh Button yields "click".
        return SignalConnections(w)[name] > SignalConnections(&fresh)[name];
    };
    QStringList hooks;
    if (auto* b = qobject_cast<platform::Button*>(w); b && wired(b, "clicked(bool)")) hooks << "click";
    // A radio's toggled(bool) is reported as "click", matching the table's radios such as
    // msx1Radio.
    if (auto* r = qobject_cast<platform::RadioButton*>(w); r && wired(r, "toggled(bool)")) hooks << "click";
    if (auto* t = qobject_cast<platform::TrackBar*>(w); t && wired(t, "valueChanged(int)")) hooks << "change";
    // An edit may carry several hooks, always in the order change, key, exit, dblclick, so
    // cpuSpeedEdit reads "key exit".
    if (auto* e = qobject_cast<platform::Edit*>(w)) {
        if (wired(e, "textChanged(QString)")) hooks << "change";
        if (wired(e, "keyPressed(char)")) hooks << "key";
        if (wired(e, "exited()")) hooks << "exit";
        if (wired(e, "doubleClicked()")) hooks << "dblclick";
    }
    return hooks.join(' ');
}

// A control, the widget it sits in (the arrangement of groups), the state it
// is created in and the events the window wires.
struct Row {
    // Object name used to find the control with findChild.
    const char* name;
    const char* cls;
    // Object name of the direct parent widget, which is how group membership is checked.
    const char* parent;
    // Empty means DefaultState yields nothing, as for labels, groups and the tab widget.
    const char* state = "";
    // Empty means no signal has more connections than on a fresh control of the class.
    const char* hooks = "";
};

// Hint shared by the stereo, reverb and chorus controls; the hint test checks it on two of them.
const char* const kAweHint = "SB AWE32を使うときのみ、調節できます";

// Every control the pages hold, with class, direct parent, state at creation and wired hooks; the
// table test also fails for any page control whose name is not listed here.
const std::vector<Row> kMainWindow = {
    {"runButton", kButton, "clientArea", "", "click"},
    {"saveButton", kButton, "clientArea", "", "click"},
    {"loadButton", kButton, "clientArea", "", "click"},
    {"quitButton", kButton, "clientArea", "", "click"},
    {"settingsPages", kTabs, "clientArea"},
    // Page "一般"
    {"cartridgeGroup", kGroup, "generalPage"},
    {"cartridge1Label", kLabel, "cartridgeGroup"},
    {"cartridge2Label", kLabel, "cartridgeGroup"},
    {"cartridge1Edit", kEdit, "cartridgeGroup", "''", "dblclick"},
    {"cartridge2Edit", kEdit, "cartridgeGroup", "''", "dblclick"},
    {"mapper1Combo", kCombo, "cartridgeGroup", "-1 'MEGAROM TYPE'"},
    {"mapper2Combo", kCombo, "cartridgeGroup", "-1 'MEGAROM TYPE'"},
    {"clearCartridge1Button", kButton, "cartridgeGroup", "", "click"},
    {"clearCartridge2Button", kButton, "cartridgeGroup", "", "click"},
    {"browseCartridge1Button", kButton, "cartridgeGroup", "", "click"},
    {"browseCartridge2Button", kButton, "cartridgeGroup", "", "click"},
    {"diskGroup", kGroup, "generalPage"},
    {"driveALabel", kLabel, "diskGroup"},
    {"driveBLabel", kLabel, "diskGroup"},
    {"driveAEdit", kEdit, "diskGroup", "''", "dblclick"},
    {"driveBEdit", kEdit, "diskGroup", "''", "dblclick"},
    {"clearDriveAButton", kButton, "diskGroup", "", "click"},
    {"clearDriveBButton", kButton, "diskGroup", "", "click"},
    {"browseDriveAButton", kButton, "diskGroup", "", "click"},
    {"browseDriveBButton", kButton, "diskGroup", "", "click"},
    {"tapeGroup", kGroup, "generalPage"},
    {"tapeEdit", kEdit, "tapeGroup", "''", "dblclick"},
    {"clearTapeButton", kButton, "tapeGroup", "", "click"},
    {"browseTapeButton", kButton, "tapeGroup", "", "click"},
    {"versionGroup", kGroup, "generalPage"},
    {"msx1Radio", kRadio, "versionGroup", "off", "click"},
    {"msx2Radio", kRadio, "versionGroup", "on", "click"},
    {"msx2PlusRadio", kRadio, "versionGroup", "off", "click"},
    {"videoSystemGroup", kGroup, "generalPage"},
    {"ntscRadio", kRadio, "videoSystemGroup", "on"},
    {"palRadio", kRadio, "videoSystemGroup", "off"},
    {"cpuSpeedGroup", kGroup, "generalPage"},
    {"cpuSpeedSlider", kBar, "cpuSpeedGroup", "100 0..500 2/10 ends", "change"},
    {"cpuSpeedMinimumLabel", kLabel, "cpuSpeedGroup"},
    {"cpuSpeedMaximumLabel", kLabel, "cpuSpeedGroup"},
    {"cpuSpeedDown10Button", kButton, "cpuSpeedGroup", "notab", "click"},
    {"cpuSpeedDown1Button", kButton, "cpuSpeedGroup", "notab", "click"},
    {"cpuSpeedEdit", kEdit, "cpuSpeedGroup", "'100' max5", "key exit"},
    {"cpuSpeedUp1Button", kButton, "cpuSpeedGroup", "notab", "click"},
    {"cpuSpeedUp10Button", kButton, "cpuSpeedGroup", "notab", "click"},
    // Page "サウンド"
    {"fmGroup", kGroup, "soundPage"},
    {"fmOffRadio", kRadio, "fmGroup", "on"},
    {"fmOpl2Radio", kRadio, "fmGroup", "off"},
    {"fmMpu401Radio", kRadio, "fmGroup", "off"},
    {"fmOpl2Mpu401Radio", kRadio, "fmGroup", "off"},
    {"sccGroup", kGroup, "soundPage"},
    {"sccOffRadio", kRadio, "sccGroup", "off"},
    {"sccOnRadio", kRadio, "sccGroup", "on"},
    {"soundSourceGroup", kGroup, "soundPage"},
    {"soundSourceSilentRadio", kRadio, "soundSourceGroup", "off", "click"},
    {"soundSourceSpeakerRadio", kRadio, "soundSourceGroup", "off", "click"},
    {"soundSourceAdlibRadio", kRadio, "soundSourceGroup", "off", "click"},
    {"soundSourceSoundBlasterRadio", kRadio, "soundSourceGroup", "off", "click"},
    {"soundSourceGravisRadio", kRadio, "soundSourceGroup", "off", "click"},
    {"soundSourceAwe32Radio", kRadio, "soundSourceGroup", "off", "click"},
    {"soundSourceAutoRadio", kRadio, "soundSourceGroup", "on", "click"},
    {"soundQualityGroup", kGroup, "soundPage"},
    {"soundQualityLowLabel", kLabel, "soundQualityGroup"},
    {"soundQualityHighLabel", kLabel, "soundQualityGroup"},
    {"soundQualitySlider", kBar, "soundQualityGroup", "3 1..5 1/1 each disabled"},
    {"stereoGroup", kGroup, "soundPage"},
    {"stereoMonoLabel", kLabel, "stereoGroup"},
    {"stereoHighLabel", kLabel, "stereoGroup"},
    {"stereoSlider", kBar, "stereoGroup", "0 0..100 1/2 each disabled", "change"},
    {"stereoEdit", kEdit, "stereoGroup", "'0' max3 disabled", "change"},
    {"reverbGroup", kGroup, "soundPage"},
    {"reverbNoneLabel", kLabel, "reverbGroup"},
    {"reverbMaxLabel", kLabel, "reverbGroup"},
    {"reverbSlider", kBar, "reverbGroup", "7 0..100 1/2 each disabled", "change"},
    {"reverbEdit", kEdit, "reverbGroup", "'7' max3 disabled", "change"},
    {"chorusGroup", kGroup, "soundPage"},
    {"chorusNoneLabel", kLabel, "chorusGroup"},
    {"chorusMaxLabel", kLabel, "chorusGroup"},
    {"chorusSlider", kBar, "chorusGroup", "0 0..100 1/2 each disabled", "change"},
    {"chorusEdit", kEdit, "chorusGroup", "'0' max3 disabled", "change"},
    {"speakerChannelsGroup", kGroup, "soundPage"},
    {"speakerChannelsEdit", kEdit, "speakerChannelsGroup", "'3,2,1' disabled"},
    // Page "ビデオなど"
    {"videoModeGroup", kGroup, "videoPage"},
    {"videoMode320x200Radio", kRadio, "videoModeGroup", "on"},
    {"videoMode320x240Radio", kRadio, "videoModeGroup", "off"},
    {"videoMode640x480Radio", kRadio, "videoModeGroup", "off"},
    {"videoMode256x212Radio", kRadio, "videoModeGroup", "off"},
    {"vgaModeCheck", kCheck, "videoPage", "off"},
    {"syncCheck", kCheck, "videoPage", "on"},
    {"spriteLimitCheck", kCheck, "videoPage", "off"},
    {"swapButtonsCheck", kCheck, "videoPage", "off"},
    {"updatePeriodGroup", kGroup, "videoPage"},
    {"updatePeriodEdit", kEdit, "updatePeriodGroup", "'2' max3", "key exit"},
    {"updatePeriodDownButton", kButton, "updatePeriodGroup", "notab", "click"},
    {"updatePeriodUpButton", kButton, "updatePeriodGroup", "notab", "click"},
    {"screenAdjustGroup", kGroup, "videoPage"},
    {"screenAdjustNoneRadio", kRadio, "screenAdjustGroup", "on"},
    {"screenAdjustHorizontalRadio", kRadio, "screenAdjustGroup", "off"},
    {"screenAdjustVerticalRadio", kRadio, "screenAdjustGroup", "off"},
    {"screenAdjustBothRadio", kRadio, "screenAdjustGroup", "off"},
    {"ramGroup", kGroup, "videoPage"},
    {"ram64KRadio", kRadio, "ramGroup", "off"},
    {"ram128KRadio", kRadio, "ramGroup", "on"},
    {"ram256KRadio", kRadio, "ramGroup", "off"},
    {"vramGroup", kGroup, "videoPage"},
    {"vram32KRadio", kRadio, "vramGroup", "off"},
    {"vram64KRadio", kRadio, "vramGroup", "off"},
    {"vram128KRadio", kRadio, "vramGroup", "on"},
    {"maxSpeedGroup", kGroup, "videoPage"},
    {"maxSpeedEdit", kEdit, "maxSpeedGroup", "'500' max5", "key exit"},
    {"maxSpeedApplyButton", kButton, "maxSpeedGroup", "", "click"},
    {"otherOptionsGroup", kGroup, "videoPage"},
    {"otherOptionsMemo", kMemo, "otherOptionsGroup", "''"},
};

// Checks each row, then the reverse direction (nothing unlisted on the pages), the combo items and
// the default settings.
TEST_F(UiTest, MainWindowControlsMatchTheLayoutTable) {
    std::set<QString> listed;
    for (const Row& row : kMainWindow) {
        SCOPED_TRACE(row.name);
        // Collected before the lookup, so a listed name that fails to resolve still counts as
        // known in the unlisted check.
        listed.insert(Q(row.name));
        QWidget* w = child(row.name);
        // child() has already recorded the failure; skipping avoids dereferencing nullptr.
        if (!w) continue;
        EXPECT_STREQ(w->metaObject()->className(), row.cls);
        // Compares the direct parent, so a control placed in a nested widget inside its group
        // fails here.
        EXPECT_EQ(w->parentWidget()->objectName(), Q(row.parent));
        EXPECT_EQ(DefaultState(w), Q(row.state));
        EXPECT_EQ(Hooks(w), Q(row.hooks));
        // The window's font, only bolder here and there: no size of its own.
        EXPECT_EQ(QFontInfo(w->font()).pointSizeF(), QFontInfo(window->font()).pointSizeF());
    }

    // Nothing on the pages that the table does not know.
    for (QWidget* w : child("settingsPages")->findChildren<QWidget*>()) {
        // Only these kinds count as controls; page widgets, layouts and other plain containers are
        // passed over.
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            // The line edit inside an editable combo box belongs to the combo, which has its own
            // row.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
            // Qt's internal children carry "qt_" names, and the tab bar's own child widgets are
            // part of the tab widget, so neither needs a row.
            if (w->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(w->parentWidget())) continue;
            EXPECT_TRUE(listed.count(w->objectName())) << "unlisted " << w->objectName().toStdString();
        }
    }

    // Both mapper combos must list the same six entries in this order, each text carrying its own
    // index.
    const QStringList megaRomTypes = {"0:Konami 8KB", "1:Konami 16KB", "2:Konami5 8KB",
                                      "3:Konami4 16KB", "4:ASCII 8KB", "5:ASCII 16KB"};
    for (const char* name : {"mapper1Combo", "mapper2Combo"}) {
        auto* combo = child<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, megaRomTypes) << name;
    }

    // The settings' default is the state the window is created in.
    EXPECT_EQ(window->settings(), launch::LaunchSettings());
}

// For each case a sound source is chosen and a page shown, then focus starts on the tab bar and
// steps through the expected stops forwards and backwards.
TEST_F(UiTest, TabVisitsTheShowingPageInReadingOrderThenTheButtons) {
    struct Case {
        int page;
        const char* source;  // a sound source chosen first: it enables its controls
        // Names after the tab bar; a radio group is named by its group box because stopName maps
        // any radio to its parent.
        std::vector<const char*> stops;  // after the tab bar; a radio group is one stop
    };
    const std::vector<Case> cases = {
        {0, nullptr,
         {"cartridge1Edit", "browseCartridge1Button", "clearCartridge1Button", "mapper1Combo", "cartridge2Edit",
          "browseCartridge2Button", "clearCartridge2Button", "mapper2Combo", "driveAEdit", "browseDriveAButton",
          "clearDriveAButton", "driveBEdit", "browseDriveBButton", "clearDriveBButton", "versionGroup",
          "videoSystemGroup", "tapeEdit", "browseTapeButton", "clearTapeButton", "cpuSpeedSlider", "cpuSpeedEdit"}},
        // The sound-dependent controls are disabled at creation, so Tab passes them by.
        {1, nullptr, {"fmGroup", "soundSourceGroup", "sccGroup"}},
        {1, "soundSourceSoundBlasterRadio", {"fmGroup", "soundSourceGroup", "sccGroup", "soundQualitySlider"}},
        {1, "soundSourceAwe32Radio",
         {"fmGroup", "soundSourceGroup", "sccGroup", "stereoSlider", "stereoEdit", "reverbSlider", "reverbEdit",
          "chorusSlider", "chorusEdit"}},
        {1, "soundSourceSpeakerRadio", {"fmGroup", "soundSourceGroup", "sccGroup", "speakerChannelsEdit"}},
        {2, nullptr,
         {"videoModeGroup", "vgaModeCheck", "syncCheck", "spriteLimitCheck", "swapButtonsCheck", "screenAdjustGroup",
          "updatePeriodEdit", "ramGroup", "vramGroup", "maxSpeedEdit", "maxSpeedApplyButton", "otherOptionsMemo"}},
    };
    showActive();
    auto* tabs = child<QTabWidget>("settingsPages");
    // Climbs past "qt_"-named widgets, such as the tab bar inside the tab widget or a combo's
    // field, to the named control; a radio becomes its group, so any radio of the group reads as
    // one stop, and no focus reads "(none)".
    const auto stopName = [] {
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().startsWith("qt_")) w = w->parentWidget();  // tab bar, combo field
        if (qobject_cast<QRadioButton*>(w)) w = w->parentWidget();
        return w ? w->objectName() : QString("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << (c.source ? c.source : ""));
        // With no source given Auto is chosen, which also undoes the previous case's choice so its
        // enabled controls do not stay in the tab order.
        child<platform::RadioButton>(c.source ? c.source : "soundSourceAutoRadio")->setChecked(true);
        tabs->setCurrentIndex(c.page);
        QStringList expected = {"settingsPages"};
        for (const char* name : c.stops) expected << name;
        // The cycle ends on the tab bar again; for the page 1 case without a source that is 9
        // names, and 8 Tab presses, wrapping from quitButton back to settingsPages.
        expected << "runButton" << "saveButton" << "loadButton" << "quitButton" << "settingsPages";

        // TabFocusReason gives the tab bar focus as a Tab press would, so the walk starts from the
        // first stop.
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        QStringList forwards = {stopName()};
        for (int step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forwards << stopName();
        }
        EXPECT_EQ(forwards, expected);
        // Backtab starts where the forward walk ended, settingsPages; after reversing, both ends
        // are settingsPages again, so the same expected list applies.
        QStringList backwards = {stopName()};
        for (int step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backwards << stopName();
        }
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, expected);
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is, and the
// focus never stays behind on a page no longer shown.
TEST_F(UiTest, CtrlTabTurnsThePageFromAnyControl) {
    // Page shown before the key press.
    struct Case {
        int page;
        // Control that holds the focus when the key is pressed.
        const char* focus;
        // True sends Ctrl+Shift+Tab, false Ctrl+Tab.
        bool back;
        // Page expected afterwards; turning wraps, so forward from page 2 shows 0 and back from
        // page 0 shows 2.
        int shows;
    };
    // Covers the buttons outside the pages, an edit, a combo, a slider, the memo and a radio, in
    // both directions and across both wraps.
    const Case cases[] = {
        {0, "runButton", false, 1},      {1, "quitButton", false, 2},     {2, "saveButton", false, 0},
        {0, "runButton", true, 2},       {0, "cartridge1Edit", false, 1}, {0, "mapper2Combo", true, 2},
        {0, "cpuSpeedSlider", false, 1}, {2, "otherOptionsMemo", false, 0}, {2, "otherOptionsMemo", true, 1},
        {1, "soundSourceAutoRadio", true, 0}, {2, "maxSpeedEdit", false, 0},
    };
    showActive();
    auto* tabs = child<QTabWidget>("settingsPages");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << (c.back ? " back" : "") << " from " << c.page);
        tabs->setCurrentIndex(c.page);
        child(c.focus)->setFocus();
        // Makes sure the control could take focus, so the key press really starts from it.
        ASSERT_EQ(QApplication::focusWidget(), child(c.focus));
        if (c.back) {
            // Shift+Tab arrives as Key_Backtab, as from a keyboard, here with Ctrl added.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        }
        EXPECT_EQ(tabs->currentIndex(), c.shows);
        // Checks that the shown widget is the page with that index, not only that the index
        // changed.
        EXPECT_EQ(tabs->currentWidget(), tabs->widget(c.shows));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Focus left on a control of a page no longer shown would sit on a hidden widget, so this
        // fails if focus stayed behind.
        EXPECT_TRUE(QApplication::focusWidget()->isVisible()) << QApplication::focusWidget()->objectName().toStdString();
    }
}

// Records, with each box, the page the tab bar shows and the page shown.
class PageAtEachBox : public testing_support::ScriptedServices {
public:
    explicit PageAtEachBox(QTabWidget* tabs) : tabs_(tabs) {}
    void errorBox(const QString& text) override {
        record();
        ScriptedServices::errorBox(text);
    }
    void message(QWidget* owner, const QString& text) override {
        record();
        ScriptedServices::message(owner, text);
    }
    // One (tab bar index, shown page index) pair per box, in the order the boxes came.
    std::vector<std::pair<int, int>> seen;  // tab, page

private:
    // The tab bar's index and the shown page are read separately because they can disagree while a
    // page turn is still being carried out.
    void record() { seen.emplace_back(tabs_->tabBar()->currentIndex(), tabs_->indexOf(tabs_->currentWidget())); }
    QTabWidget* tabs_;
};

// Leaving a field by turning the page checks it; its error box comes while
// the tab bar and the page both still show the page the field is on.
TEST_F(UiTest, AFieldsErrorBoxComesWithTheTabOfItsOwnPage) {
    // The services are swapped in for this test and put back at its end, before `services` goes
    // out of scope.
    showActive();
    auto* tabs = child<QTabWidget>("settingsPages");
    PageAtEachBox services(tabs);
    platform::Application::instance().setServices(&services);
    // Two ways to turn the page from page 2: clicking the first tab, and Ctrl+Tab, which wraps
    // from page 2 to page 0.
    const struct {
        const char* how;
        std::function<void()> turn;
    } ways[] = {
        {"click", [&] { QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center()); }},
        {"Ctrl+Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        services.seen.clear();
        // The video page holds maxSpeedEdit, so the field is on the page shown when it gets focus.
        tabs->setCurrentIndex(2);
        child<platform::Edit>("maxSpeedEdit")->setFocus();
        // Text that makes leaving the field raise exactly one box, as the ASSERT below checks.
        child<platform::Edit>("maxSpeedEdit")->setText("4x");
        way.turn();
        ASSERT_EQ(services.seen.size(), 1u);
        // The single box must come while both the tab bar and the page still show page 2, the
        // field's own page.
        EXPECT_EQ(services.seen[0], std::make_pair(2, 2));
        // After the turn has settled, the tab bar and the page agree, whichever page ended up
        // shown.
        EXPECT_EQ(tabs->indexOf(tabs->currentWidget()), tabs->tabBar()->currentIndex());
        // A value the field accepts, so the next way starts from a field that leaves quietly.
        child<platform::Edit>("maxSpeedEdit")->setText("500");
    }
    platform::Application::instance().setServices(&testing_support::Services());
}

// A screen reader tells every control apart: each has a name of its own.
TEST_F(UiTest, EveryControlHasItsOwnAccessibleName) {
    showActive();
    QMap<QString, QString> owners;
    for (QWidget* w : child("clientArea")->findChildren<QWidget*>()) {
        // Counts anything that takes focus, plus every button even without focus, so the no-tab
        // step buttons need names too.
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        // Unnamed widgets and Qt's internal "qt_" children are not the window's own controls.
        if (!control || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr) << w->objectName().toStdString();
        // Qt on Linux names a combo box by its current text; a screen reader tells it apart by its
        // label, the first relation (a group's title comes after).
        QString name = accessible->text(QAccessible::Name);
        if (qobject_cast<QComboBox*>(w)) {
            const auto labels = accessible->relations(QAccessible::Label);
            // With a label relation the combo is known by that label's name; without one it keeps
            // the name Qt gave it.
            name = labels.isEmpty() ? name : labels.first().first->text(QAccessible::Name);
        }
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        // A repeated name is reported with both controls that carry it.
        EXPECT_FALSE(owners.contains(name)) << name.toStdString() << ": " << w->objectName().toStdString() << " and "
                                            << owners.value(name).toStdString();
        owners.insert(name, w->objectName());
    }
}

// For each case focus starts on a control beside a radio group, one key press must land on the
// group's checked radio, and Space on it must leave it checked.
TEST_F(UiTest, TabIntoARadioGroupFocusesItsSelectedButton) {
    struct Case {
        int page;
        const char* from;
        Qt::Key key;
        const char* lands;
        // The choice is not undone between cases, so the two cases that use it come last.
        bool msx1 = false;  // choose MSX1 first: 64KB and 32KB become selected
    };
    const Case cases[] = {
        {0, "clearDriveBButton", Qt::Key_Tab, "msx2Radio"},
        {0, "ntscRadio", Qt::Key_Backtab, "msx2Radio"},
        {1, "fmOffRadio", Qt::Key_Tab, "soundSourceAutoRadio"},
        {1, "soundSourceAutoRadio", Qt::Key_Tab, "sccOnRadio"},
        {2, "updatePeriodEdit", Qt::Key_Tab, "ram128KRadio"},
        {2, "ram128KRadio", Qt::Key_Tab, "vram128KRadio"},
        {2, "maxSpeedEdit", Qt::Key_Backtab, "vram128KRadio"},
        {2, "updatePeriodEdit", Qt::Key_Tab, "ram64KRadio", true},
        {2, "maxSpeedEdit", Qt::Key_Backtab, "vram32KRadio", true},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.lands);
        // Checking msx1Radio moves the RAM and VRAM selections to 64K and 32K, the radios the last
        // two cases expect focus on.
        if (c.msx1) child<platform::RadioButton>("msx1Radio")->setChecked(true);
        child<QTabWidget>("settingsPages")->setCurrentIndex(c.page);
        child(c.from)->setFocus();
        // Tab from the control before a group, or Backtab from the one after, enters it at its
        // checked radio.
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(QApplication::focusWidget(), child(c.lands));
        // Space on a checked radio keeps it checked, so this confirms focus landed on the selected
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(child<QRadioButton>(c.lands)->isChecked());
    }
}

TEST_F(UiTest, ADisabledControlShowsTheHintThatSaysWhenItCanBeUsed) {
    const struct {
        const char* control;
        const char* hint;
    } cases[] = {
        {"stereoSlider", kAweHint},
        {"reverbEdit", kAweHint},
        {"soundQualitySlider", "SoundBlasterを使うときのみ、調節できます"},
        {"speakerChannelsEdit", "内蔵スピーカーを使うときのみ、入力できます"},
    };
    showActive();
    // Shows the page that contains the control, hides any earlier tooltip, then sends a ToolTip
    // help event at the control's centre; the result is the tooltip's text, or empty when none
    // appears.
    const auto hintOver = [&](const char* name) {
        QWidget* w = child(name);
        // Only the page that is an ancestor of the control is chosen; controls outside the pages
        // leave the shown page as it is.
        for (int page = 0; page < 3; ++page) {
            if (child<QTabWidget>("settingsPages")->widget(page)->isAncestorOf(w))
                child<QTabWidget>("settingsPages")->setCurrentIndex(page);
        }
        QToolTip::hideText();
        const QPoint at = w->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // The hint checked here is the one a disabled control shows, so the control must be
        // disabled at creation.
        ASSERT_FALSE(child(c.control)->isEnabled());
        EXPECT_EQ(hintOver(c.control), Q(c.hint));
    }
    // Enabled, a control shows its own hint.
    child<platform::RadioButton>("soundSourceAwe32Radio")->setChecked(true);
    // With the matching sound source chosen the slider is enabled and shows its own hint instead.
    EXPECT_EQ(hintOver("stereoSlider"), Q("ステレオレベルを調節します"));

    // Every control disabled by a version or a sound source, on any page,
    // says when it can be used.
    child<platform::RadioButton>("soundSourceSilentRadio")->setChecked(true);
    // With MSX1 chosen, vram128KRadio is disabled and must say when it can be chosen.
    child<platform::RadioButton>("msx1Radio")->setChecked(true);
    EXPECT_EQ(hintOver("vram128KRadio"), Q("バージョンにMSX2かMSX2+を選んだときのみ、選べます"));
    // With MSX2 chosen, the other VRAM radio, vram32KRadio, is the disabled one.
    child<platform::RadioButton>("msx2Radio")->setChecked(true);
    EXPECT_EQ(hintOver("vram32KRadio"), Q("バージョンにMSX1を選んだときのみ、選べます"));
    // With the silent source chosen, every disabled named control in the client area, on any page,
    // must carry a hint with the shared phrase.
    for (const char* version : {"msx1Radio", "msx2Radio"}) {
        child<platform::RadioButton>(version)->setChecked(true);
        int disabled = 0;
        for (QWidget* w : child("clientArea")->findChildren<QWidget*>()) {
            if (w->isEnabled() || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
            ++disabled;
            // Object names are plain ASCII, so Latin-1 keeps them intact for the lookup by name.
            EXPECT_TRUE(hintOver(w->objectName().toLatin1().constData()).contains(Q("ときのみ")))
                << version << " " << w->objectName().toStdString();
        }
        // The silent source alone disables the eight sound controls in the table (quality slider,
        // stereo, reverb and chorus sliders and edits, speaker channels edit), so at least 8 are
        // found whichever machine type is chosen.
        EXPECT_GE(disabled, 8) << version;
    }
    // Hides the last hint so it does not linger into the next test.
    QToolTip::hideText();
}

// Checks the menu bar's menus and items in order, the start-mode choice, that every mnemonic is
// unique within its list, and the three pages.
TEST_F(UiTest, MenuBarAndPages) {
    struct Item {
        // Object name of the action, or of the submenu when the item opens one.
        const char* name;  // "-" for a separator
        const char* caption;
        const char* shortcut;
        // Only the pause and power items of the emulator menu are checkable.
        bool checkable = false;
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Item> items;
        // Every item of a menu must be enabled exactly when its menu's flag is set.
        bool enabled = true;  // the openMSX menu's items only while a running openMSX is driven
    };
    const std::vector<Menu> menus = {
        {"fileMenu", "ファイル(&F)",
         {{"loadAction", "読み込み(&L)", "Ctrl+L"}, {"saveAction", "保存(&S)", "Ctrl+S"}, {"-", "", ""},
          {"runAction", "実行(&R)", "F5"}, {"runPreviewAction", "実行内容の確認(&V)...", ""},
          {"runLogAction", "前回の実行の記録(&G)...", ""}, {"-", "", ""},
          {"quitAction", "終了(&Q)", "Ctrl+Q"}}},
        {"settingsMenu", "設定(&E)",
         {{"settingsFolderAction", "設定ファイルのフォルダを設定(&F)", ""}, {"-", "", ""}, {"emulatorLocationAction", "fMSX-DOSの位置を設定(&M)", ""},
          {"romFolderAction", "ROMイメージのフォルダを設定(&R)", ""}, {"diskFolderAction", "DISKイメージのフォルダを設定(&D)", ""},
          {"tapeFolderAction", "CASイメージのフォルダを設定(&C)", ""}, {"-", "", ""}, {"makeDefaultAction", "現在の設定を標準にする(&N)", ""},
          {"-", "", ""}, {"startModeMenu", "起動方法(&K)", ""}, {"dosboxLocationAction", "DOSBoxの位置を設定(&B)", ""},
          {"dosboxConfigAction", "DOSBoxの設定ファイルを設定(&G)", ""}, {"dosboxResetAction", "DOSBoxの指定を解除(&X)", ""},
          {"-", "", ""}, {"openmsxLocationAction", "openMSXの位置を設定(&O)", ""},
          {"openmsxMachineAction", "openMSXのマシンと拡張を設定(&A)", ""}, {"openmsxResetAction", "openMSXの指定を解除(&U)", ""}}},
        {"openmsxMenu", "openMSX(&O)",
         {{"openmsxLiveResetAction", "リセット(&R)", ""}, {"openmsxPauseAction", "一時停止(&P)", "", true},
          {"openmsxPowerAction", "電源(&W)", "", true}, {"-", "", ""},
          {"openmsxScreenshotAction", "スクリーンショット(&S)...", ""}, {"-", "", ""},
          {"openmsxQuitAction", "openMSXを終了(&Q)", ""}},
         false},
        {"helpMenu", "ヘルプ(&H)", {{"helpContentsAction", "目次(&C)", ""}, {"-", "", ""}, {"aboutAction", "バージョン情報(&A)", ""}}},
    };
    // The window's menu bar must be the widget named mainMenuBar.
    ASSERT_EQ(window->menuBar(), child("mainMenuBar"));
    const QList<QAction*> bar = window->menuBar()->actions();
    // Exactly four top-level menus, in the table's order.
    ASSERT_EQ(bar.size(), qsizetype(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].name);
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), Q(menus[m].name));
        EXPECT_EQ(menu->title(), Q(menus[m].caption));
        const QList<QAction*> actions = menu->actions();
        // Separators are actions too, so each "-" entry counts as one item.
        ASSERT_EQ(actions.size(), qsizetype(menus[m].items.size()));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Item& item = menus[m].items[size_t(i)];
            SCOPED_TRACE(item.name);
            QAction* a = actions[i];
            EXPECT_EQ(a->isSeparator(), item.name == std::string("-"));
            if (a->isSeparator()) continue;
            // A submenu's item is named after the submenu.
            EXPECT_EQ(a->menu() ? a->menu()->objectName() : a->objectName(), Q(item.name));
            EXPECT_EQ(a->text(), Q(item.caption));
            // PortableText gives fixed English key names such as "Ctrl+L" or "F5"; an item without
            // a shortcut gives an empty string.
            EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), Q(item.shortcut));
            EXPECT_TRUE(a->isVisible());
            EXPECT_EQ(a->isEnabled(), menus[m].enabled);
            EXPECT_EQ(a->isCheckable(), item.checkable);
        }
    }

    // How Run starts the emulator: one of four, automatic at first.
    auto* startModes = child<QMenu>("startModeMenu");
    const QList<QAction*> modes = startModes->actions();
    // Four start modes, only the first checked, all in one exclusive group so choosing one clears
    // the others.
    ASSERT_EQ(modes.size(), 4);
    const char* const modeCaptions[] = {"自動(&A)", "DOSBox経由(&B)", "直接(&D)", "openMSX(&O)"};
    for (qsizetype i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i]->text(), Q(modeCaptions[i]));
        EXPECT_TRUE(modes[i]->isCheckable());
        EXPECT_EQ(modes[i]->isChecked(), i == 0);
        ASSERT_NE(modes[i]->actionGroup(), nullptr);
        EXPECT_TRUE(modes[i]->actionGroup()->isExclusive());
    }

    // Every menu item can be chosen by its own letter within its menu.
    std::vector<QList<QAction*>> menuItems = {window->menuBar()->actions()};
    for (const QMenu* menu : window->menuBar()->findChildren<QMenu*>()) menuItems.push_back(menu->actions());
    for (const QList<QAction*>& items : menuItems) {
        QSet<QChar> letters;
        for (const QAction* a : items) {
            if (a->isSeparator()) continue;
            // An empty mnemonic means the text has no '&' letter at all.
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << a->text().toStdString();
            if (mnemonic.isEmpty()) continue;
            // The letter after the first '&', upper-cased, so "(&F)" gives F and "&f" in the same
            // list would clash with it.
            const QChar letter = a->text()[a->text().indexOf(QLatin1Char('&')) + 1].toUpper();
            EXPECT_FALSE(letters.contains(letter)) << a->text().toStdString();
            letters.insert(letter);
        }
    }

    // Three pages, by object name and tab text, with the first page shown at creation.
    auto* tabs = child<QTabWidget>("settingsPages");
    ASSERT_EQ(tabs->count(), 3);
    const char* const pages[][2] = {{"generalPage", "一般"}, {"soundPage", "サウンド"}, {"videoPage", "ビデオなど"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), Q(pages[i][0]));
        EXPECT_EQ(tabs->tabText(i), Q(pages[i][1]));
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// Each case focuses a control, presses a shortcut, and expects the window's action to fire exactly
// once.
TEST_F(UiTest, ShortcutsActWhileAnEditOrTheMemoHasTheFocus) {
    struct Case {
        int page;
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
    };
    const Case cases[] = {
        {0, "cartridge1Edit", Qt::Key_S, Qt::ControlModifier, "saveAction"},
        {0, "cartridge1Edit", Qt::Key_L, Qt::ControlModifier, "loadAction"},
        {0, "cpuSpeedEdit", Qt::Key_F5, Qt::NoModifier, "runAction"},
        {1, "soundSourceAutoRadio", Qt::Key_S, Qt::ControlModifier, "saveAction"},
        {2, "otherOptionsMemo", Qt::Key_S, Qt::ControlModifier, "saveAction"},
        {2, "otherOptionsMemo", Qt::Key_L, Qt::ControlModifier, "loadAction"},
        {2, "otherOptionsMemo", Qt::Key_F5, Qt::NoModifier, "runAction"},
        {2, "maxSpeedEdit", Qt::Key_Q, Qt::ControlModifier, "quitAction"},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + c.action);
        // The Ctrl+Q case hides the window, so it comes last; showing again here keeps any later
        // case from running on a hidden window.
        if (!window->isVisible()) showActive();
        child<QTabWidget>("settingsPages")->setCurrentIndex(c.page);
        child(c.focus)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), child(c.focus));
        // A fresh spy per case, so each count covers only this key press.
        QSignalSpy triggered(child<QAction>(c.action), &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        // One trigger means the key reached the action even though an edit, the memo or a radio
        // held the focus.
        EXPECT_EQ(triggered.count(), 1);
    }
    // Ctrl+Q closed the window.
    EXPECT_FALSE(window->isVisible());
}

// The run button holds the focus when the window first shows, so Return clicks it.
TEST_F(UiTest, EnterAtStartPressesRunAndQuitCloses) {
    showActive();
    ASSERT_EQ(QApplication::focusWidget(), child("runButton"));
    QSignalSpy run(child<QPushButton>("runButton"), &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(run.count(), 1);

    // Clicking quit hides the window.
    QTest::mouseClick(child("quitButton"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UiTest, WindowTitleAndIcons) {
    // The main window's title text.
    EXPECT_EQ(window->windowTitle(), Q("Pelarune"));
    // 32x32, at most 16 colours, opaque, a two-pixel cyan frame.
    for (const QIcon& icon : {window->windowIcon(), about->windowIcon()}) {
        // Rendered at 32 by 32 and converted to ARGB32 so pixel() also reports alpha.
        const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32));
        std::set<QRgb> colours;
        // Collects the distinct colours of all 1024 pixels; more than 16 fails the bound below.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 16u);
        for (QRgb c : colours) EXPECT_EQ(qAlpha(c), 255);
        // (0,0) and (1,1) lie in the two-pixel frame at the corner, (30,15) on the right edge and
        // (15,31) on the bottom edge.
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 1), QPoint(30, 15), QPoint(15, 31)})
            EXPECT_EQ(image.pixel(p), qRgb(0, 255, 255)) << p.x() << "," << p.y();
        // (2,2), just inside the frame, must not be cyan, so the frame is exactly two pixels thick
        // at the corner.
        EXPECT_NE(image.pixel(2, 2), qRgb(0, 255, 255));
    }
}

TEST_F(UiTest, AboutWindowShowsTheBuildAndLinesUpItsColons) {
    EXPECT_EQ(about->windowTitle(), Q("Pelaruneのバージョン情報"));
    const Qt::WindowFlags flags = about->windowFlags();
    // A close button, with neither minimise nor maximise.
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    about->show();
    // Minimum and maximum size equal after showing means the window cannot be resized.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());

    // The version and date are the build's; the captions' colons stand in one
    // column and the values start in one.
    EXPECT_EQ(Part<QLabel>(*about, "versionLabel")->text(), Q(PELARUNE_VERSION));
    // The date label shows the build's release date with every hyphen turned into a slash.
    EXPECT_EQ(Part<QLabel>(*about, "dateLabel")->text(), Q(PELARUNE_RELEASE_DATE).replace(u'-', u'/'));
    const char* const rows[][2] = {
        {"versionCaption", "versionLabel"}, {"dateCaption", "dateLabel"}, {"creditCaption", "creditLabel"}};
    // Each caption ends in a full-width colon and shares its right edge with versionCaption's;
    // each value starts at versionLabel's x and is at least as wide as its text.
    for (const auto& [caption, value] : rows) {
        SCOPED_TRACE(caption);
        const auto* label = Part<QLabel>(*about, caption);
        EXPECT_TRUE(label->text().endsWith(u'：'));
        // The colon is the caption's last glyph, at its right edge.
        EXPECT_EQ(label->width(), label->sizeHint().width());
        EXPECT_EQ(label->geometry().right(), Part<QLabel>(*about, "versionCaption")->geometry().right());
        EXPECT_EQ(Part<QLabel>(*about, value)->x(), Part<QLabel>(*about, "versionLabel")->x());
        EXPECT_GE(Part<QLabel>(*about, value)->width(), Part<QLabel>(*about, value)->sizeHint().width());
    }

    // The title in the window's own text colour, larger than the rest.
    const auto* title = Part<QLabel>(*about, "titleLabel");
    EXPECT_EQ(title->palette().color(QPalette::WindowText), about->palette().color(QPalette::WindowText));
    // Compares pixel sizes, so "larger" is measured the same way whatever unit each font was set
    // in.
    EXPECT_GT(QFontInfo(title->font()).pixelSize(), 2 * QFontInfo(about->font()).pixelSize());
    // closeButton is the only child that can take the focus.
    for (QWidget* w : about->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            EXPECT_EQ(w, Part<platform::Button>(*about, "closeButton")) << w->objectName().toStdString();
        }
    }

    // Clicking the credit label sends one message through the shared scripted services, which
    // record its exact text.
    QTest::mouseClick(Part<platform::ClickLabel>(*about, "creditLabel"), Qt::LeftButton);
    EXPECT_EQ(testing_support::Services().messages,
              std::vector<QString>{Q("Pelarune開発チーム\nホームページ:\nhttps://pelarune.example.org/")});
}

// Three rounds of Return, Space, Return show that the about window opens again each time and
// closes each time by either key.
TEST_F(UiTest, AboutOpensModallyAndEnterOrSpaceClosesItEachTime) {
    showActive();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Return}) {
        bool shown = false;
        QString focused;
        // Runs once the modal loop started by trigger() processes events: it waits for activation
        // and focus, notes what it saw, then presses the key on the focused widget.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(about));
            const bool focused_in = QTest::qWaitFor(
                [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == about; });
            EXPECT_TRUE(focused_in);
            shown = about->isVisible() && about->isModal();
            if (QWidget* w = QApplication::focusWidget()) focused = w->objectName();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, key);
        });
        // Rejects the dialog after 5000 ms, so trigger() returns even if the key press fails to
        // close it.
        QTimer watchdog;  // never leave a test hanging in the modal loop
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, about, &QDialog::reject);
        watchdog.start(5000);
        child<QAction>("aboutAction")->trigger();
        // Still active means the key closed the dialog before the watchdog fired.
        EXPECT_TRUE(watchdog.isActive()) << "closed only by the watchdog";
        EXPECT_TRUE(shown);
        EXPECT_EQ(focused, Q("closeButton"));
        EXPECT_FALSE(about->isVisible());
        // The version label still reads the build's version after repeated openings.
        EXPECT_EQ(Part<QLabel>(*about, "versionLabel")->text(), Q(PELARUNE_VERSION));
    }
}

// The desktop's font and size; a Japanese face only where the desktop's face has no Japanese.
TEST(WindowFont, KeepsTheDesktopsFontUnlessItLacksJapanese) {
    const struct {
        const char* desktop;
        qreal points;
        const char* face;
    } cases[] = {
        {"DejaVu Sans", 11, "IPAPGothic"},
        {"DejaVu Sans", 16, "IPAPGothic"},
        {"IPAGothic", 14, "IPAGothic"},
        {"Droid Sans Fallback", 9, "Droid Sans Fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        QFont desktop(Q(c.desktop));
        desktop.setPointSizeF(c.points);
        // QFontInfo reports the face actually matched; a different face means the named one is not
        // installed. GTEST_SKIP ends the whole test at that point, so later cases do not run,
        // while failures already recorded still count.
        if (QFontInfo(desktop).family() != Q(c.desktop)) GTEST_SKIP() << c.desktop << " is not installed";
        const QFont font = ui::WindowFont(desktop);
        EXPECT_EQ(QFontInfo(font).family(), Q(c.face));
        // The point size is kept exactly, whichever face is chosen.
        EXPECT_EQ(font.pointSizeF(), c.points);
    }
}

}  // namespace
