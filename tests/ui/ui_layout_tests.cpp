// The two windows as built from their designs, compared with the layout
// tables: places, captions, hints, default states, tab order, menu, shortcuts.
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "ui/main_window.h"
#include "ui/about_window.h"
#include "ui/window_parts.h"
#include "ui/window_placement.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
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

#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

// Readable failure messages.
std::ostream& operator<<(std::ostream& out, const QRect& r) {
    // Lets the test expectations print a rectangle as "x,y wxh". For example, QRect(38, 379, 114,
    // 40) prints as "38,379 114x40", so a failed geometry check shows both the actual and the
    // designed rectangle in a readable form.
    return out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

using testing_support::Part;

// These class names are compared exactly with metaObject()->className(). A widget of a subclass,
// or of the Qt base class, fails the row even when it behaves the same.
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

// The captions and hints in the tables are UTF-8 source text, so they go through fromUtf8 before
// any comparison with widget text.
QString Q(const char* text) { return QString::fromUtf8(text); }

// The about window's version and date: those of the build's identity.
const QString kAboutVersionCaption = Q("バージョン\u3000\uff1a\u3000" PELARUNE_VERSION);
// The release date arrives with hyphens. Every hyphen is replaced by a slash, because the caption
// shows the date with slashes. This is a function rather than a constant so that the replace runs
// on a fresh copy each time.
QString AboutDateCaption() {
    return Q("作成日\u3000\u3000\u3000\uff1a\u3000") + Q(PELARUNE_RELEASE_DATE).replace(u'-', u'/');
}

// Every test built on this fixture gets its own main window. The about window comes from that main
// window and is not created separately.
class UiTest : public ::testing::Test {
protected:
    // This runs once before any test in the suite. Widgets inherit the application font when they
    // are created, so it must be set before SetUp builds the first window.
    static void SetUpTestSuite() {
        // The window font as the program sets it, so that Japanese renders in IPA P Gothic.
        QFont font;
        // The families are tried in order. On a machine that has neither of the first two, the
        // last family is the one that actually renders.
        font.setFamilies({Q("ＭＳ Ｐゴシック"), Q("MS PGothic"), Q("IPAPGothic")});
        // The 12-pixel size is the default that Row::pixels expects. Rows that list another size
        // show that the window sets its own font on those widgets.
        font.setPixelSize(12);
        QApplication::setFont(font);
    }

    // A new window for each test keeps changes from leaking into the next test. Examples are
    // radios checked by setChecked, a page switched, or the window closed by Ctrl+Q.
    void SetUp() override {
        window = std::make_unique<MainWindow>();
        // The pointer is borrowed from the main window and is only valid while `window` lives.
        about = &window->aboutWindow();
    }

    // Key clicks are sent to QApplication::focusWidget(). There is no focus widget until the
    // window is active, so the keyboard tests call this before pressing keys.
    void showActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The search is recursive and matches objectName. When no widget matches, the helper records a
    // non-fatal failure that carries the name and returns nullptr. The table loop skips such rows
    // instead of failing later with no hint of which row it was.
    template <typename T = QWidget>
    T* child(const char* name) const {
        auto* found = window->findChild<T*>(Q(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A unique_ptr, so the window and every widget parented to it are destroyed at the end of each
    // test.
    std::unique_ptr<MainWindow> window;
    AboutWindow* about = nullptr;
};

// The state a control is created in, in a few words.
QString DefaultState(QWidget* w) {
    // Each cast below adds words only for its own type, so the order of these checks fixes the
    // order of the words. A push button with no Tab focus gives "notab", and "disabled" always
    // comes last. For example, a disabled stereo slider gives "0 0..100 1/2 each disabled".
    QStringList parts;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) parts << (radio->isChecked() ? "on" : "off");
    if (auto* check = qobject_cast<QCheckBox*>(w)) parts << (check->isChecked() ? "on" : "off");
    // The format is value, min..max, singleStep/pageStep, then the tick style. For cpuSpeedSlider:
    // value 100, range 0..500, steps 2 and 10, ticks below, end ticks only, and an interval of 500
    // equal to 500 - 0. That yields "100 0..500 2/10 ends".
    if (auto* bar = qobject_cast<platform::TrackBar*>(w)) {
        const bool below = bar->tickPosition() == QSlider::TicksBelow;
        const bool ends = bar->endTicksOnly() && bar->tickInterval() == bar->maximum() - bar->minimum();
        // With no ticks below, the result is "noticks". End ticks spanning the whole range give
        // "ends", and an interval of 1 gives "each". Any other combination gives "?", which no
        // table row uses, so an unexpected tick setup fails the comparison.
        const QString ticks = !below ? "noticks" : ends ? "ends" : bar->tickInterval() == 1 ? "each" : "?";
        parts << QString("%1 %2..%3 %4/%5 %6")
                     .arg(bar->value()).arg(bar->minimum()).arg(bar->maximum())
                     .arg(bar->singleStep()).arg(bar->pageStep()).arg(ticks);
    }
    // The text is shown quoted, so an empty edit still leaves a visible "''". The input limit is
    // added only when positive, as in "'100' max5".
    if (auto* edit = qobject_cast<platform::Edit*>(w)) {
        parts << QString("'%1'").arg(edit->text());
        if (edit->maxInputLength() > 0) parts << QString("max%1").arg(edit->maxInputLength());
        if (edit->maxLength() != std::numeric_limits<int>::max()) parts << "maxLength!";  // a limit would cut text set by code
    }
    // An index of -1 with non-empty text, as in "-1 'MEGAROM TYPE'", means no item is selected.
    // The text comes from the editable field.
    if (auto* combo = qobject_cast<platform::ComboBox*>(w))
        parts << QString("%1 '%2'").arg(combo->currentIndex()).arg(combo->currentText());
    if (auto* memo = qobject_cast<platform::Memo*>(w)) parts << QString("'%1'").arg(memo->text());
    // A radio group's tab stop goes with its selection.
    if (qobject_cast<QPushButton*>(w) && !(w->focusPolicy() & Qt::TabFocus)) parts << "notab";
    // Disabled is checked on every widget type, so labels and group boxes report it too.
    if (!w->isEnabled()) parts << "disabled";
    // An empty parts list joins to "", which matches rows that leave `state` at its default.
    return parts.join(' ');
}

// The signals of `object` with the number of connections each has, as Qt's
// object dump lists them.
QStringList* dumpedLines = nullptr;
// Qt has no direct query for connection counts, so this captures the text that dumpObjectInfo
// writes to the message handler and parses it. Signals with no counted connection are absent from
// the map, and operator[] on the result then reads them as 0.
std::map<QString, int> SignalConnections(QObject* object) {
    QStringList lines;
    // qInstallMessageHandler takes a plain function pointer. The handler lambda therefore cannot
    // capture, and it reaches the local list through this global. The global is cleared again
    // before the function returns.
    dumpedLines = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { *dumpedLines << line; });
    object->dumpObjectInfo();
    // The previous handler is restored before parsing, so any later debug output goes where it
    // went before.
    qInstallMessageHandler(previous);
    dumpedLines = nullptr;
    std::map<QString, int> connections;
    QString signal;
    for (const QString& line : lines) {
        const QString item = line.trimmed();
        if (item.startsWith(QLatin1String("signal: "))) {
            // mid(8) drops the eight characters of "signal: ", leaving the signature, such as
            // "clicked(bool)". That is the form the wired lambda asks for.
            signal = item.mid(8);
        } else if (item == QLatin1String("SIGNALS IN")) {
            // Lines after this header are not counted against the last signal seen. Counting
            // resumes only at the next "signal: " line.
            signal.clear();
        } else if (!signal.isEmpty() &&
                   (item.startsWith(QLatin1String("-->")) || item.startsWith(QLatin1String("<functor")))) {
            // Both string-based connections ("-->") and functor connections count as one each.
            ++connections[signal];
        }
    }
    return connections;
}

// Which event hooks the window has wired: the signals with more connections
// than a new control of the same class has of its own.
QString Hooks(QWidget* w) {
    // The lambda's template parameter is deduced from the pointer passed in. It builds a
    // default-constructed control of that class and compares counts. Connections a control makes
    // to its own signals on construction are in both counts and cancel out. For example, one
    // internal connection plus one made by the window gives 2 > 1, which reports the hook.
    const auto wired = [w]<typename Control>(Control*, const char* signal) {
        // The control type must be default-constructible. The fresh control lives only for this
        // call, and each check dumps two objects.
        Control fresh;
        const QString name = QLatin1String(signal);
        return SignalConnections(w)[name] > SignalConnections(&fresh)[name];
    };
    QStringList hooks;
    // A button's clicked(bool) and a radio's toggled(bool) both report as "click", matching the
    // single word the table uses.
    if (auto* b = qobject_cast<platform::Button*>(w); b && wired(b, "clicked(bool)")) hooks << "click";
    if (auto* r = qobject_cast<platform::RadioButton*>(w); r && wired(r, "toggled(bool)")) hooks << "click";
    if (auto* t = qobject_cast<platform::TrackBar*>(w); t && wired(t, "valueChanged(int)")) hooks << "change";
    // An edit can report several hooks, always in the order change, key, exit, dblclick.
    // cpuSpeedEdit, for example, expects "key exit".
    if (auto* e = qobject_cast<platform::Edit*>(w)) {
        if (wired(e, "textChanged(QString)")) hooks << "change";
        if (wired(e, "keyPressed(char)")) hooks << "key";
        if (wired(e, "exited()")) hooks << "exit";
        if (wired(e, "doubleClicked()")) hooks << "dblclick";
    }
    // The result is empty when nothing is wired, matching rows that leave `hooks` at "".
    return hooks.join(' ');
}

// Captions may be wider in the stand-in font than in the design's: their
// widgets may grow rightwards (a static text also leftwards), a group box may
// grow rightwards, nothing else changes. `shift` is how far the fit moved the
// contents of the widget's group to the left.
bool HasDesignedRect(QWidget* w, QRect design, int shift = 0) {
    // The shift moves the designed rectangle left before any comparison. For example, a designed
    // left of 14 with a shift of 3 expects the widget at 11.
    design.translate(-shift, 0);
    const QRect r = w->geometry();
    // Only these widgets show text that may need more width than the design gave them.
    const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
    // For a group box, the top-left corner and the height are fixed and only the right edge may
    // move out. Unlike captions, its right edge is not bounded by the parent here.
    if (qobject_cast<QGroupBox*>(w)) return r.topLeft() == design.topLeft() && r.height() == design.height() && r.right() >= design.right();
    // Edits, buttons, sliders, combos and memos must keep exactly the designed rectangle.
    if (!caption) return r == design;
    // A label may start further left, having grown leftwards. A radio or check box keeps its left
    // edge, since its indicator sits there.
    const bool left = qobject_cast<QLabel*>(w) ? r.left() <= design.left() : r.left() == design.left();
    // A widened caption must still end inside its parent's width.
    return left && r.top() == design.top() && r.height() == design.height() && r.right() >= design.right() &&
           r.right() < w->parentWidget()->width();
}

// A button's text includes the '&' mnemonic marker, as in "実行(&R)", and the table lists it the
// same way. QAbstractButton is checked first, so it covers push buttons, radios and check boxes.
// Widgets with no caption return an empty string, matching the default "".
QString Caption(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

// A row is one widget of the layout table. The defaults let a row stop after the last field it
// needs. `pixels` differs from 12 only where the window sets its own font size: the slot and drive
// letters use 20 and the update-period edit uses 13.
struct Row {
    const char* name;
    const char* cls;
    const char* parent;
    QRect rect;
    const char* caption = "";
    const char* hint = "";
    const char* state = "";
    const char* hooks = "";
    int pixels = 12;
};

// These hint texts are shared by several rows. kAweHint is also what the disabled-control test
// expects over the sound controls that only work with that source.
const char* const kOpenRom = "使用するROMイメージを選択できます";
const char* const kOpenDisk = "使用するディスクイメージを選択できます";
const char* const kCpuHint = "本物のMSXのCPUの、何パーセントの速度で動作するかを決めます";
const char* const kAweHint = "SB AWE32を使うときのみ、調節できます";
const char* const kMaxHint = "入力するCPUスピードの、最大値を設定します";

// The order of this table matters in two ways. The first non-label row of each group sets how far
// that group's contents have moved left. Any named widget on the pages that is missing from the
// table fails the test.
const std::vector<Row> kMainWindow = {
    {"runButton", kButton, "clientArea", {38, 379, 114, 40}, "実行(&R)", "fMSXを起動します", "", "click"},
    {"saveButton", kButton, "clientArea", {298, 379, 114, 40}, "保存(&S)", "設定を保存します", "", "click"},
    {"loadButton", kButton, "clientArea", {432, 379, 114, 40}, "読み込み(&L)", "設定を読み込みます", "", "click"},
    {"quitButton", kButton, "clientArea", {556, 379, 114, 40}, "終了(&Q)", "Pelaruneを終了します", "", "click"},
    {"settingsPages", kTabs, "clientArea", {7, 12, 682, 357}},
    // Page "一般"
    {"cartridgeGroup", kGroup, "generalPage", {7, 10, 602, 107}, "カートリッジ"},
    {"cartridge1Label", kLabel, "cartridgeGroup", {13, 28, 10, 20}, "1", "", "", "", 20},
    {"cartridge2Label", kLabel, "cartridgeGroup", {13, 65, 10, 20}, "2", "", "", "", 20},
    {"cartridge1Edit", kEdit, "cartridgeGroup", {28, 28, 317, 20}, "", "カートリッジスロット１", "''", "dblclick"},
    {"cartridge2Edit", kEdit, "cartridgeGroup", {28, 65, 317, 20}, "", "カートリッジスロット２", "''", "dblclick"},
    {"mapper1Combo", kCombo, "cartridgeGroup", {449, 28, 142, 20}, "", "スロット１のMEGAロムのタイプを選択してください", "-1 'MEGAROM TYPE'"},
    {"mapper2Combo", kCombo, "cartridgeGroup", {449, 65, 142, 20}, "", "スロット２のMEGAロムのタイプを選択してください", "-1 'MEGAROM TYPE'"},
    {"clearCartridge1Button", kButton, "cartridgeGroup", {400, 26, 34, 25}, "クリア", "スロット１をクリアします", "", "click"},
    {"clearCartridge2Button", kButton, "cartridgeGroup", {400, 63, 34, 25}, "クリア", "スロット２をクリアします", "", "click"},
    {"browseCartridge1Button", kButton, "cartridgeGroup", {352, 26, 41, 25}, "参照", kOpenRom, "", "click"},
    {"browseCartridge2Button", kButton, "cartridgeGroup", {352, 65, 41, 25}, "参照", kOpenRom, "", "click"},
    {"diskGroup", kGroup, "generalPage", {6, 138, 459, 107}, "ディスク"},
    {"driveALabel", kLabel, "diskGroup", {9, 31, 13, 20}, "A", "", "", "", 20},
    {"driveBLabel", kLabel, "diskGroup", {9, 71, 13, 20}, "B", "", "", "", 20},
    {"driveAEdit", kEdit, "diskGroup", {28, 31, 317, 20}, "", "ディスクドライブA", "''", "dblclick"},
    {"driveBEdit", kEdit, "diskGroup", {28, 71, 317, 20}, "", "ディスクドライブB", "''", "dblclick"},
    {"clearDriveAButton", kButton, "diskGroup", {400, 29, 34, 25}, "クリア", "ドライブAをクリアします", "", "click"},
    {"clearDriveBButton", kButton, "diskGroup", {400, 69, 34, 25}, "クリア", "ドライブBをクリアします", "", "click"},
    {"browseDriveAButton", kButton, "diskGroup", {352, 29, 41, 25}, "参照", kOpenDisk, "", "click"},
    {"browseDriveBButton", kButton, "diskGroup", {352, 69, 41, 25}, "参照", kOpenDisk, "", "click"},
    {"tapeGroup", kGroup, "generalPage", {5, 259, 412, 53}, "CasetteTape"},
    {"tapeEdit", kEdit, "tapeGroup", {8, 21, 305, 20}, "", "データレコーダー", "''", "dblclick"},
    {"clearTapeButton", kButton, "tapeGroup", {368, 19, 34, 25}, "クリア", "データレコーダをクリアします", "", "click"},
    {"browseTapeButton", kButton, "tapeGroup", {312, 19, 41, 25}, "参照", "使用するテープイメージを選択できます", "", "click"},
    {"versionGroup", kGroup, "generalPage", {483, 136, 82, 100}, "バージョン", "MSXのバージョンを選択します"},
    {"msx1Radio", kRadio, "versionGroup", {12, 21, 53, 17}, "MSX1", "MSX1モードで起動します", "off", "click"},
    {"msx2Radio", kRadio, "versionGroup", {12, 45, 56, 17}, "MSX2", "MSX2モードで起動します", "on", "click"},
    {"msx2PlusRadio", kRadio, "versionGroup", {12, 68, 60, 17}, "MSX2+", "MSX2+モードで起動します", "off", "click"},
    {"videoSystemGroup", kGroup, "generalPage", {575, 157, 77, 64}, "NTSC/PAL", "画面の割り込み周波数を選択します"},
    {"ntscRadio", kRadio, "videoSystemGroup", {13, 17, 51, 17}, "NTSC", "ほとんどの場合はNTSCでOKです", "on"},
    {"palRadio", kRadio, "videoSystemGroup", {12, 36, 49, 17}, "PAL", "PAL方式を選択します", "off"},
    {"cpuSpeedGroup", kGroup, "generalPage", {427, 250, 237, 76}, "CPUスピード"},
    {"cpuSpeedSlider", kBar, "cpuSpeedGroup", {11, 14, 219, 41}, "", kCpuHint, "100 0..500 2/10 ends", "change"},
    {"cpuSpeedDown10Button", kButton, "cpuSpeedGroup", {43, 40, 21, 23}, "<<", "10%減らします", "notab", "click"},
    {"cpuSpeedDown1Button", kButton, "cpuSpeedGroup", {73, 40, 22, 24}, "<", "1%減らします", "notab", "click"},
    {"cpuSpeedEdit", kEdit, "cpuSpeedGroup", {106, 40, 47, 20}, "", kCpuHint, "'100' max5", "key exit"},
    {"cpuSpeedUp1Button", kButton, "cpuSpeedGroup", {158, 40, 19, 24}, ">", "1%増やします", "notab", "click"},
    {"cpuSpeedUp10Button", kButton, "cpuSpeedGroup", {185, 40, 21, 23}, ">>", "10%増やします", "notab", "click"},
    // Page "サウンド"
    {"fmGroup", kGroup, "soundPage", {23, 21, 142, 124}, "ＦＭ音源", "FM音源の状態を選択します"},
    {"fmOffRadio", kRadio, "fmGroup", {14, 20, 113, 17}, "OFF", "FM音源を使用しません", "on"},
    {"fmOpl2Radio", kRadio, "fmGroup", {14, 44, 113, 17}, "ON : OPL2", "OPL2を用いて使用します", "off"},
    {"fmMpu401Radio", kRadio, "fmGroup", {14, 68, 113, 17}, "ON : MPU401", "MPU401(GM音源)を用いて使用します", "off"},
    {"fmOpl2Mpu401Radio", kRadio, "fmGroup", {14, 92, 124, 17}, "ON : OPL2+MPU401", "OPL2とMPU401を用いて使用します", "off"},
    {"sccGroup", kGroup, "soundPage", {25, 163, 139, 78}, "ＳＣＣ音源", "SCC音源を使用するか選択します"},
    {"sccOffRadio", kRadio, "sccGroup", {14, 24, 63, 17}, "OFF", "SCC音源を使用しません", "off"},
    {"sccOnRadio", kRadio, "sccGroup", {14, 50, 57, 17}, "ON", "SCC音源を使用します", "on"},
    {"soundSourceGroup", kGroup, "soundPage", {186, 22, 145, 214}, "音源", "あなたのパソコンの音源を選択します"},
    {"soundSourceSilentRadio", kRadio, "soundSourceGroup", {18, 17, 113, 21}, "無音", "音を鳴らしません", "off", "click"},
    {"soundSourceSpeakerRadio", kRadio, "soundSourceGroup", {18, 45, 113, 17}, "内蔵スピーカー", "内蔵スピーカーを使用します", "off", "click"},
    {"soundSourceAdlibRadio", kRadio, "soundSourceGroup", {18, 72, 113, 17}, "Adlib", "Adlibを使用します", "off", "click"},
    {"soundSourceSoundBlasterRadio", kRadio, "soundSourceGroup", {18, 100, 113, 17}, "Sound Blaster", "Sound Blasterを使用します", "off", "click"},
    {"soundSourceGravisRadio", kRadio, "soundSourceGroup", {18, 127, 113, 17}, "Gravis Ultrasound", "Gravis Ultrasoundを使用します", "off", "click"},
    {"soundSourceAwe32Radio", kRadio, "soundSourceGroup", {18, 155, 113, 17}, "SB SWE32", "SB AWE32を使用します", "off", "click"},
    {"soundSourceAutoRadio", kRadio, "soundSourceGroup", {18, 182, 113, 17}, "自動判別", "音源を自動的に判別して使います", "on", "click"},
    {"soundQualityGroup", kGroup, "soundPage", {137, 256, 195, 68}, "サウンド音質(SoundBlasterのみ)", "SoundBlasterを使うときのみ、調節できます"},
    {"soundQualityLowLabel", kLabel, "soundQualityGroup", {27, 49, 24, 12}, "最低"},
    {"soundQualityHighLabel", kLabel, "soundQualityGroup", {143, 46, 24, 12}, "最高"},
    {"soundQualitySlider", kBar, "soundQualityGroup", {14, 16, 162, 30}, "", "音質を調節します", "3 1..5 1/1 each disabled"},
    {"stereoGroup", kGroup, "soundPage", {343, 24, 261, 71}, "ステレオレベル(SB AWE32のみ)", kAweHint},
    {"stereoMonoLabel", kLabel, "stereoGroup", {11, 46, 41, 12}, "モノラル"},
    {"stereoHighLabel", kLabel, "stereoGroup", {217, 48, 24, 12}, "最高"},
    {"stereoSlider", kBar, "stereoGroup", {17, 18, 226, 23}, "", "ステレオレベルを調節します", "0 0..100 1/2 each disabled", "change"},
    {"stereoEdit", kEdit, "stereoGroup", {105, 44, 33, 20}, "", "ステレオレベルを入力します", "'0' max3 disabled", "change"},
    {"reverbGroup", kGroup, "soundPage", {344, 109, 261, 71}, "リバーブレベル(SB AWE32のみ)", kAweHint},
    {"reverbNoneLabel", kLabel, "reverbGroup", {11, 46, 20, 12}, "なし"},
    {"reverbMaxLabel", kLabel, "reverbGroup", {217, 48, 24, 12}, "最大"},
    {"reverbSlider", kBar, "reverbGroup", {16, 19, 226, 23}, "", "リバーブレベルを調節します", "7 0..100 1/2 each disabled", "change"},
    {"reverbEdit", kEdit, "reverbGroup", {105, 44, 33, 20}, "", "リバーブレベルを入力します", "'7' max3 disabled", "change"},
    {"chorusGroup", kGroup, "soundPage", {346, 201, 261, 71}, "コーラスレベル(SB AWE32のみ)", kAweHint},
    {"chorusNoneLabel", kLabel, "chorusGroup", {11, 46, 20, 12}, "なし"},
    {"chorusMaxLabel", kLabel, "chorusGroup", {217, 48, 24, 12}, "最大"},
    {"chorusSlider", kBar, "chorusGroup", {17, 18, 226, 23}, "", "コーラスレベルを調節します", "0 0..100 1/2 each disabled", "change"},
    {"chorusEdit", kEdit, "chorusGroup", {105, 44, 33, 20}, "", "コーラスレベルを入力します", "'0' max3 disabled", "change"},
    {"speakerChannelsGroup", kGroup, "soundPage", {343, 280, 312, 44}, "音源チャンネルの優先順位(内蔵スピーカーのみ)",
     "内蔵スピーカーを使うときのみ、入力できます"},
    {"speakerChannelsEdit", kEdit, "speakerChannelsGroup", {24, 19, 273, 20}, "",
     "音源チャンネルの優先順位をコンマで区切って入力します", "'3,2,1' disabled"},
    // Page "ビデオなど"
    {"videoModeGroup", kGroup, "videoPage", {28, 26, 111, 155}, "Videoモード", "ビデオモードを選択します"},
    {"videoMode320x200Radio", kRadio, "videoModeGroup", {23, 27, 71, 26}, "320x200", "320x200", "on"},
    {"videoMode320x240Radio", kRadio, "videoModeGroup", {23, 56, 71, 26}, "320x240", "320x240", "off"},
    {"videoMode640x480Radio", kRadio, "videoModeGroup", {23, 86, 71, 26}, "640x480", "640x480", "off"},
    {"videoMode256x212Radio", kRadio, "videoModeGroup", {23, 115, 71, 26}, "256x212", "256x212", "off"},
    {"vgaModeCheck", kCheck, "videoPage", {153, 36, 117, 25}, "VGAモード ON", "VGAモードの許可・不許可を選択します", "off"},
    {"syncCheck", kCheck, "videoPage", {153, 80, 117, 25}, "同期エミュレートON", "同期をエミュレートするかどうかを選択します", "on"},
    {"spriteLimitCheck", kCheck, "videoPage", {153, 124, 136, 25}, "スプライト横表示制限",
     "本当は横に表示できるスプライト数に制限がありますが、制限するかどうかを選択できます", "off"},
    {"swapButtonsCheck", kCheck, "videoPage", {152, 160, 145, 17}, "パッドのA・Bボタンを交換",
     "ジョイパッドのボタン位置を交換したいときは選択します", "off"},
    {"updatePeriodGroup", kGroup, "videoPage", {14, 227, 155, 66}, "画面更新までの割り込み数"},
    {"updatePeriodEdit", kEdit, "updatePeriodGroup", {51, 28, 33, 21}, "", "", "'2' max3", "key exit", 13},
    {"updatePeriodDownButton", kButton, "updatePeriodGroup", {16, 28, 21, 20}, "<", "", "notab", "click"},
    {"updatePeriodUpButton", kButton, "updatePeriodGroup", {99, 28, 21, 20}, ">", "", "notab", "click"},
    {"screenAdjustGroup", kGroup, "videoPage", {325, 30, 137, 150}, "画面位置のエミュレート",
     "このエミュレートを行うと、画面表示が正しくできない場合もあります"},
    {"screenAdjustNoneRadio", kRadio, "screenAdjustGroup", {14, 27, 113, 17}, "しない", "画面位置のエミュレートをしません", "on"},
    {"screenAdjustHorizontalRadio", kRadio, "screenAdjustGroup", {14, 57, 113, 17}, "水平方向のみ行う", "水平方向のみエミュレートします", "off"},
    {"screenAdjustVerticalRadio", kRadio, "screenAdjustGroup", {14, 86, 119, 17}, "垂直方向のみ行う", "垂直方向のみエミュレートします", "off"},
    {"screenAdjustBothRadio", kRadio, "screenAdjustGroup", {14, 116, 113, 17}, "全方向行う", "全方向エミュレートします", "off"},
    {"ramGroup", kGroup, "videoPage", {192, 200, 137, 97}, "RAM容量", "MSXのRAM容量を選択します"},
    {"ram64KRadio", kRadio, "ramGroup", {16, 24, 113, 17}, "64KB", "64キロバイトを選択します", "off"},
    {"ram128KRadio", kRadio, "ramGroup", {16, 48, 113, 17}, "128KB", "128キロバイトを選択します。通常はこれでＯＫです。", "on"},
    {"ram256KRadio", kRadio, "ramGroup", {16, 72, 113, 17}, "256KB", "256キロバイトを選択します", "off"},
    {"vramGroup", kGroup, "videoPage", {344, 200, 137, 97}, "VRAM容量", "MSXのVRAM容量を選択します"},
    {"vram32KRadio", kRadio, "vramGroup", {16, 24, 113, 17}, "32KB(MSX1)", "MSX1のVRAMは32着ろバイト固定です", "off"},
    {"vram64KRadio", kRadio, "vramGroup", {16, 48, 113, 17}, "64KB(MSX2,2+)", "これを選択するとほとんどのソフトは動きません", "off"},
    {"vram128KRadio", kRadio, "vramGroup", {16, 72, 113, 17}, "128KB(MSX2,2+)", "MSX2,2+は通常こちらを選択してください", "on"},
    {"maxSpeedGroup", kGroup, "videoPage", {497, 31, 149, 66}, "CPUスピードの最大値", kMaxHint},
    {"maxSpeedEdit", kEdit, "maxSpeedGroup", {19, 25, 61, 20}, "", kMaxHint, "'500' max5", "key exit"},
    {"maxSpeedApplyButton", kButton, "maxSpeedGroup", {96, 22, 36, 26}, "設定", "最大値を左の値に設定します", "", "click"},
    {"otherOptionsGroup", kGroup, "videoPage", {488, 112, 177, 209}, "ほかのオプション"},
    {"otherOptionsMemo", kMemo, "otherOptionsGroup", {8, 16, 161, 185}, "", "", "''"},
};

// Checks each row of the table against the live widget: its class, parent, rectangle, caption,
// tooltip, default state, wired hooks and font size.
TEST_F(UiTest, MainWindowControlsMatchTheLayoutTable) {
    // The contents of a group move left together, if at all: the first
    // control of a group listed gives the amount.
    std::map<QString, int> shifts;
    // try_emplace keeps only the first row seen for each group. Labels are skipped because a label
    // may move left on its own while the other contents stay put. The shift is designed left minus
    // actual left.
    for (const Row& row : kMainWindow) {
        QWidget* w = child(row.name);
        if (w && qobject_cast<QGroupBox*>(w->parentWidget()) && !qobject_cast<QLabel*>(w))
            shifts.try_emplace(Q(row.parent), row.rect.left() - w->x());
    }
    // A negative shift would mean the contents moved right, which the fit never does.
    for (const auto& [group, shift] : shifts) EXPECT_GE(shift, 0) << group.toStdString();

    std::set<QString> listed;
    for (const Row& row : kMainWindow) {
        SCOPED_TRACE(row.name);
        listed.insert(Q(row.name));
        QWidget* w = child(row.name);
        // A missing widget was already reported by child, so the row is skipped rather than
        // dereferenced.
        if (!w) continue;
        EXPECT_STREQ(w->metaObject()->className(), row.cls);
        EXPECT_EQ(w->parentWidget()->objectName(), Q(row.parent));
        // count() is checked before the lookup so that operator[] cannot insert a zero entry.
        // Parents that are not group boxes get no shift.
        const int shift = shifts.count(Q(row.parent)) ? shifts[Q(row.parent)] : 0;
        EXPECT_TRUE(HasDesignedRect(w, row.rect, shift)) << w->geometry() << " designed " << row.rect;
        EXPECT_EQ(Caption(w), Q(row.caption));
        EXPECT_EQ(w->toolTip(), Q(row.hint));
        EXPECT_EQ(DefaultState(w), Q(row.state));
        EXPECT_EQ(Hooks(w), Q(row.hooks));
        // The pixel size is compared, so a widget that quietly takes a point-sized font fails
        // here.
        EXPECT_EQ(w->font().pixelSize(), row.pixels);
    }

    // Nothing on the pages that the table does not know.
    for (QWidget* w : child("settingsPages")->findChildren<QWidget*>()) {
        // Only the widget kinds that the table describes are checked. Layout helpers and other
        // containers are left alone.
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            // The line edit inside an editable combo box belongs to the combo, not to the table.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
            // Qt's own internal children (named "qt_...") and the tab bar's buttons are created by
            // Qt, not by the window's design.
            if (w->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(w->parentWidget())) continue;
            EXPECT_TRUE(listed.count(w->objectName())) << "unlisted " << w->objectName().toStdString();
        }
    }

    // The item texts are compared exactly, including the number and colon in front of each name.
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

// Checks the order Tab takes through the window, first per page and then along the whole focus
// chain.
TEST_F(UiTest, TabVisitsTheControlsOfTheShowingPageInOrder) {
    // Each page's list follows the five stops that every page shares. A radio group appears once,
    // under the name of its group box.
    const std::vector<std::vector<const char*>> pages = {
        // The media buttons in each group's designed order, so the keyboard alone opens every image dialog.
        {"cartridge1Edit", "cartridge2Edit", "mapper1Combo", "mapper2Combo", "clearCartridge1Button", "clearCartridge2Button",
         "browseCartridge1Button", "browseCartridge2Button", "driveAEdit", "driveBEdit", "clearDriveAButton", "clearDriveBButton",
         "browseDriveAButton", "browseDriveBButton", "tapeEdit", "clearTapeButton", "browseTapeButton", "versionGroup",
         "videoSystemGroup", "cpuSpeedSlider", "cpuSpeedEdit"},
        // The sound-dependent controls are disabled at creation, so Tab passes them by.
        {"fmGroup", "sccGroup", "soundSourceGroup"},
        {"videoModeGroup", "vgaModeCheck", "syncCheck", "spriteLimitCheck", "swapButtonsCheck", "updatePeriodEdit", "screenAdjustGroup",
         "ramGroup", "vramGroup", "maxSpeedEdit", "maxSpeedApplyButton", "otherOptionsMemo"},
    };
    showActive();
    // Run has the focus as soon as the window is active, before any key is pressed.
    EXPECT_EQ(QApplication::focusWidget(), child("runButton"));
    auto* tabs = child<QTabWidget>("settingsPages");
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        // The walk should pass the four buttons, then the tab widget, then the page's list, and
        // finally wrap back to Run.
        QStringList expected = {"runButton", "saveButton", "loadButton", "quitButton", "settingsPages"};
        for (const char* name : pages[page]) expected << name;
        expected << "runButton";

        // Every page starts from Run, so the walk does not depend on where the previous page left
        // the focus.
        child("runButton")->setFocus();
        QStringList visited = {"runButton"};
        // Run is already in `visited`, so one Tab per remaining expected stop lands on the final
        // Run.
        for (int step = 0; step < expected.size() - 1; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Focus can land on a Qt internal widget, such as the tab bar or a combo's field.
            // Walking up to the first named parent records the control the design names.
            QWidget* w = QApplication::focusWidget();
            while (w && w->objectName().startsWith("qt_")) w = w->parentWidget();  // tab bar, combo field
            // A radio group is one stop: arrow keys move inside it.
            if (qobject_cast<QRadioButton*>(w)) w = w->parentWidget();
            // "(none)" records a Tab that left no focus widget, instead of dereferencing null.
            visited << (w ? w->objectName() : "(none)");
        }
        EXPECT_EQ(visited, expected);
    }

    // The whole chain, radio buttons one by one, disabled controls included.
    const QStringList chain = {
        "runButton", "saveButton", "loadButton", "quitButton", "settingsPages", "cartridge1Edit", "cartridge2Edit", "mapper1Combo", "mapper2Combo",
        "clearCartridge1Button", "clearCartridge2Button", "browseCartridge1Button", "browseCartridge2Button", "driveAEdit", "driveBEdit",
        "clearDriveAButton", "clearDriveBButton", "browseDriveAButton", "browseDriveBButton", "tapeEdit", "clearTapeButton",
        "browseTapeButton", "msx1Radio", "msx2Radio", "msx2PlusRadio", "ntscRadio", "palRadio",
        "cpuSpeedSlider", "cpuSpeedEdit", "fmOffRadio", "fmOpl2Radio", "fmMpu401Radio", "fmOpl2Mpu401Radio", "sccOffRadio", "sccOnRadio",
        "soundSourceSilentRadio", "soundSourceSpeakerRadio", "soundSourceAdlibRadio", "soundSourceSoundBlasterRadio", "soundSourceGravisRadio", "soundSourceAwe32Radio", "soundSourceAutoRadio",
        "soundQualitySlider", "stereoSlider", "stereoEdit", "reverbSlider", "reverbEdit", "chorusSlider", "chorusEdit",
        "speakerChannelsEdit", "videoMode320x200Radio", "videoMode320x240Radio", "videoMode640x480Radio", "videoMode256x212Radio", "vgaModeCheck", "syncCheck",
        "spriteLimitCheck", "swapButtonsCheck", "updatePeriodEdit", "screenAdjustNoneRadio", "screenAdjustHorizontalRadio", "screenAdjustVerticalRadio",
        "screenAdjustBothRadio", "ram64KRadio", "ram128KRadio", "ram256KRadio", "vram32KRadio", "vram64KRadio", "vram128KRadio",
        "maxSpeedEdit", "maxSpeedApplyButton", "otherOptionsMemo"};
    // This walks nextInFocusChain, which is circular, all the way round from Run back to Run. It
    // sees every widget in the chain, whether or not it is enabled or on the showing page.
    QStringList walked;
    QWidget* w = child("runButton");
    do {
        // Qt keeps the tab stop of a radio group on its last focused button only.
        const bool stop = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w);
        // Unnamed widgets, Qt internals, tab bar children and the main window itself are in the
        // chain but are not design stops.
        const bool internal = w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
                              qobject_cast<QTabBar*>(w->parentWidget()) || w == window.get();
        // A widget is recorded only if it takes Tab focus, or is a radio, and is not one of the
        // internal widgets above.
        if (stop && !internal) walked << w->objectName();
        w = w->nextInFocusChain();
    } while (w != child("runButton"));
    EXPECT_EQ(walked, chain) << walked.join(" ").toStdString();
}

// A screen reader tells every control apart: each has a name of its own.
TEST_F(UiTest, EveryControlHasItsOwnAccessibleName) {
    // Every named control under the client area must have a non-empty accessible name that no
    // other control shares.
    showActive();
    QMap<QString, QString> owners;
    for (QWidget* w : child("clientArea")->findChildren<QWidget*>()) {
        // A button counts as a control even without focus, so radios whose tab stop sits elsewhere
        // are still checked.
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        if (!control || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr) << w->objectName().toStdString();
        // Qt on Linux names a combo box by its current text; a screen reader tells it apart by its
        // label, the first relation (a group's title comes after).
        QString name = accessible->text(QAccessible::Name);
        // Only the first label relation is used. When there is none, the combo keeps the name Qt
        // gave it.
        if (qobject_cast<QComboBox*>(w)) {
            const auto labels = accessible->relations(QAccessible::Label);
            name = labels.isEmpty() ? name : labels.first().first->text(QAccessible::Name);
        }
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        // On a duplicate, the message names both widgets that share the name.
        EXPECT_FALSE(owners.contains(name)) << name.toStdString() << ": " << w->objectName().toStdString() << " and "
                                            << owners.value(name).toStdString();
        owners.insert(name, w->objectName());
    }
}

// Tab or Backtab into a radio group must focus its checked button, and Space on it must leave it
// checked.
TEST_F(UiTest, TabIntoARadioGroupFocusesItsSelectedButton) {
    struct Case {
        int page;
        const char* from;
        Qt::Key key;
        const char* lands;
        bool msx1 = false;  // choose MSX1 first: 64KB and 32KB become selected
    };
    // The two MSX1 cases come last. The fixture's window is shared across these cases and
    // setChecked is never undone, so the earlier cases still see the default selections.
    const Case cases[] = {
        {0, "browseTapeButton", Qt::Key_Tab, "msx2Radio"},
        {0, "ntscRadio", Qt::Key_Backtab, "msx2Radio"},
        {1, "fmOffRadio", Qt::Key_Tab, "sccOnRadio"},
        {1, "sccOnRadio", Qt::Key_Tab, "soundSourceAutoRadio"},
        {2, "screenAdjustNoneRadio", Qt::Key_Tab, "ram128KRadio"},
        {2, "ram128KRadio", Qt::Key_Tab, "vram128KRadio"},
        {2, "maxSpeedEdit", Qt::Key_Backtab, "vram128KRadio"},
        {2, "screenAdjustNoneRadio", Qt::Key_Tab, "ram64KRadio", true},
        {2, "maxSpeedEdit", Qt::Key_Backtab, "vram32KRadio", true},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.lands);
        // Choosing MSX1 changes which RAM and VRAM radios are checked, and therefore where Tab
        // lands in those groups.
        if (c.msx1) child<platform::RadioButton>("msx1Radio")->setChecked(true);
        child<QTabWidget>("settingsPages")->setCurrentIndex(c.page);
        child(c.from)->setFocus();
        // The key goes to whatever holds the focus after setFocus. Backtab walks the chain in
        // reverse.
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(QApplication::focusWidget(), child(c.lands));
        // Space on the landed button must leave it checked, so the focus did reach a real button
        // and not just the group.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(child<QRadioButton>(c.lands)->isChecked());
    }
}

// A disabled control's tooltip must say when it becomes usable. Once enabled, it must show its own
// hint.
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
    // The lambda first switches to the page that holds the widget. It then sends a synthetic
    // tooltip help event at the widget's centre and returns the tooltip's text, or an empty string
    // when no tooltip appears.
    const auto hintOver = [&](const char* name) {
        QWidget* w = child(name);
        for (int page = 0; page < 3; ++page) {
            if (child<QTabWidget>("settingsPages")->widget(page)->isAncestorOf(w))
                child<QTabWidget>("settingsPages")->setCurrentIndex(page);
        }
        // Any tooltip left over from the previous call is hidden first, so a stale one cannot pass
        // for this widget's.
        QToolTip::hideText();
        const QPoint at = w->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // The check is fatal because the hint comparison below means nothing if the control is
        // already enabled.
        ASSERT_FALSE(child(c.control)->isEnabled());
        EXPECT_EQ(hintOver(c.control), Q(c.hint));
    }
    // Enabled, a control shows its own hint.
    child<platform::RadioButton>("soundSourceAwe32Radio")->setChecked(true);
    EXPECT_EQ(hintOver("stereoSlider"), Q("ステレオレベルを調節します"));

    // Every control disabled by a version or a sound source, on any page,
    // says when it can be used.
    child<platform::RadioButton>("soundSourceSilentRadio")->setChecked(true);
    child<platform::RadioButton>("msx1Radio")->setChecked(true);
    EXPECT_EQ(hintOver("vram128KRadio"), Q("バージョンにMSX2かMSX2+を選んだときのみ、選べます"));
    child<platform::RadioButton>("msx2Radio")->setChecked(true);
    EXPECT_EQ(hintOver("vram32KRadio"), Q("バージョンにMSX1を選んだときのみ、選べます"));
    // Under each version, every named disabled widget must show a hint containing the phrase that
    // all the conditional hints share. At least 8 such widgets must exist, so an empty loop cannot
    // pass.
    for (const char* version : {"msx1Radio", "msx2Radio"}) {
        child<platform::RadioButton>(version)->setChecked(true);
        int disabled = 0;
        for (QWidget* w : child("clientArea")->findChildren<QWidget*>()) {
            if (w->isEnabled() || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
            ++disabled;
            EXPECT_TRUE(hintOver(w->objectName().toLatin1().constData()).contains(Q("ときのみ")))
                << version << " " << w->objectName().toStdString();
        }
        EXPECT_GE(disabled, 8) << version;
    }
    QToolTip::hideText();
}

// Checks every menu and item: names, captions, shortcuts and separators. It also checks the
// start-mode choices, that mnemonic letters are unique, and the three settings pages.
TEST_F(UiTest, MenuBarAndPages) {
    struct Item {
        const char* name;  // "-" for a separator
        const char* caption;
        const char* shortcut;
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Item> items;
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
          {"openmsxMachineAction", "openMSXのマシンを設定(&A)", ""}, {"openmsxResetAction", "openMSXの指定を解除(&U)", ""}}},
        {"helpMenu", "ヘルプ(&H)", {{"helpContentsAction", "目次(&C)", ""}, {"-", "", ""}, {"aboutAction", "バージョン情報(&A)", ""}}},
    };
    ASSERT_EQ(window->menuBar(), child("mainMenuBar"));
    const QList<QAction*> bar = window->menuBar()->actions();
    // The size is checked fatally, because the loop below indexes `bar` by the table's positions.
    ASSERT_EQ(bar.size(), qsizetype(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].name);
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), Q(menus[m].name));
        EXPECT_EQ(menu->title(), Q(menus[m].caption));
        const QList<QAction*> actions = menu->actions();
        // Again fatal, because each action is matched to its row by index.
        ASSERT_EQ(actions.size(), qsizetype(menus[m].items.size()));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Item& item = menus[m].items[size_t(i)];
            SCOPED_TRACE(item.name);
            QAction* a = actions[i];
            // A separator must be exactly where the table has "-", and nowhere else.
            EXPECT_EQ(a->isSeparator(), item.name == std::string("-"));
            if (a->isSeparator()) continue;
            // A submenu's item is named after the submenu.
            EXPECT_EQ(a->menu() ? a->menu()->objectName() : a->objectName(), Q(item.name));
            EXPECT_EQ(a->text(), Q(item.caption));
            // The shortcut is compared as portable text, such as "Ctrl+L" or "F5". An empty string
            // means the item has no shortcut.
            EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), Q(item.shortcut));
            // This holds for the submenu item too. Only the start-mode actions inside it are
            // checkable.
            EXPECT_TRUE(a->isEnabled() && a->isVisible() && !a->isCheckable());
        }
    }

    // How Run starts the emulator: one of four, automatic at first.
    auto* startModes = child<QMenu>("startModeMenu");
    const QList<QAction*> modes = startModes->actions();
    // Exactly four modes. Only the first is checked, and each belongs to an exclusive group, so
    // one mode is always in force.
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
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << a->text().toStdString();
            if (mnemonic.isEmpty()) continue;
            // The letter is the character after the first '&', upper-cased, so "読み込み(&L)" gives
            // 'L'. Two items in one menu with the same letter fail.
            const QChar letter = a->text()[a->text().indexOf(QLatin1Char('&')) + 1].toUpper();
            EXPECT_FALSE(letters.contains(letter)) << a->text().toStdString();
            letters.insert(letter);
        }
    }

    auto* tabs = child<QTabWidget>("settingsPages");
    // The page count is fatal, because the loop reads pages 0 to 2 by index.
    ASSERT_EQ(tabs->count(), 3);
    const char* const pages[][2] = {{"generalPage", "一般"}, {"soundPage", "サウンド"}, {"videoPage", "ビデオなど"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), Q(pages[i][0]));
        EXPECT_EQ(tabs->tabText(i), Q(pages[i][1]));
    }
    // The window opens on the first page.
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// The menu shortcuts must fire while a text field or radio holds the focus, so those widgets must
// not consume the keys.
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
        // Ctrl+Q closes the window. It is the last case, but this keeps any case after it from
        // running on a hidden window.
        if (!window->isVisible()) showActive();
        child<QTabWidget>("settingsPages")->setCurrentIndex(c.page);
        child(c.focus)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), child(c.focus));
        // A fresh spy for each case counts only the triggers caused by this key press.
        QSignalSpy triggered(child<QAction>(c.action), &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        // Exactly one trigger, so a shortcut that fires twice fails as well.
        EXPECT_EQ(triggered.count(), 1);
    }
    // Ctrl+Q closed the window.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UiTest, EnterAtStartPressesRunAndQuitCloses) {
    showActive();
    ASSERT_EQ(QApplication::focusWidget(), child("runButton"));
    QSignalSpy run(child<QPushButton>("runButton"), &QPushButton::clicked);
    // Return on the focused Run button must click it exactly once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(run.count(), 1);

    // A real mouse click on Quit must hide the window.
    QTest::mouseClick(child("quitButton"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

// Checks the title, where the window is placed, the scroll area that holds the layout, how
// resizing behaves, and both window icons.
TEST_F(UiTest, WindowFrameIconAndScrolling) {
    EXPECT_EQ(window->windowTitle(), Q("Pelarune"));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The margins are added to the client geometry, so the window together with its frame must fit
    // the available area.
    EXPECT_TRUE(available.contains(window->geometry().marginsAdded(QMargins(4, 30, 4, 4)))) << window->geometry();
    // The designed outer rectangle starts at (321, 167) and is the client size grown by the same
    // frame. It goes through PlaceInside, so a small screen moves it exactly as the placement test
    // below expects.
    EXPECT_EQ(window->pos(), ui::PlaceInside(QRect(QPoint(321, 167), window->size().grownBy(QMargins(4, 30, 4, 4))), available));
    showActive();
    auto* area = child<QScrollArea>("clientScroll");
    EXPECT_EQ(window->centralWidget(), area);
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    // boundedTo leaves 700x430 unchanged only if the viewport is at least that big in both
    // directions, so the whole layout shows without scrolling.
    EXPECT_EQ(area->viewport()->size().boundedTo(QSize(700, 430)), QSize(700, 430)) << area->viewport()->width() << "x" << area->viewport()->height();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // Resizing moves nothing; a window smaller than the layout scrolls.
    const QRect run = child("runButton")->geometry();
    // Growing the window leaves the layout at its designed size and Run where it was, so the
    // layout is not stretched.
    window->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(child("clientArea")->size(), QSize(700, 430));
    EXPECT_EQ(child("runButton")->geometry(), run);
    // At 400x300 the layout does not shrink. Both scroll bars appear instead.
    window->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(child("clientArea")->size(), QSize(700, 430));
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());

    // 32x32, at most 16 colours, opaque, a two-pixel cyan frame.
    for (const QIcon& icon : {window->windowIcon(), about->windowIcon()}) {
        // Converting to ARGB32 makes pixel() return full colour values, whatever format the icon
        // was drawn in.
        const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32));
        std::set<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y));
        // At most 16 distinct colours, and every pixel fully opaque.
        EXPECT_LE(colours.size(), 16u);
        for (QRgb c : colours) EXPECT_EQ(qAlpha(c), 255);
        // Corners, a diagonal pixel and edge midpoints sit in the two-pixel frame. (2, 2) is just
        // inside it and must not be the frame colour.
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 1), QPoint(30, 15), QPoint(15, 31)})
            EXPECT_EQ(image.pixel(p), qRgb(0, 255, 255)) << p.x() << "," << p.y();
        EXPECT_NE(image.pixel(2, 2), qRgb(0, 255, 255));
    }
}

// Each case gives the designed outer rectangle, the available area and the expected top-left. For
// example, 708x476 in 1024x600 is pushed to x = 1024 - 708 = 316 and y = 600 - 476 = 124. A
// rectangle larger than 640x400 lands at the area's top-left, (0, 0). The last case's y of 107 is
// lifted to the area's top, 200.
TEST(WindowPlacement, DesignedPlaceWhereItFitsElseJustInsideTheAvailableArea) {
    const struct {
        QRect designed;
        QRect available;
        QPoint placed;
    } cases[] = {
        {{321, 167, 708, 476}, {0, 0, 1920, 1050}, {321, 167}},
        {{321, 167, 708, 476}, {0, 0, 1024, 600}, {316, 124}},
        {{321, 167, 708, 476}, {0, 32, 1024, 568}, {316, 124}},
        {{321, 167, 708, 476}, {0, 0, 640, 400}, {0, 0}},
        {{192, 107, 361, 311}, {100, 200, 800, 600}, {192, 200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::PlaceInside(c.designed, c.available), c.placed) << c.available;
    }
}

// At any scale, the size asked for survives the trip to screen pixels and a
// window manager's 2x2 resize steps with the whole layout still showing, and
// costs at most a few pixels. At 1.65 the layout's own 700 came back as 699.
TEST(WindowSize, ShowsTheWholeLayoutAtEveryScale) {
    // The content size the window must show in full, whatever the scale.
    const QSize content(700, 451);
    for (const qreal scale : {1.0, 1.25, 1.5, 1.65, 1.7, 1.75, 1.8, 1.85, 1.9, 2.0, 2.5, 3.0}) {
        SCOPED_TRACE(scale);
        // The last argument is the window manager's resize step of 2.
        const QSize size = ui::SizeShowingAll(content, scale, 2);
        for (const auto& [asked, needed] : {std::pair{size.width(), content.width()}, std::pair{size.height(), content.height()}}) {
            // The size is turned into screen pixels by rounding, and one pixel may then be lost.
            // Scaling back must still cover the content. For example, 700 at 1.65 is 1155 pixels;
            // 1154 / 1.65 is 699.39, which truncates to 699, short of 700.
            const int screenPixels = qRound(asked * scale);
            for (const int takenAway : {0, 1}) {
                EXPECT_GE(static_cast<int>((screenPixels - takenAway) / scale), needed) << asked;
            }
            // The size may exceed the content by at most 3, so the fix costs only a few pixels.
            EXPECT_LE(asked - needed, 3);
        }
    }
    // Because of the 1.65 trace above, the width asked for there must be more than 700.
    EXPECT_GT(ui::SizeShowingAll(content, 1.65, 2).width(), 700);
}

// Checks the about window's title, placement, fixed size and frame buttons, then its widget table,
// fonts, focus, and what clicking the credit does.
TEST_F(UiTest, AboutWindowMatchesItsTable) {
    EXPECT_EQ(about->windowTitle(), Q("Pelaruneのバージョン情報"));
    EXPECT_EQ(about->pos(), ui::PlaceInside(QRect(QPoint(192, 107), about->size().grownBy(QMargins(4, 30, 4, 4))),
                                            QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_EQ(about->size(), QSize(353, 277));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct AboutRow {
        const char* name;
        const char* cls;
        const char* parent;
        QRect rect;
        // The caption is a QString, not a const char*, because the version and date captions are
        // built at run time.
        QString caption;
    };
    const AboutRow rows[] = {
        {"aboutPanel", "QFrame", "AboutWindow", {16, 16, 321, 249}, ""},
        {"taglineLabel", kLabel, "aboutPanel", {24, 24, 182, 12}, "fMSX MS-DOSを簡単に使えるソフト"},
        {"titleLabel", kLabel, "aboutPanel", {48, 48, 246, 35}, "Pelarune"},
        {"emulatorVersionLabel", kLabel, "aboutPanel", {168, 96, 138, 12}, "fMSX MS-DOS 1.6b2\u3000対応"},
        {"versionLabel", kLabel, "aboutPanel", {88, 144, 95, 12}, kAboutVersionCaption},
        {"dateLabel", kLabel, "aboutPanel", {88, 160, 134, 12}, AboutDateCaption()},
        {"creditLabel", "platform::ClickLabel", "aboutPanel", {88, 176, 116, 12}, "作者: Pelarune開発チーム"},
        {"closeButton", kButton, "aboutPanel", {112, 200, 89, 33}, "閉じる"},
    };
    for (const AboutRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* w = about->findChild<QWidget*>(Q(row.name));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), row.cls);
        EXPECT_EQ(w->parentWidget()->objectName(), Q(row.parent));
        // No shift applies here; the about panel is a frame, not a group box.
        EXPECT_TRUE(HasDesignedRect(w, row.rect)) << w->geometry() << " designed " << row.rect;
        EXPECT_EQ(Caption(w), row.caption);
    }
    auto* panel = about->findChild<QFrame*>("aboutPanel");
    EXPECT_EQ(panel->frameShape(), QFrame::Panel);
    EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
    // The title is drawn at 35 pixels and in the same cyan as the icon's frame, unlike the
    // 12-pixel tagline.
    EXPECT_EQ(Part<QLabel>(*about, "titleLabel")->font().pixelSize(), 35);
    EXPECT_EQ(Part<QLabel>(*about, "titleLabel")->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    EXPECT_EQ(Part<QLabel>(*about, "taglineLabel")->font().pixelSize(), 12);
    // The close button must be the only widget in the about window that can take focus.
    for (QWidget* w : about->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            EXPECT_EQ(w, Part<platform::Button>(*about, "closeButton")) << w->objectName().toStdString();
        }
    }

    // One click on the credit label must produce exactly one message, recorded by the test
    // services instead of shown on screen.
    QTest::mouseClick(Part<platform::ClickLabel>(*about, "creditLabel"), Qt::LeftButton);
    EXPECT_EQ(testing_support::Services().messages,
              std::vector<QString>{Q("Pelarune開発チーム\nホームページ:\nhttps://pelarune.example.org/")});
}

// The about window must open modally with Close focused each time, and must close on Return or
// Space. Three openings show that a second or third opening behaves like the first.
TEST_F(UiTest, AboutOpensModallyAndEnterOrSpaceClosesItEachTime) {
    showActive();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Return}) {
        bool shown = false;
        QString focused;
        // The zero-delay timer runs inside the modal loop that the trigger below starts. It
        // records what it saw, then presses the key that should close the dialog.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(about));
            const bool focused_in = QTest::qWaitFor(
                [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == about; });
            EXPECT_TRUE(focused_in);
            shown = about->isVisible() && about->isModal();
            if (QWidget* w = QApplication::focusWidget()) focused = w->objectName();
            // If nothing has the focus, the key goes to the dialog itself, so the click never uses
            // a null widget.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, key);
        });
        QTimer watchdog;  // never leave a test hanging in the modal loop
        watchdog.setSingleShot(true);
        // If the key fails to close the dialog, the watchdog rejects it after 5 seconds.
        QObject::connect(&watchdog, &QTimer::timeout, about, &QDialog::reject);
        watchdog.start(5000);
        // The checks after this line assume the trigger returns only once the dialog has closed.
        child<QAction>("aboutAction")->trigger();
        // A watchdog that is still running means the key closed the dialog before the timeout.
        EXPECT_TRUE(watchdog.isActive()) << "closed only by the watchdog";
        EXPECT_TRUE(shown);
        EXPECT_EQ(focused, Q("closeButton"));
        EXPECT_FALSE(about->isVisible());
        // Opening the window again must not change the version caption.
        EXPECT_EQ(Part<QLabel>(*about, "versionLabel")->text(), kAboutVersionCaption);
    }
}

TEST_F(UiTest, EveryCaptionShowsWholeAndOverlapsNothing) {
    // At the window font every caption gets the width it asks for, between
    // its parent's side edges, and no caption or group box overlaps another
    // control of its parent.
    showActive();
    // The about window must be shown so that its widgets have their shown geometry and font
    // metrics.
    about->show();
    auto* tabs = child<QTabWidget>("settingsPages");
    // The parents checked are the client area, the about panel, each page and every group box.
    QList<QWidget*> parents = {child("clientArea"), Part<QFrame>(*about, "aboutPanel")};
    for (int page = 0; page < tabs->count(); ++page) parents << tabs->widget(page);
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) parents << group;
    const auto isCaption = [](QWidget* w) {
        return qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
    };
    for (QWidget* parent : parents) {
        SCOPED_TRACE(parent->objectName().toStdString());
        for (int page = 0; page < tabs->count(); ++page) {
            // The page holding this parent is made current so that its widgets are laid out as
            // they are when seen.
            if (tabs->widget(page)->isAncestorOf(parent) || tabs->widget(page) == parent) tabs->setCurrentIndex(page);
        }
        QList<QWidget*> controls;
        // Only direct, named, non-window children are checked, so each control is checked once,
        // against its own parent.
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && !w->objectName().isEmpty()) controls << w;
        // Inside a panel's bevel the text keeps clear of it.
        const auto* panel = qobject_cast<QFrame*>(parent);
        // A group box's contentsRect leaves out its frame and title. A framed panel's contents are
        // narrowed by a further 2 pixels on each side for the bevel. Any other parent's whole rect
        // is allowed.
        const QRect inside = qobject_cast<QGroupBox*>(parent) ? parent->contentsRect()
                             : panel && panel->frameShape() != QFrame::NoFrame ? panel->contentsRect().adjusted(2, 0, -2, 0)
                                                                               : parent->rect();
        for (QWidget* w : controls) {
            SCOPED_TRACE(w->objectName().toStdString());
            const QRect r = w->geometry();
            if (isCaption(w)) {
                // A caption narrower than its size hint would cut off its text.
                EXPECT_GE(w->width(), w->sizeHint().width());
            }
            if (auto* group = qobject_cast<QGroupBox*>(w)) {
                // The title's advance width must fit the group's contents width.
                EXPECT_LE(group->fontMetrics().horizontalAdvance(group->title()), group->contentsRect().width());
            }
            if (isCaption(w) || qobject_cast<QGroupBox*>(w)) {
                // Only captions and group boxes are held between the side edges. Other controls
                // may reach the parent's edge.
                EXPECT_TRUE(r.left() >= inside.left() && r.right() <= inside.right()) << r << " in " << inside;
            }
        }
        // Every ordered pair is tried, so a caption or group box overlapping any other direct
        // child fails, whichever of the two comes first.
        for (QWidget* a : controls) {
            for (QWidget* b : controls) {
                if (a == b || !(isCaption(a) || qobject_cast<QGroupBox*>(a))) continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << a->geometry() << " and " << b->objectName().toStdString()
                    << " " << b->geometry();
            }
        }
    }
    // The about window is hidden again so that later tests start with it closed.
    about->hide();
}

// Grabs each page and the about window to image files, after checking that the Japanese face
// actually resolves.
TEST_F(UiTest, RendersThePagesAndTheAboutWindow) {
    // Japanese captions must come out in a real Japanese face, not in boxes.
    EXPECT_EQ(QFontInfo(child("cartridgeGroup")->font()).family(), Q("IPAPGothic"));
    showActive();
    auto* tabs = child<QTabWidget>("settingsPages");
    // The output directory comes from the build. A failed save reports it in the message.
    const QString dir = Q(PELARUNE_TEST_OUTPUT_DIR);
    for (int page = 0; page < 3; ++page) {
        tabs->setCurrentIndex(page);
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        // The pages are saved as main_page1.png to main_page3.png, numbered from 1.
        EXPECT_TRUE(image.save(QString("%1/main_page%2.png").arg(dir).arg(page + 1))) << dir.toStdString();
    }
    about->show();
    // The about window is grabbed while shown, so it saves its laid-out appearance.
    EXPECT_TRUE(about->grab().toImage().save(dir + "/about.png"));
    about->hide();
}

}  // namespace
