// The two windows as built from their designs, compared with the layout
// tables: places, captions, hints, default states, tab order, menu, shortcuts.
#include "support/scripted_services.h"
#include "ui/UPelarune.h"
#include "ui/UPelaruneHelp.h"

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <vector>

// Readable failure messages.
std::ostream& operator<<(std::ostream& out, const QRect& r) {
    return out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

constexpr const char* kButton = "platform::Button";
constexpr const char* kEdit = "platform::Edit";
constexpr const char* kRadio = "platform::RadioButton";
constexpr const char* kCheck = "platform::CheckBox";
constexpr const char* kBar = "platform::TrackBar";
constexpr const char* kCombo = "platform::ComboBox";
constexpr const char* kMemo = "platform::Memo";
constexpr const char* kLabel = "QLabel";
constexpr const char* kGroup = "QGroupBox";
constexpr const char* kTabs = "QTabWidget";

QString Q(const char* text) { return QString::fromUtf8(text); }

class UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The window font as the program sets it, so that Japanese renders in IPA P Gothic.
        QFont font;
        font.setFamilies({Q("ＭＳ Ｐゴシック"), Q("MS PGothic"), Q("IPAPGothic")});
        font.setPixelSize(12);
        QApplication::setFont(font);
    }

    void SetUp() override {
        window = std::make_unique<TForm1>();
        about = std::make_unique<TForm2>(window.get());
        Form1 = window.get();
        Form2 = about.get();
    }
    void TearDown() override {
        Form2 = nullptr;
        Form1 = nullptr;
    }

    void showActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T = QWidget>
    T* child(const char* name) const {
        auto* found = window->findChild<T*>(Q(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm2> about;
};

// The state a control is created in, in a few words.
QString DefaultState(QWidget* w) {
    QStringList parts;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) parts << (radio->isChecked() ? "on" : "off");
    if (auto* check = qobject_cast<QCheckBox*>(w)) parts << (check->isChecked() ? "on" : "off");
    if (auto* bar = qobject_cast<platform::TrackBar*>(w)) {
        const bool below = bar->tickPosition() == QSlider::TicksBelow;
        const bool ends = bar->endTicksOnly() && bar->tickInterval() == bar->maximum() - bar->minimum();
        const QString ticks = !below ? "noticks" : ends ? "ends" : bar->tickInterval() == 1 ? "each" : "?";
        parts << QString("%1 %2..%3 %4/%5 %6")
                     .arg(bar->value()).arg(bar->minimum()).arg(bar->maximum())
                     .arg(bar->singleStep()).arg(bar->pageStep()).arg(ticks);
    }
    if (auto* edit = qobject_cast<platform::Edit*>(w)) {
        parts << QString("'%1'").arg(edit->text());
        if (edit->maxInputLength() > 0) parts << QString("max%1").arg(edit->maxInputLength());
        if (edit->maxLength() != QLineEdit().maxLength()) parts << "maxLength!";  // would cut text set by code
    }
    if (auto* combo = qobject_cast<platform::ComboBox*>(w))
        parts << QString("%1 '%2'").arg(combo->currentIndex()).arg(combo->currentText());
    if (auto* memo = qobject_cast<platform::Memo*>(w)) parts << QString("'%1'").arg(memo->text());
    if (qobject_cast<QAbstractButton*>(w) && !(w->focusPolicy() & Qt::TabFocus)) parts << "notab";
    if (!w->isEnabled()) parts << "disabled";
    return parts.join(' ');
}

// Which event hooks the window has wired.
QString Hooks(QWidget* w) {
    QStringList hooks;
    if (auto* b = qobject_cast<platform::Button*>(w); b && b->onClick) hooks << "click";
    if (auto* r = qobject_cast<platform::RadioButton*>(w); r && r->onClick) hooks << "click";
    if (auto* t = qobject_cast<platform::TrackBar*>(w); t && t->onChange) hooks << "change";
    if (auto* e = qobject_cast<platform::Edit*>(w)) {
        if (e->onChange) hooks << "change";
        if (e->onKeyPress) hooks << "key";
        if (e->onExit) hooks << "exit";
        if (e->onDblClick) hooks << "dblclick";
    }
    return hooks.join(' ');
}

// Captions may be wider in the stand-in font than in the design's: their
// widgets may grow rightwards (a static text also leftwards), nothing else.
bool HasDesignedRect(QWidget* w, const QRect& design) {
    const QRect r = w->geometry();
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QRadioButton*>(w) && !qobject_cast<QCheckBox*>(w)) return r == design;
    const bool left = qobject_cast<QLabel*>(w) ? r.left() <= design.left() : r.left() == design.left();
    return left && r.top() == design.top() && r.height() == design.height() && r.right() >= design.right() &&
           r.right() < w->parentWidget()->width();
}

QString Caption(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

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

const char* const kOpenRom = "使用するROMイメージを選択できます";
const char* const kOpenDisk = "使用するディスクイメージを選択できます";
const char* const kCpuHint = "本物のMSXのCPUの、何パーセントの速度で動作するかを決めます";
const char* const kAweHint = "SB AWE32を使うときのみ、調節できます";
const char* const kMaxHint = "入力するCPUスピードの、最大値を設定します";

const std::vector<Row> kMainWindow = {
    {"BunStart", kButton, "ClientArea", {38, 379, 114, 40}, "実行(&R)", "fMSXを起動します", "", "click"},
    {"BtnSave", kButton, "ClientArea", {298, 379, 114, 40}, "保存(&S)", "設定を保存します", "", "click"},
    {"BtnLoad", kButton, "ClientArea", {432, 379, 114, 40}, "読み込み(&L)", "設定を読み込みます", "", "click"},
    {"BtnQuit", kButton, "ClientArea", {556, 379, 114, 40}, "終了(&Q)", "Pelaruneを終了します", "", "click"},
    {"PageControl1", kTabs, "ClientArea", {7, 12, 682, 357}},
    // Page "一般"
    {"GroupCart", kGroup, "TabSheet1", {7, 10, 602, 107}, "カートリッジ"},
    {"Label3", kLabel, "GroupCart", {13, 28, 10, 20}, "1", "", "", "", 20},
    {"Label4", kLabel, "GroupCart", {13, 65, 10, 20}, "2", "", "", "", 20},
    {"Cart1Name", kEdit, "GroupCart", {28, 28, 317, 20}, "", "カートリッジスロット１", "''", "dblclick"},
    {"Cart2Name", kEdit, "GroupCart", {28, 65, 317, 20}, "", "カートリッジスロット２", "''", "dblclick"},
    {"CmbRom1", kCombo, "GroupCart", {449, 28, 142, 20}, "", "スロット１のMEGAロムのタイプを選択してください", "-1 'MEGAROM TYPE'"},
    {"CmbRom2", kCombo, "GroupCart", {449, 65, 142, 20}, "", "スロット２のMEGAロムのタイプを選択してください", "-1 'MEGAROM TYPE'"},
    {"BtnCart1Clear", kButton, "GroupCart", {400, 26, 34, 25}, "クリア", "スロット１をクリアします", "notab", "click"},
    {"BtnCart2Clear", kButton, "GroupCart", {400, 63, 34, 25}, "クリア", "スロット２をクリアします", "notab", "click"},
    {"BtnCart1Browse", kButton, "GroupCart", {352, 26, 41, 25}, "参照", kOpenRom, "notab", "click"},
    {"BtnCart2Browse", kButton, "GroupCart", {352, 65, 41, 25}, "参照", kOpenRom, "notab", "click"},
    {"GroupDisk", kGroup, "TabSheet1", {6, 138, 459, 107}, "ディスク"},
    {"Label1", kLabel, "GroupDisk", {9, 31, 13, 20}, "A", "", "", "", 20},
    {"Label2", kLabel, "GroupDisk", {9, 71, 13, 20}, "B", "", "", "", 20},
    {"DriveAName", kEdit, "GroupDisk", {28, 31, 317, 20}, "", "ディスクドライブA", "''", "dblclick"},
    {"DriveBName", kEdit, "GroupDisk", {28, 71, 317, 20}, "", "ディスクドライブB", "''", "dblclick"},
    {"BtnDiskAClear", kButton, "GroupDisk", {400, 29, 34, 25}, "クリア", "ドライブAをクリアします", "notab", "click"},
    {"BtnDiskBClear", kButton, "GroupDisk", {400, 69, 34, 25}, "クリア", "ドライブBをクリアします", "notab", "click"},
    {"BtnDiskABrowse", kButton, "GroupDisk", {352, 29, 41, 25}, "参照", kOpenDisk, "notab", "click"},
    {"BtnDiskBBrowse", kButton, "GroupDisk", {352, 69, 41, 25}, "参照", kOpenDisk, "notab", "click"},
    {"GroupTape", kGroup, "TabSheet1", {5, 259, 412, 53}, "CasetteTape"},
    {"CasName", kEdit, "GroupTape", {8, 21, 305, 20}, "", "データレコーダー", "''", "dblclick"},
    {"BtnCasClear", kButton, "GroupTape", {368, 19, 34, 25}, "クリア", "データレコーダをクリアします", "notab", "click"},
    {"BtnCasBrowse", kButton, "GroupTape", {312, 19, 41, 25}, "参照", "使用するテープイメージを選択できます", "notab", "click"},
    {"GroupVersion", kGroup, "TabSheet1", {483, 136, 82, 100}, "バージョン", "MSXのバージョンを選択します"},
    {"RadioMSX1", kRadio, "GroupVersion", {12, 21, 53, 17}, "MSX1", "MSX1モードで起動します", "off", "click"},
    {"RadioMSX2", kRadio, "GroupVersion", {12, 45, 56, 17}, "MSX2", "MSX2モードで起動します", "on", "click"},
    {"RadioMSX2a", kRadio, "GroupVersion", {12, 68, 60, 17}, "MSX2+", "MSX2+モードで起動します", "off", "click"},
    {"GroupNTSC", kGroup, "TabSheet1", {575, 157, 77, 64}, "NTSC/PAL", "画面の割り込み周波数を選択します"},
    {"RadioNTSC", kRadio, "GroupNTSC", {13, 17, 51, 17}, "NTSC", "ほとんどの場合はNTSCでOKです", "on"},
    {"RadioPAL", kRadio, "GroupNTSC", {12, 36, 49, 17}, "PAL", "PAL方式を選択します", "off"},
    {"GroupCPU", kGroup, "TabSheet1", {427, 250, 237, 76}, "CPUスピード"},
    {"BarCpuSpeed", kBar, "GroupCPU", {11, 14, 219, 41}, "", kCpuHint, "100 0..500 2/10 ends", "change"},
    {"BtnCpuDown2", kButton, "GroupCPU", {43, 40, 21, 23}, "<<", "10%減らします", "notab", "click"},
    {"BtnCpuDown", kButton, "GroupCPU", {73, 40, 22, 24}, "<", "1%減らします", "notab", "click"},
    {"EditCpuSpeed", kEdit, "GroupCPU", {106, 40, 47, 20}, "", kCpuHint, "'100' max5", "key exit"},
    {"BtnCpuUp", kButton, "GroupCPU", {158, 40, 19, 24}, ">", "1%増やします", "notab", "click"},
    {"BtnCpuUp2", kButton, "GroupCPU", {185, 40, 21, 23}, ">>", "10%増やします", "notab", "click"},
    // Page "サウンド"
    {"GroupFM", kGroup, "TabSheet3", {23, 21, 142, 124}, "ＦＭ音源", "FM音源の状態を選択します"},
    {"RadioFM0", kRadio, "GroupFM", {14, 20, 113, 17}, "OFF", "FM音源を使用しません", "on"},
    {"RadioFM1", kRadio, "GroupFM", {14, 44, 113, 17}, "ON : OPL2", "OPL2を用いて使用します", "off"},
    {"RadioFM2", kRadio, "GroupFM", {14, 68, 113, 17}, "ON : MPU401", "MPU401(GM音源)を用いて使用します", "off"},
    {"RadioFM3", kRadio, "GroupFM", {14, 92, 124, 17}, "ON : OPL2+MPU401", "OPL2とMPU401を用いて使用します", "off"},
    {"GroupSCC", kGroup, "TabSheet3", {25, 163, 139, 78}, "ＳＣＣ音源", "SCC音源を使用するか選択します"},
    {"RadioSCC0", kRadio, "GroupSCC", {14, 24, 63, 17}, "OFF", "SCC音源を使用しません", "off"},
    {"RadioSCC1", kRadio, "GroupSCC", {14, 50, 57, 17}, "ON", "SCC音源を使用します", "on"},
    {"GroupOngen", kGroup, "TabSheet3", {186, 22, 145, 214}, "音源", "あなたのパソコンの音源を選択します"},
    {"RadioOngen0", kRadio, "GroupOngen", {18, 17, 113, 21}, "無音", "音を鳴らしません", "off", "click"},
    {"RadioOngen1", kRadio, "GroupOngen", {18, 45, 113, 17}, "内蔵スピーカー", "内蔵スピーカーを使用します", "off", "click"},
    {"RadioOngen2", kRadio, "GroupOngen", {18, 72, 113, 17}, "Adlib", "Adlibを使用します", "off", "click"},
    {"RadioOngen3", kRadio, "GroupOngen", {18, 100, 113, 17}, "Sound Blaster", "Sound Blasterを使用します", "off", "click"},
    {"RadioOngen4", kRadio, "GroupOngen", {18, 127, 113, 17}, "Gravis Ultrasound", "Gravis Ultrasoundを使用します", "off", "click"},
    {"RadioOngen5", kRadio, "GroupOngen", {18, 155, 113, 17}, "SB SWE32", "SB AWE32を使用します", "off", "click"},
    {"RadioOngen255", kRadio, "GroupOngen", {18, 182, 113, 17}, "自動判別", "音源を自動的に判別して使います", "on", "click"},
    {"GroupQuality", kGroup, "TabSheet3", {137, 256, 195, 68}, "サウンド音質(SoundBlasterのみ)", "SoundBlasterを使うときのみ、調節できます"},
    {"Label6", kLabel, "GroupQuality", {27, 49, 24, 12}, "最低"},
    {"Label7", kLabel, "GroupQuality", {143, 46, 24, 12}, "最高"},
    {"BarSoundQuality", kBar, "GroupQuality", {14, 16, 162, 30}, "", "音質を調節します", "3 1..5 1/1 each disabled"},
    {"GroupStereo", kGroup, "TabSheet3", {343, 24, 261, 71}, "ステレオレベル(SB AWE32のみ)", kAweHint},
    {"Label8", kLabel, "GroupStereo", {11, 46, 41, 12}, "モノラル"},
    {"Label9", kLabel, "GroupStereo", {217, 48, 24, 12}, "最高"},
    {"BarStereo", kBar, "GroupStereo", {17, 18, 226, 23}, "", "ステレオレベルを調節します", "0 0..100 1/2 each disabled", "change"},
    {"EditStereo", kEdit, "GroupStereo", {105, 44, 33, 20}, "", "ステレオレベルを入力します", "'0' max3 disabled", "change"},
    {"GroupReverb", kGroup, "TabSheet3", {344, 109, 261, 71}, "リバーブレベル(SB AWE32のみ)", kAweHint},
    {"Label10", kLabel, "GroupReverb", {11, 46, 20, 12}, "なし"},
    {"Label11", kLabel, "GroupReverb", {217, 48, 24, 12}, "最大"},
    {"BarReverb", kBar, "GroupReverb", {16, 19, 226, 23}, "", "リバーブレベルを調節します", "7 0..100 1/2 each disabled", "change"},
    {"EditReverb", kEdit, "GroupReverb", {105, 44, 33, 20}, "", "リバーブレベルを入力します", "'7' max3 disabled", "change"},
    {"GroupChorus", kGroup, "TabSheet3", {346, 201, 261, 71}, "コーラスレベル(SB AWE32のみ)", kAweHint},
    {"Label12", kLabel, "GroupChorus", {11, 46, 20, 12}, "なし"},
    {"Label13", kLabel, "GroupChorus", {217, 48, 24, 12}, "最大"},
    {"BarChorus", kBar, "GroupChorus", {17, 18, 226, 23}, "", "コーラスレベルを調節します", "0 0..100 1/2 each disabled", "change"},
    {"EditChorus", kEdit, "GroupChorus", {105, 44, 33, 20}, "", "コーラスレベルを入力します", "'0' max3 disabled", "change"},
    {"GroupChannels", kGroup, "TabSheet3", {343, 280, 312, 44}, "音源チャンネルの優先順位(内蔵スピーカーのみ)",
     "内蔵スピーカーを使うときのみ、入力できます"},
    {"EditSpeakerChannels", kEdit, "GroupChannels", {24, 19, 273, 20}, "",
     "音源チャンネルの優先順位をコンマで区切って入力します", "'3,2,1' disabled"},
    // Page "ビデオなど"
    {"GroupVideo", kGroup, "TabSheet2", {28, 26, 111, 155}, "Videoモード", "ビデオモードを選択します"},
    {"RadioVideo0", kRadio, "GroupVideo", {23, 27, 71, 26}, "320x200", "320x200", "on"},
    {"RadioVideo1", kRadio, "GroupVideo", {23, 56, 71, 26}, "320x240", "320x240", "off"},
    {"RadioVideo2", kRadio, "GroupVideo", {23, 86, 71, 26}, "640x480", "640x480", "off"},
    {"RadioVideo3", kRadio, "GroupVideo", {23, 115, 71, 26}, "256x212", "256x212", "off"},
    {"CheckVGA", kCheck, "TabSheet2", {153, 36, 117, 25}, "VGAモード ON", "VGAモードの許可・不許可を選択します", "off"},
    {"CheckSync", kCheck, "TabSheet2", {153, 80, 117, 25}, "同期エミュレートON", "同期をエミュレートするかどうかを選択します", "on"},
    {"CheckSprite", kCheck, "TabSheet2", {153, 124, 136, 25}, "スプライト横表示制限",
     "本当は横に表示できるスプライト数に制限がありますが、制限するかどうかを選択できます", "off"},
    {"CheckSwapButtons", kCheck, "TabSheet2", {152, 160, 145, 17}, "パッドのA・Bボタンを交換",
     "ジョイパッドのボタン位置を交換したいときは選択します", "off"},
    {"GroupUperiod", kGroup, "TabSheet2", {14, 227, 155, 66}, "画面更新までの割り込み数"},
    {"EditUperiod", kEdit, "GroupUperiod", {51, 28, 33, 21}, "", "", "'2' max3", "key exit", 13},
    {"Button1", kButton, "GroupUperiod", {16, 28, 21, 20}, "<", "", "notab", "click"},
    {"Button2", kButton, "GroupUperiod", {99, 28, 21, 20}, ">", "", "notab", "click"},
    {"GroupAdjust", kGroup, "TabSheet2", {325, 30, 137, 150}, "画面位置のエミュレート",
     "このエミュレートを行うと、画面表示が正しくできない場合もあります"},
    {"RadioAdjust0", kRadio, "GroupAdjust", {14, 27, 113, 17}, "しない", "画面位置のエミュレートをしません", "on"},
    {"RadioAdjust1", kRadio, "GroupAdjust", {14, 57, 113, 17}, "水平方向のみ行う", "水平方向のみエミュレートします", "off"},
    {"RadioAdjust2", kRadio, "GroupAdjust", {14, 86, 119, 17}, "垂直方向のみ行う", "垂直方向のみエミュレートします", "off"},
    {"RadioAdjust3", kRadio, "GroupAdjust", {14, 116, 113, 17}, "全方向行う", "全方向エミュレートします", "off"},
    {"GroupRam", kGroup, "TabSheet2", {192, 200, 137, 97}, "RAM容量", "MSXのRAM容量を選択します"},
    {"RadioRam4", kRadio, "GroupRam", {16, 24, 113, 17}, "64KB", "64キロバイトを選択します", "off"},
    {"RadioRam8", kRadio, "GroupRam", {16, 48, 113, 17}, "128KB", "128キロバイトを選択します。通常はこれでＯＫです。", "on"},
    {"RadioRam16", kRadio, "GroupRam", {16, 72, 113, 17}, "256KB", "256キロバイトを選択します", "off"},
    {"GroupVram", kGroup, "TabSheet2", {344, 200, 137, 97}, "VRAM容量", "MSXのVRAM容量を選択します"},
    {"RadioVram2", kRadio, "GroupVram", {16, 24, 113, 17}, "32KB(MSX1)", "MSX1のVRAMは32着ろバイト固定です", "off"},
    {"RadioVram4", kRadio, "GroupVram", {16, 48, 113, 17}, "64KB(MSX2,2+)", "これを選択するとほとんどのソフトは動きません", "off"},
    {"RadioVram8", kRadio, "GroupVram", {16, 72, 113, 17}, "128KB(MSX2,2+)", "MSX2,2+は通常こちらを選択してください", "on"},
    {"GroupCPUMax", kGroup, "TabSheet2", {497, 31, 149, 66}, "CPUスピードの最大値", kMaxHint},
    {"EditMaxSpeed", kEdit, "GroupCPUMax", {19, 25, 61, 20}, "", kMaxHint, "'500' max5", "key exit"},
    {"Button3", kButton, "GroupCPUMax", {96, 22, 36, 26}, "設定", "最大値を左の値に設定します", "", "click"},
    {"GroupBox1", kGroup, "TabSheet2", {488, 112, 177, 209}, "ほかのオプション"},
    {"MemoOtherOption", kMemo, "GroupBox1", {8, 16, 161, 185}, "", "", "''"},
};

TEST_F(UiTest, MainWindowControlsMatchTheLayoutTable) {
    std::set<QString> listed;
    for (const Row& row : kMainWindow) {
        SCOPED_TRACE(row.name);
        listed.insert(Q(row.name));
        QWidget* w = child(row.name);
        if (!w) continue;
        EXPECT_STREQ(w->metaObject()->className(), row.cls);
        EXPECT_EQ(w->parentWidget()->objectName(), Q(row.parent));
        EXPECT_TRUE(HasDesignedRect(w, row.rect)) << w->geometry() << " designed " << row.rect;
        EXPECT_EQ(Caption(w), Q(row.caption));
        EXPECT_EQ(w->toolTip(), Q(row.hint));
        EXPECT_EQ(DefaultState(w), Q(row.state));
        EXPECT_EQ(Hooks(w), Q(row.hooks));
        EXPECT_EQ(w->font().pixelSize(), row.pixels);
    }

    // Nothing on the pages that the table does not know.
    for (QWidget* w : child("PageControl1")->findChildren<QWidget*>()) {
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
            if (w->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(w->parentWidget())) continue;
            EXPECT_TRUE(listed.count(w->objectName())) << "unlisted " << w->objectName().toStdString();
        }
    }

    const QStringList megaRomTypes = {"0:Konami 8KB", "1:Konami 16KB", "2:Konami5 8KB",
                                      "3:Konami4 16KB", "4:ASCII 8KB", "5:ASCII 16KB"};
    for (const char* name : {"CmbRom1", "CmbRom2"}) {
        auto* combo = child<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, megaRomTypes) << name;
    }

    // The list the launch code works on points at these very widgets.
    const launch::LaunchControls& c = window->controls();
    EXPECT_EQ(c.Cart1Name, child("Cart1Name"));
    EXPECT_EQ(c.CmbRom2, child("CmbRom2"));
    EXPECT_EQ(c.BarCpuSpeed, child("BarCpuSpeed"));
    EXPECT_EQ(c.RadioOngen255, child("RadioOngen255"));
    EXPECT_EQ(c.EditSpeakerChannels, child("EditSpeakerChannels"));
    EXPECT_EQ(c.RadioVram8, child("RadioVram8"));
    EXPECT_EQ(c.MemoOtherOption, child("MemoOtherOption"));
}

TEST_F(UiTest, TabVisitsTheControlsOfTheShowingPageInOrder) {
    const std::vector<std::vector<const char*>> pages = {
        {"Cart1Name", "Cart2Name", "CmbRom1", "CmbRom2", "DriveAName", "DriveBName", "CasName", "GroupVersion",
         "GroupNTSC", "BarCpuSpeed", "EditCpuSpeed"},
        // The sound-dependent controls are disabled at creation, so Tab passes them by.
        {"GroupFM", "GroupSCC", "GroupOngen"},
        {"GroupVideo", "CheckVGA", "CheckSync", "CheckSprite", "CheckSwapButtons", "EditUperiod", "GroupAdjust",
         "GroupRam", "GroupVram", "EditMaxSpeed", "Button3", "MemoOtherOption"},
    };
    showActive();
    EXPECT_EQ(QApplication::focusWidget(), child("BunStart"));
    auto* tabs = child<QTabWidget>("PageControl1");
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        QStringList expected = {"BunStart", "BtnSave", "BtnLoad", "BtnQuit", "PageControl1"};
        for (const char* name : pages[page]) expected << name;
        expected << "BunStart";

        child("BunStart")->setFocus();
        QStringList visited = {"BunStart"};
        for (int step = 0; step < expected.size() - 1; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            while (w && w->objectName().startsWith("qt_")) w = w->parentWidget();  // tab bar, combo field
            // A radio group is one stop: arrow keys move inside it.
            if (qobject_cast<QRadioButton*>(w)) w = w->parentWidget();
            visited << (w ? w->objectName() : "(none)");
        }
        EXPECT_EQ(visited, expected);
    }

    // The whole chain, radio buttons one by one, disabled controls included.
    const QStringList chain = {
        "BunStart", "BtnSave", "BtnLoad", "BtnQuit", "PageControl1", "Cart1Name", "Cart2Name", "CmbRom1", "CmbRom2",
        "DriveAName", "DriveBName", "CasName", "RadioMSX1", "RadioMSX2", "RadioMSX2a", "RadioNTSC", "RadioPAL",
        "BarCpuSpeed", "EditCpuSpeed", "RadioFM0", "RadioFM1", "RadioFM2", "RadioFM3", "RadioSCC0", "RadioSCC1",
        "RadioOngen0", "RadioOngen1", "RadioOngen2", "RadioOngen3", "RadioOngen4", "RadioOngen5", "RadioOngen255",
        "BarSoundQuality", "BarStereo", "EditStereo", "BarReverb", "EditReverb", "BarChorus", "EditChorus",
        "EditSpeakerChannels", "RadioVideo0", "RadioVideo1", "RadioVideo2", "RadioVideo3", "CheckVGA", "CheckSync",
        "CheckSprite", "CheckSwapButtons", "EditUperiod", "RadioAdjust0", "RadioAdjust1", "RadioAdjust2",
        "RadioAdjust3", "RadioRam4", "RadioRam8", "RadioRam16", "RadioVram2", "RadioVram4", "RadioVram8",
        "EditMaxSpeed", "Button3", "MemoOtherOption"};
    QStringList walked;
    QWidget* w = child("BunStart");
    do {
        // Qt keeps the tab stop of a radio group on its last focused button only.
        const bool stop = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w);
        const bool internal = w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
                              qobject_cast<QTabBar*>(w->parentWidget()) || w == window.get();
        if (stop && !internal) walked << w->objectName();
        w = w->nextInFocusChain();
    } while (w != child("BunStart"));
    EXPECT_EQ(walked, chain) << walked.join(" ").toStdString();
}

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
        {"File1", "ファイル(&F)",
         {{"MenuLoad", "読み込み(&L)", "Ctrl+L"}, {"MenuSave", "保存(&S)", "Ctrl+S"}, {"-", "", ""},
          {"R1", "実行(&R)", "F5"}, {"-", "", ""}, {"MenuExit", "終了(&Q)", "Ctrl+Q"}}},
        {"E1", "設定(&E)",
         {{"N4", "設定ファイルのフォルダを設定", ""}, {"-", "", ""}, {"MenuPathSet", "fMSX-DOSの位置を設定", ""},
          {"ROM1", "ROMイメージのフォルダを設定", ""}, {"DISK1", "DISKイメージのフォルダを設定", ""},
          {"CAS1", "CASイメージのフォルダを設定", ""}, {"-", "", ""}, {"MenuDefaultSet", "現在の設定を標準にする", ""}}},
        {"Help1", "ヘルプ(&H)", {{"List1", "目次", ""}, {"-", "", ""}, {"About1", "バージョン情報(&A)", ""}}},
    };
    ASSERT_EQ(window->menuBar(), child("MainMenu1"));
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), qsizetype(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].name);
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), Q(menus[m].name));
        EXPECT_EQ(menu->title(), Q(menus[m].caption));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), qsizetype(menus[m].items.size()));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Item& item = menus[m].items[size_t(i)];
            SCOPED_TRACE(item.name);
            QAction* a = actions[i];
            EXPECT_EQ(a->isSeparator(), item.name == std::string("-"));
            if (a->isSeparator()) continue;
            EXPECT_EQ(a->objectName(), Q(item.name));
            EXPECT_EQ(a->text(), Q(item.caption));
            EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), Q(item.shortcut));
            EXPECT_TRUE(a->isEnabled() && a->isVisible() && !a->isCheckable());
        }
    }

    auto* tabs = child<QTabWidget>("PageControl1");
    ASSERT_EQ(tabs->count(), 3);
    const char* const pages[][2] = {{"TabSheet1", "一般"}, {"TabSheet3", "サウンド"}, {"TabSheet2", "ビデオなど"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), Q(pages[i][0]));
        EXPECT_EQ(tabs->tabText(i), Q(pages[i][1]));
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(UiTest, ShortcutsActWhileAnEditOrTheMemoHasTheFocus) {
    struct Case {
        int page;
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
    };
    const Case cases[] = {
        {0, "Cart1Name", Qt::Key_S, Qt::ControlModifier, "MenuSave"},
        {0, "Cart1Name", Qt::Key_L, Qt::ControlModifier, "MenuLoad"},
        {0, "EditCpuSpeed", Qt::Key_F5, Qt::NoModifier, "R1"},
        {1, "RadioOngen255", Qt::Key_S, Qt::ControlModifier, "MenuSave"},
        {2, "MemoOtherOption", Qt::Key_S, Qt::ControlModifier, "MenuSave"},
        {2, "MemoOtherOption", Qt::Key_L, Qt::ControlModifier, "MenuLoad"},
        {2, "MemoOtherOption", Qt::Key_F5, Qt::NoModifier, "R1"},
        {2, "EditMaxSpeed", Qt::Key_Q, Qt::ControlModifier, "MenuExit"},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + c.action);
        if (!window->isVisible()) showActive();
        child<QTabWidget>("PageControl1")->setCurrentIndex(c.page);
        child(c.focus)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), child(c.focus));
        QSignalSpy triggered(child<QAction>(c.action), &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(triggered.count(), 1);
    }
    // Ctrl+Q closed the window.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UiTest, EnterAtStartPressesRunAndQuitCloses) {
    showActive();
    ASSERT_EQ(QApplication::focusWidget(), child("BunStart"));
    QSignalSpy run(child<QPushButton>("BunStart"), &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(run.count(), 1);

    QTest::mouseClick(child("BtnQuit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UiTest, WindowFrameIconAndScrolling) {
    EXPECT_EQ(window->windowTitle(), Q("Pelarune"));
    EXPECT_EQ(window->pos(), QPoint(321, 167));
    showActive();
    auto* area = child<QScrollArea>("ClientScroll");
    EXPECT_EQ(window->centralWidget(), area);
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(area->viewport()->size(), QSize(700, 430));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // Resizing moves nothing; a window smaller than the layout scrolls.
    const QRect run = child("BunStart")->geometry();
    window->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(child("ClientArea")->size(), QSize(700, 430));
    EXPECT_EQ(child("BunStart")->geometry(), run);
    window->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(child("ClientArea")->size(), QSize(700, 430));
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());

    // 32x32, at most 16 colours, opaque, a two-pixel cyan frame.
    for (const QIcon& icon : {window->windowIcon(), about->windowIcon()}) {
        const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32));
        std::set<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 16u);
        for (QRgb c : colours) EXPECT_EQ(qAlpha(c), 255);
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 1), QPoint(30, 15), QPoint(15, 31)})
            EXPECT_EQ(image.pixel(p), qRgb(0, 255, 255)) << p.x() << "," << p.y();
        EXPECT_NE(image.pixel(2, 2), qRgb(0, 255, 255));
    }
}

TEST_F(UiTest, AboutWindowMatchesItsTable) {
    EXPECT_EQ(about->windowTitle(), Q("Pelaruneのヘルプ"));
    EXPECT_EQ(about->pos(), QPoint(192, 107));
    EXPECT_EQ(about->size(), QSize(353, 277));
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct AboutRow {
        const char* name;
        const char* cls;
        const char* parent;
        QRect rect;
        const char* caption;
    };
    const AboutRow rows[] = {
        {"Panel1", "QFrame", "TForm2", {16, 16, 321, 249}, ""},
        {"Label1", kLabel, "Panel1", {24, 24, 182, 12}, "fMSX MS-DOSを簡単に使えるソフト"},
        {"Label2", kLabel, "Panel1", {48, 48, 246, 35}, "Pelarune"},
        {"Label6", kLabel, "Panel1", {168, 96, 138, 12}, "fMSX MS-DOS 1.6b2\u3000対応"},
        {"Label3", kLabel, "Panel1", {88, 144, 95, 12}, "バージョン\u3000\uff1a\u30001.01"},
        {"Label4", kLabel, "Panel1", {88, 160, 134, 12}, "作成日\u3000\u3000\u3000\uff1a\u30002000/02/07"},
        {"Label5", "platform::ClickLabel", "Panel1", {88, 176, 116, 12}, "作者: Pelarune開発チーム"},
        {"Button1", kButton, "Panel1", {112, 200, 89, 33}, "閉じる"},
    };
    for (const AboutRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* w = about->findChild<QWidget*>(Q(row.name));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), row.cls);
        EXPECT_EQ(w->parentWidget()->objectName(), Q(row.parent));
        EXPECT_TRUE(HasDesignedRect(w, row.rect)) << w->geometry() << " designed " << row.rect;
        EXPECT_EQ(Caption(w), Q(row.caption));
    }
    auto* panel = about->findChild<QFrame*>("Panel1");
    EXPECT_EQ(panel->frameShape(), QFrame::Panel);
    EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
    EXPECT_EQ(about->Label2->font().pixelSize(), 35);
    EXPECT_EQ(about->Label2->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    EXPECT_EQ(about->Label1->font().pixelSize(), 12);
    for (QWidget* w : about->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            EXPECT_EQ(w, about->Button1) << w->objectName().toStdString();
        }
    }

    QTest::mouseClick(about->Label5, Qt::LeftButton);
    EXPECT_EQ(testing_support::Services().messages,
              std::vector<QString>{Q("Pelarune開発チーム\nホームページ:\nhttps://pelarune.example.org/")});
}

TEST_F(UiTest, AboutOpensModallyAndEnterOrSpaceClosesItEachTime) {
    showActive();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Return}) {
        bool shown = false;
        QString focused;
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(about.get()));
            const bool focused_in = QTest::qWaitFor(
                [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == about.get(); });
            EXPECT_TRUE(focused_in);
            shown = about->isVisible() && about->isModal();
            if (QWidget* w = QApplication::focusWidget()) focused = w->objectName();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about.get(), key);
        });
        QTimer watchdog;  // never leave a test hanging in the modal loop
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, about.get(), &QDialog::reject);
        watchdog.start(5000);
        child<QAction>("About1")->trigger();
        EXPECT_TRUE(watchdog.isActive()) << "closed only by the watchdog";
        EXPECT_TRUE(shown);
        EXPECT_EQ(focused, Q("Button1"));
        EXPECT_FALSE(about->isVisible());
        EXPECT_EQ(about->Label3->text(), Q("バージョン\u3000\uff1a\u30001.01"));
    }
}

TEST_F(UiTest, RendersThePagesAndTheAboutWindow) {
    // Japanese captions must come out in a real Japanese face, not in boxes.
    EXPECT_EQ(QFontInfo(child("GroupCart")->font()).family(), Q("IPAPGothic"));
    showActive();
    auto* tabs = child<QTabWidget>("PageControl1");
    const QString dir = Q(PELARUNE_TEST_OUTPUT_DIR);
    for (int page = 0; page < 3; ++page) {
        tabs->setCurrentIndex(page);
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QString("%1/main_page%2.png").arg(dir).arg(page + 1))) << dir.toStdString();
    }
    about->show();
    EXPECT_TRUE(about->grab().toImage().save(dir + "/about.png"));
    about->hide();
}

}  // namespace
