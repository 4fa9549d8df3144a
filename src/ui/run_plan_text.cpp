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
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(argument).hasMatch()) return argument;
    return QLatin1Char('\'') + QString(argument).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString Listing(const char* heading, const QStringList& lines) {
    QString text = Utf8(heading) + QLatin1Char('\n');
    if (lines.isEmpty()) return text + QStringLiteral("（なし）\n");
    for (const QString& line : lines) text += QStringLiteral("・") + line + QLatin1Char('\n');
    return text;
}

// Each link on D:, by its DOS name, with the file it stands for.
QString DriveDListing(const launch::RunPlan& plan) {
    QStringList lines;
    const QString mediaFolder = plan.folders.value(1);
    for (const launch::SymbolicLink& link : plan.links) {
        if (QFileInfo(link.path).path() != mediaFolder) continue;
        lines << QStringLiteral("%1:\\%2 → %3").arg(QLatin1Char(launch::kMediaDrive)).arg(QFileInfo(link.path).fileName(), link.target);
    }
    return Listing(kDriveDHeading, lines);
}

}  // namespace

QString UnusableNotice(const QStringList& unusable) {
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
        for (const QString& argument : QStringList(plan.program) + plan.arguments) quoted << ShellQuoted(argument);
        return text + QStringLiteral("コマンドライン:\n") + quoted.join(QLatin1Char(' ')) + QStringLiteral("\n\n") +
               Listing(kUnusableHeading, plan.unusable) + QLatin1Char('\n') + Listing(kNotAppliedHeading, plan.notApplied);
    }
    if (plan.route == launch::RunPlan::Route::DosBox) {
        // Each Run makes a new staging folder, so its name differs from the one shown here.
        text += QStringLiteral("DOSBoxに渡す作業用フォルダ（名前は実行のたびに変わります）:\n%1\n\n")
                    .arg(plan.stagingFolder);
        text += DriveDListing(plan) + QLatin1Char('\n');
        if (!plan.notEmulated.isEmpty()) text += Listing(kNotEmulatedHeading, plan.notEmulated) + QLatin1Char('\n');
    }
    text += QStringLiteral("応答ファイル:\n%1\n").arg(plan.responseFile);
    if (!plan.responseFileProblem.isEmpty()) {
        text += Utf8(kResponseFileNotUpdated).arg(plan.responseFileProblem) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    QString response = platform::Decode(plan.responseBytes, codePage);
    response.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text + QString::fromUtf8(kResponseTextHeading) + QLatin1Char('\n') + response;
}

}  // namespace ui
