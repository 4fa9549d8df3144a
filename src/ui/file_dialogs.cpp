/*
 * Sets up every file dialog from one table in the constructor: its kind, title, filter, default
 * extension, and its overwrite and must-exist flags. Media-slot filters come from
 * ImageFilePatterns, so they follow the drop table. Initial folders and last file names are not
 * set here.
 */
#include "ui/file_dialogs.h"

#include "prefs/recent_images.h"
#include "ui/drop_targets.h"

namespace ui {
namespace {

// A media slot's dialog offers the kinds of file its slot takes, and all files.
QString ImageFilter(const char* name, prefs::ImageKind kind) {
    // The filter alternates display names and patterns, separated by '|': Cartridge gives "ROM
    // Image|*.rom;*.mx1;*.mx2|", then an all-files pair whose pattern is "*".
    return QString::fromUtf8(name) + QLatin1Char('|') + ImageFilePatterns(kind) + QStringLiteral("|すべてのファイル|*");
}

}  // namespace

FileDialogs::FileDialogs() {
    using Kind = platform::FileDialog::Kind;
    // Each design holds a pointer to the member it fills, so one loop configures all eleven
    // dialogs.
    struct Design {
        platform::FileDialog* dialog;
        Kind kind;
        const char* title;
        QString filter;
        const char* defaultExt;
        bool overwritePrompt;
        bool fileMustExist;
    };
    // Only the save dialog asks before overwriting; the media and emulator dialogs do not require
    // an existing file, while the other four do. Two dialogs have an empty default extension.
    const Design designs[] = {
        {&cartridge1, Kind::Open, "ロムカートリッジのイメージファイルを選択してください",
         ImageFilter("ROM Image", prefs::ImageKind::Cartridge), "rom", false, false},
        {&cartridge2, Kind::Open, "ロムカートリッジのイメージファイルを選択してください",
         ImageFilter("ROM Image", prefs::ImageKind::Cartridge), "rom", false, false},
        {&driveA, Kind::Open, "ディスクのイメージファイルを選択してください",
         ImageFilter("DISK Image", prefs::ImageKind::Disk), "dsk", false, false},
        {&driveB, Kind::Open, "ディスクのイメージファイルを選択してください",
         ImageFilter("DISK Image", prefs::ImageKind::Disk), "dsk", false, false},
        {&tape, Kind::Open, "カセットテープのイメージファイルを選択してください",
         ImageFilter("Cassette Image", prefs::ImageKind::Tape), "cas", false, false},
        {&emulator, Kind::Open, "fMSX MS-DOSを選択してください", "fmsx-dos.exe|fmsx-dos.exe", "exe", false, false},
        {&saveSettings, Kind::Save, "設定ファイルを保存する場所を選んでください", "Pelaruneデータ(*.plr)|*.plr", "plr",
         true, false},
        {&loadSettings, Kind::Open, "読み込む設定ファイルを選択してください", "Pelaruneデータ(*.plr)|*.plr", "plr",
         false, true},
        {&dosbox, Kind::Open, "DOSBoxを選択してください", "DOSBox|dosbox*;DOSBox*|すべてのファイル|*", "", false, true},
        {&dosboxConfig, Kind::Open, "DOSBoxの設定ファイルを選択してください",
         "DOSBoxの設定ファイル|*.conf|すべてのファイル|*", "conf", false, true},
        {&openmsx, Kind::Open, "openMSXを選択してください", "openMSX|openmsx*|すべてのファイル|*", "", false, true},
    };
    // Only these six fields are set; fileName and initialDir keep whatever FileDialog starts them
    // with.
    for (const Design& d : designs) {
        d.dialog->kind = d.kind;
        d.dialog->title = QString::fromUtf8(d.title);
        d.dialog->filter = d.filter;
        d.dialog->defaultExt = QString::fromUtf8(d.defaultExt);
        d.dialog->overwritePrompt = d.overwritePrompt;
        d.dialog->fileMustExist = d.fileMustExist;
    }
}

}  // namespace ui
