#pragma once
// The Run preview's words for a plan: launch/ works out what a Run hands
// over, this says it for the user to read.
#include "launch/run_plan.h"
#include "platform/text_encoding.h"

#include <QString>

namespace ui {

// The program, its arguments one a line, its working folder, and last, under
// kResponseTextHeading, the response file's text decoded in `codePage` (its
// CR LF line ends shown as line breaks); for openMSX, in place of the
// response file, the command line and what is not applied or cannot be used.
QString DescribeRunPlan(const launch::RunPlan& plan, platform::CodePage codePage);

// Where Run was asked for: the words for what to do differ.
enum class RunAskedFrom { Window, CommandLine };

// Why Run cannot go on for want of an emulator: `noneAtAll` when neither an
// fMSX location nor openMSX is there (the automatic start mode), else no fMSX
// location where the start mode needs one (`openMsxFound`: openMSX could run
// instead).
QString NoEmulatorText(bool noneAtAll, bool openMsxFound, RunAskedFrom from);

// A plan's refusal in the user's words.
QString RefusalText(const launch::RunRefusal& refusal, RunAskedFrom from);

// What a Run through openMSX tells once openMSX has started, when the
// machine cannot use some of the media or sound; empty when it can use all.
QString UnusableNotice(const QStringList& unusable);

inline constexpr char kUnusableHeading[] = "このマシンでは使えないため渡さないもの:";
inline constexpr char kResponseTextHeading[] = "応答ファイルの内容（改行はCR LF）:";
inline constexpr char kNotAppliedHeading[] = "openMSXに対応するものがないため反映されない設定:";
inline constexpr char kDriveDHeading[] = "ドライブD:の名前と、それが指すファイル:";
inline constexpr char kNotEmulatedHeading[] = "DOSBoxでは再現できないもの:";
inline constexpr char kResponseFileNotUpdated[] =
    "この Pelarune.tmp は更新できません（%1）。DOSBoxの中のエミュレータは、この実行のための写し D:\\PELARUNE.TMP "
    "を読むので、実行には差し支えありません。";

}  // namespace ui
