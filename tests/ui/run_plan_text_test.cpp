// The Run preview's words for plans made by hand, one per route, and what a
// started Run tells afterwards.
#include "ui/run_plan_text.h"
#include "ui/run_report.h"

#include "support/scripted_services.h"

#include <gtest/gtest.h>

namespace {

using launch::RunPlan;

// Turns this file's UTF-8 literals into QStrings.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Leaves route at its default, which these tests read as the direct route; the response bytes are
// CP932 with CRLF line ends.
RunPlan DirectPlan() {
    RunPlan plan;
    plan.program = Q("/emu/fmsx-dos.exe");
    plan.arguments = {Q("@Pelarune.tmp")};
    plan.workingDirectory = Q("/emu");
    plan.responseFile = Q("/emu/Pelarune.tmp");
    plan.responseBytes = "-msx2\r\n-cart1 \"\x83\x51\x81\x5B\x83\x80.rom\"\r\n";  // ゲーム in CP932
    return plan;
}

TEST(RunPlanText, ADirectPlanShowsTheProgramArgumentsFolderAndTheDecodedResponseFileLast) {
    // Decoding with Cp932 turns the name bytes into readable text and each CRLF into \n, and the
    // response text comes last under its heading.
    const QString text = ui::DescribeRunPlan(DirectPlan(), platform::CodePage::Cp932);
    EXPECT_EQ(text, Q("起動するプログラム:\n/emu/fmsx-dos.exe\n\n引数（1行に1つ）:\n@Pelarune.tmp\n\n作業フォルダ:\n/emu\n\n"
                      "応答ファイル:\n/emu/Pelarune.tmp\n\n") +
                        Q(ui::kResponseTextHeading) + Q("\n-msx2\n-cart1 \"ゲーム.rom\"\n"));
}

TEST(RunPlanText, ADosBoxPlanListsDriveDAndWhatItCannotEmulateOrUpdate) {
    RunPlan plan = DirectPlan();
    plan.route = RunPlan::Route::DosBox;
    plan.stagingFolder = Q("/run/s1");
    plan.folders = {Q("/run/s1"), Q("/run/s1/D")};
    plan.links = {{Q("/run/s1/C"), Q("/emu")}, {Q("/run/s1/D/CART1.ROM"), Q("/roms/a b.rom")}};
    // With notEmulated and responseFileProblem empty, neither section appears; the drive D list
    // shows only the link under the D folder, by its DOS name, and leaves out the C link.
    const QString quiet = ui::DescribeRunPlan(plan, platform::CodePage::Utf8);
    EXPECT_TRUE(quiet.contains(Q("/run/s1\n\n") + Q(ui::kDriveDHeading) + Q("\n・D:\\CART1.ROM → /roms/a b.rom\n\n")))
        << quiet.toStdString();
    EXPECT_FALSE(quiet.contains(Q(ui::kNotEmulatedHeading)));
    EXPECT_FALSE(quiet.contains(Q("更新できません")));

    plan.notEmulated = {Q("SB AWE32: 使えません")};
    plan.responseFileProblem = Q("フォルダに書き込めません");
    const QString told = ui::DescribeRunPlan(plan, platform::CodePage::Utf8);
    EXPECT_TRUE(told.contains(Q(ui::kNotEmulatedHeading) + Q("\n・SB AWE32: 使えません\n"))) << told.toStdString();
    // The problem is filled into kResponseFileNotUpdated through %1 and placed right after the
    // response file's path.
    EXPECT_TRUE(told.contains(Q("/emu/Pelarune.tmp\n") + Q(ui::kResponseFileNotUpdated).arg(plan.responseFileProblem)))
        << told.toStdString();
}

TEST(RunPlanText, AnOpenMsxPlanShowsAShellCommandLineAndBothListsInPlaceOfAResponseFile) {
    RunPlan plan;
    plan.route = RunPlan::Route::OpenMsx;
    plan.program = Q("/usr/bin/openmsx");
    plan.arguments = {Q("-machine"), Q("C-BIOS_MSX2_JP"), Q("-carta"), Q("/roms/it's here.rom")};
    plan.unusable = {Q("ディスクドライブA: /d.dsk")};
    const QString text = ui::DescribeRunPlan(plan, platform::CodePage::Utf8);
    // Plain arguments stay bare, while one with a space and an apostrophe is single-quoted with
    // the apostrophe written as '\''; an empty not-applied list shows （なし）.
    EXPECT_TRUE(text.endsWith(Q("コマンドライン:\n/usr/bin/openmsx -machine C-BIOS_MSX2_JP -carta '/roms/it'\\''s here.rom'\n\n") +
                              Q(ui::kUnusableHeading) + Q("\n・ディスクドライブA: /d.dsk\n\n") +
                              Q(ui::kNotAppliedHeading) + Q("\n（なし）\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(Q(ui::kResponseTextHeading)));
}

// A started Run says what the machine could not use, then where earlier
// runs' emulator files went, in one box; nothing when there is neither.
TEST(RunReport, AStartedRunTellsWhatWasLeftOutAndWhereFilesWentInOneBox) {
    const QString leftOut = Q("openMSXを起動しました。\n") + Q(ui::kUnusableHeading) + Q("\n・ディスクドライブA: /d.dsk\n");
    const QString moved = Q("エミュレータのファイルを /kept に移しました。");
    struct Case {
        QStringList unusable;
        QString notice;
        std::vector<QString> told;
    };
    // Neither item gives no message, either item alone gives its own text, and both share one
    // message with a blank line between them.
    const Case cases[] = {
        {{}, {}, {}},
        {{Q("ディスクドライブA: /d.dsk")}, {}, {leftOut}},
        {{}, moved, {moved}},
        {{Q("ディスクドライブA: /d.dsk")}, moved, {leftOut + Q("\n\n") + moved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unusable.join(',').toStdString() + " / " + c.notice.toStdString());
        launch::RunOutcome outcome;
        outcome.unusable = c.unusable;
        outcome.notice = c.notice;
        // Each case gets fresh services, so messages and beeps count only that case.
        testing_support::ScriptedServices services;
        ReportRun(outcome, services, nullptr);
        EXPECT_EQ(services.messages, c.told);
        // None of these reports beeps.
        EXPECT_EQ(services.beeps, 0);
    }
}

}  // namespace
