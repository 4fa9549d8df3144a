// The Settings menu's choice of openMSX's machine and extensions, with a
// stand-in openMSX answering the check.
#include "prefs/dos_environment_setting.h"
#include "support/openmsx_standin.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "ui/main_window.h"
#include "ui/openmsx_machine_dialog.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using testing_support::Part;
using testing_support::ScopedEnv;
using testing_support::Services;

QString Q(const char* text) { return QString::fromUtf8(text); }

class OpenMsxMachineChoice : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath("openmsx");
        testing_support::WriteOpenMsxStandIn(program, testing_support::kStandInReport, dir.filePath("runs.txt"));
        form = std::make_unique<MainWindow>(dir.filePath("Pelarune.dat"));
        form->useStartModeForNow(launch::StartMode::OpenMsx);
        Services().fileAnswers = {program};
        Part<QAction>(*form, "openmsxLocationAction")->trigger();
        ASSERT_EQ(form->dosEnvironment().openmsxProgram, program);
    }
    // The dialog the menu opens, once its check has ended.
    OpenMsxMachineDialog* openDialog() {
        Part<QAction>(*form, "openmsxMachineAction")->trigger();
        // findChild returns the first match, so an earlier dialog still parented to the window
        // would be found instead of the new one.
        auto* dialog = form->findChild<OpenMsxMachineDialog*>();
        if (!dialog) return nullptr;
        EXPECT_TRUE(dialog->isVisible());
        // A check answered from the cache may already have ended, and a spy made then would wait
        // for a signal that never comes.
        if (dialog->checking()) {
            QSignalSpy ended(dialog, &OpenMsxMachineDialog::checkEnded);
            // EXPECT rather than ASSERT, since a helper returning a pointer cannot use ASSERT; a
            // timed-out wait still returns the dialog.
            EXPECT_TRUE(ended.wait(10000));
        }
        return dialog;
    }
    int runs() const { return int(testing_support::FileBytes(dir.filePath("runs.txt")).value_or("").size() / 4); }

    QTemporaryDir dir;
    // These members are initialised after dir, which is declared first, so dir.filePath already
    // has a valid folder to point the cache and openMSX's user data into.
    ScopedEnv cache{"XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache"))};
    ScopedEnv userData{"OPENMSX_USER_DATA", QFile::encodeName(dir.filePath("user"))};
    QString program;
    // Declared last, so the window is destroyed before the environment is restored and the folder
    // removed.
    std::unique_ptr<MainWindow> form;
};

TEST_F(OpenMsxMachineChoice, WorkingMachinesComeFirstTheRestGreyedWithTheMissingRom) {
    OpenMsxMachineDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* machines = dialog->findChild<QTreeWidget*>("machineList");
    ASSERT_EQ(machines->topLevelItemCount(), 3);
    EXPECT_TRUE(machines->topLevelItem(0)->text(0).startsWith(Q("自動")));
    EXPECT_EQ(machines->currentItem(), machines->topLevelItem(0)) << "automatic was the choice";
    EXPECT_EQ(machines->topLevelItem(1)->text(0), Q("C-BIOS_MSX2"));
    EXPECT_TRUE(machines->topLevelItem(1)->flags() & Qt::ItemIsEnabled);
    const QTreeWidgetItem* lacking = machines->topLevelItem(2);
    EXPECT_EQ(lacking->text(0), Q("Panasonic_FS-A1GT"));
    EXPECT_FALSE(lacking->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(lacking->text(3), Q("システムROM fs-a1gt_firmware.rom がありません"));
    EXPECT_TRUE(lacking->toolTip(0).contains("e779c338eb91a7dea3ff75f3fde76b8af22c4a3a"));
    // Only the extension that works is offered.
    auto* extensions = dialog->findChild<QListWidget*>("extensionList");
    ASSERT_EQ(extensions->count(), 1);
    EXPECT_TRUE(extensions->item(0)->text().startsWith("ram512k"));
    EXPECT_FALSE(dialog->findChild<QProgressBar*>("checkProgress")->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel*>("checkStatus")->text().contains(Q("使えるマシンは1台（全2台）")));
}

// OK stores the choice at once; the next Run passes it, and the dialog
// opened again shows it, answered from the cache.
TEST_F(OpenMsxMachineChoice, TheChoiceIsStoredPassedToOpenMsxAndShownAgain) {
    OpenMsxMachineDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* machines = dialog->findChild<QTreeWidget*>("machineList");
    machines->setCurrentItem(machines->topLevelItem(1));
    dialog->findChild<QListWidget*>("extensionList")->item(0)->setCheckState(Qt::Checked);
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(form->dosEnvironment().openmsxMachine, "C-BIOS_MSX2");
    EXPECT_EQ(form->dosEnvironment().openmsxExtensions, QStringList{"ram512k"});
    EXPECT_EQ(prefs::ReadDosEnvironment(dir.filePath("Pelarune.dat")), form->dosEnvironment());
    const QString preview = form->runPreview(launch::CurrentRunHost()).text;
    EXPECT_TRUE(preview.contains("-machine\nC-BIOS_MSX2\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("-ext\nram512k\n")) << preview.toStdString();

    // The dialog closed by OK is only deleted once deferred deletes run; without this, openDialog
    // could find the old dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(runs(), 1) << "the second opening asks the cache, not openMSX";
    machines = dialog->findChild<QTreeWidget*>("machineList");
    EXPECT_EQ(machines->currentItem()->text(0), Q("C-BIOS_MSX2"));
    EXPECT_EQ(dialog->extensions(), QStringList{"ram512k"});
    // Cancel keeps the stored choice.
    machines->setCurrentItem(machines->topLevelItem(0));
    // Rejecting after moving to automatic must leave the stored machine as it was.
    dialog->reject();
    EXPECT_EQ(form->dosEnvironment().openmsxMachine, "C-BIOS_MSX2");

    // Reset clears the extensions with the machine.
    Part<QAction>(*form, "openmsxResetAction")->trigger();
    EXPECT_TRUE(form->dosEnvironment().openmsxExtensions.isEmpty());
    EXPECT_TRUE(prefs::ReadDosEnvironment(dir.filePath("Pelarune.dat")).openmsxExtensions.isEmpty());
}

// A choice openMSX no longer offers stays listed as chosen, with why, so
// that it can be taken off.
TEST_F(OpenMsxMachineChoice, AnEarlierChoiceThatNoLongerWorksStaysVisible) {
    launch::DosEnvironment dos = form->dosEnvironment();
    dos.openmsxMachine = "Gone_Machine";
    dos.openmsxExtensions = QStringList{"ASCII_MSX-DOS2", "gone_ext"};
    ASSERT_TRUE(prefs::WriteDosEnvironment(dir.filePath("Pelarune.dat"), dos).ok());
    // A fresh window reads the written preferences, so the dialog starts from the stored choice.
    form = std::make_unique<MainWindow>(dir.filePath("Pelarune.dat"));
    OpenMsxMachineDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->machine(), "Gone_Machine");
    EXPECT_EQ(dialog->extensions(), (QStringList{"ASCII_MSX-DOS2", "gone_ext"}));
    auto* extensions = dialog->findChild<QListWidget*>("extensionList");
    // The working ram512k plus the two stored extensions, the missing-ROM one first and the
    // unknown one last.
    ASSERT_EQ(extensions->count(), 3);
    EXPECT_TRUE(extensions->item(0)->text().contains(Q("システムROM msxdos2.rom がありません")));
    EXPECT_TRUE(extensions->item(2)->text().contains(Q("openMSXにありません")));
    extensions->item(2)->setCheckState(Qt::Unchecked);
    // accept keeps only the extensions still checked, so unchecking gone_ext drops it from the
    // stored list.
    dialog->accept();
    EXPECT_EQ(form->dosEnvironment().openmsxExtensions, QStringList{"ASCII_MSX-DOS2"});
}

}  // namespace

namespace {

// Without openMSX nothing is checked; the dialog says how to get one, and
// automatic and the earlier choice can still be kept.
TEST(OpenMsxMachineChoiceWithout, OpenMsxTheDialogSaysHowToGetIt) {
    // An empty program path means there is no openMSX to run, so no check starts.
    OpenMsxMachineDialog dialog({}, "C-BIOS_MSX2_JP", {"ram512k"});
    EXPECT_FALSE(dialog.checking());
    EXPECT_TRUE(dialog.findChild<QLabel*>("checkStatus")->text().contains(Q("openMSXが見つからない")));
    auto* machines = dialog.findChild<QTreeWidget*>("machineList");
    // Only the automatic row and the earlier choice are listed, since nothing was checked.
    ASSERT_EQ(machines->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.machine(), "C-BIOS_MSX2_JP");
    EXPECT_EQ(dialog.extensions(), QStringList{"ram512k"});
    machines->setCurrentItem(machines->topLevelItem(0));
    // The automatic row stands for an empty machine name.
    EXPECT_EQ(dialog.machine(), "");
}

}  // namespace
