/*
 * Turns a launch plan, a refusal or a started Run's leftovers into text for the user.
 * DescribeRunPlan lists program, arguments and working folder, then branches on the plan's route.
 * An openMSX plan ends with a pasteable shell line and its lists of unusable and unapplied items;
 * a DOSBox plan adds its staging folder, its drive D: links and what cannot be emulated. Every
 * plan but openMSX's ends with the response file. RefusalText sends the two emulator-missing
 * refusals to NoEmulatorText and passes any other refusal's message through.
 */
#include "ui/run_plan_text.h"

#include "platform/bytes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace ui {

namespace {

using platform::Utf8;

// The argument as a POSIX shell reads it back, so the shown line can be pasted.
QString ShellQuoted(const QString& argument) {
    // Only arguments made wholly of these characters go unquoted; anything else, an empty one
    // included, is wrapped in single quotes with each inner quote written as '\'', e.g. it's
    // becomes 'it'\''s'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(argument).hasMatch()) return argument;
    return QLatin1Char('\'') + QString(argument).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString Listing(const char* heading, const QStringList& lines) {
    QString text = Utf8(heading) + QLatin1Char('\n');
    // An empty list still prints its heading, followed by a none line, so a section never
    // disappears.
    if (lines.isEmpty()) return text + QStringLiteral("（なし）\n");
    for (const QString& line : lines) text += QStringLiteral("・") + line + QLatin1Char('\n');
    return text;
}

// Each link on D:, by its DOS name, with the file it stands for.
QString DriveDListing(const launch::RunPlan& plan) {
    QStringList lines;
    // The media folder is the plan's second folder, or an empty string when there is none; a link
    // counts as on D: only when its parent path equals it exactly.
    const QString mediaFolder = plan.folders.value(1);
    for (const launch::SymbolicLink& link : plan.links) {
        if (QFileInfo(link.path).path() != mediaFolder) continue;
        // E.g. a link named GAME.DSK in that folder pointing to /home/u/game.dsk reads D:\GAME.DSK
        // → /home/u/game.dsk when kMediaDrive is 'D'.
        lines << QStringLiteral("%1:\\%2 → %3").arg(QLatin1Char(launch::kMediaDrive)).arg(QFileInfo(link.path).fileName(), link.target);
    }
    return Listing(kDriveDHeading, lines);
}

// %1 is filled by NoEmulatorText: empty for the window, and words pointing to the window's menu
// for the command line.
const char kNoEngine[] =
    "MSXを動かすエミュレータがないので、実行できません。\n"
    "openMSXを入れると、設定なしでそのまま実行できます（Debian・Ubuntuでは「sudo apt install openmsx cbios」。"
    "C-BIOSはMSXのシステムROMの代わりになる無料のROMです）。\n"
    "fMSX-DOSを使うなら、%1設定メニューの「fMSX-DOSの位置を設定」で fmsx-dos.exe を選んでください。";
const char kNoEmulatorInWindow[] =
    "fMSXの位置が設定されていないので、実行できません。\n設定メニューの「fMSX-DOSの位置を設定」で選んでください。";
const char kOpenMsxOfferedInWindow[] =
    "\n\nopenMSXが入っているので、fMSXがなくても実行できます。"
    "設定メニューの「起動方法」で「自動」か「openMSX」を選んでください。";
const char kNoEmulatorOnCommandLine[] =
    "fMSXの位置が設定されていないため、起動できません。\n"
    "ウィンドウの設定メニューの「fMSX-DOSの位置を設定」で設定してください。";
const char kOpenMsxOfferedOnCommandLine[] =
    "\nopenMSXが入っているので、--via auto か --via openmsx を付ければfMSXなしで起動できます。";

}  // namespace

QString NoEmulatorText(bool noneAtAll, bool openMsxFound, RunAskedFrom from) {
    const bool window = from == RunAskedFrom::Window;
    // noneAtAll wins over openMsxFound; the window and command-line texts differ in how they point
    // to the setting and to openMSX.
    if (noneAtAll) return Utf8(kNoEngine).arg(window ? QString() : QStringLiteral("ウィンドウの"));
    QString text = Utf8(window ? kNoEmulatorInWindow : kNoEmulatorOnCommandLine);
    if (openMsxFound) text += Utf8(window ? kOpenMsxOfferedInWindow : kOpenMsxOfferedOnCommandLine);
    return text;
}

QString RefusalText(const launch::RunRefusal& refusal, RunAskedFrom from) {
    switch (refusal.kind) {
        case launch::RefusalKind::NoEngine:
            return NoEmulatorText(true, false, from);
        case launch::RefusalKind::NoEmulator:
            return NoEmulatorText(false, refusal.openMsxFound, from);
        // Every other kind is shown with the refusal's own message.
        default:
            return refusal.message;
    }
}

QString UnusableNotice(const QStringList& unusable) {
    // Empty when nothing was left out, so callers can take empty as nothing to say.
    if (unusable.isEmpty()) return {};
    return QStringLiteral("openMSXを起動しました。\n") + Listing(kUnusableHeading, unusable);
}

QString DescribeRunPlan(const launch::RunPlan& plan, platform::CodePage codePage) {
    QString text = QStringLiteral("起動するプログラム:\n%1\n\n引数（1行に1つ）:\n").arg(plan.program);
    for (const QString& argument : plan.arguments) text += argument + QLatin1Char('\n');
    text += QStringLiteral("\n作業フォルダ:\n%1\n\n").arg(plan.workingDirectory);
    if (plan.route == launch::RunPlan::Route::OpenMsx) {
        // openMSX takes everything on its command line; no response file is written.
        QStringList quoted;
        // The program is quoted together with its arguments so the joined line runs as it stands
        // in a shell.
        for (const QString& argument : QStringList(plan.program) + plan.arguments) quoted << ShellQuoted(argument);
        return text + QStringLiteral("コマンドライン:\n") + quoted.join(QLatin1Char(' ')) + QStringLiteral("\n\n") +
               Listing(kUnusableHeading, plan.unusable) + QLatin1Char('\n') + Listing(kNotAppliedHeading, plan.notApplied);
    }
    if (plan.route == launch::RunPlan::Route::DosBox) {
        // Each Run makes a new staging folder, so its name differs from the one shown here.
        text += QStringLiteral("DOSBoxに渡す作業用フォルダ（名前は実行のたびに変わります）:\n%1\n\n")
                    .arg(plan.stagingFolder);
        text += DriveDListing(plan) + QLatin1Char('\n');
        // Shown only when there are items, unlike the D: listing, which always shows its heading.
        if (!plan.notEmulated.isEmpty()) text += Listing(kNotEmulatedHeading, plan.notEmulated) + QLatin1Char('\n');
    }
    text += QStringLiteral("応答ファイル:\n%1\n").arg(plan.responseFile);
    // When the response file could not be updated, the reason is spliced into
    // kResponseFileNotUpdated.
    if (!plan.responseFileProblem.isEmpty()) {
        text += Utf8(kResponseFileNotUpdated).arg(plan.responseFileProblem) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    QString response = platform::Decode(plan.responseBytes, codePage);
    // The bytes are decoded in the given code page and CR LF is made a plain line break for
    // display; the heading still names the real line ends.
    response.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text + QString::fromUtf8(kResponseTextHeading) + QLatin1Char('\n') + response;
}

}  // namespace ui
