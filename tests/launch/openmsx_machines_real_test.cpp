// The machines check with the real openMSX agrees with openMSX's own
// -testconfig, one start per machine or extension (label "openmsx").
#include "launch/openmsx_machines.h"
#include "support/scoped_env.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using launch::OpenMsxConfig;
using testing_support::ScopedEnv;

// openMSX's own verdict on one command line: whether it builds, and what it said.
struct Verdict {
    bool builds = false;
    QString said;
};
// Runs openMSX with -testconfig after the save-off pair, with standard input from the null device
// and output merged.
Verdict TestConfig(const QString& program, const QString& home, const QStringList& arguments) {
    QProcess openmsx;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OPENMSX_HOME", home);
    openmsx.setProcessEnvironment(environment);
    openmsx.setStandardInputFile(QProcess::nullDevice());
    openmsx.setProcessChannelMode(QProcess::MergedChannels);
    openmsx.start(program, QStringList{"-command", "set save_settings_on_exit off", "-testconfig"} + arguments);
    // A timeout is reported here, but a verdict is still returned.
    EXPECT_TRUE(openmsx.waitForFinished(30000));
    // The configuration counts as built only on a normal exit with code 0.
    return {openmsx.exitStatus() == QProcess::NormalExit && openmsx.exitCode() == 0,
            QString::fromLocal8Bit(openmsx.readAll())};
}

const OpenMsxConfig* Find(const std::vector<OpenMsxConfig>& configs, const QString& name) {
    // Returns the first config with that name, or null when none has it.
    const auto found = std::find_if(configs.begin(), configs.end(), [&](const auto& c) { return c.name == name; });
    return found == configs.end() ? nullptr : &*found;
}

TEST(OpenMsxMachinesReal, TheCheckAgreesWithTestconfigAndKeepsTheMissingRom) {
    const QString program = QStandardPaths::findExecutable("openmsx");
    ASSERT_FALSE(program.isEmpty());
    QTemporaryDir temp;
    // Points the cache into temp, so no stored machine results from outside the test are used.
    const ScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(temp.filePath("cache")));
    const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    // The user's openMSX folder stays out of it: the suite's own.
    const ScopedEnv userData("OPENMSX_USER_DATA", QFile::encodeName(temp.filePath("user")));

    launch::OpenMsxMachineCheck check;
    QSignalSpy finished(&check, &launch::OpenMsxMachineCheck::finished);
    QSignalSpy progressed(&check, &launch::OpenMsxMachineCheck::progressed);
    // The check runs asynchronously and ends with a finished signal carrying a Status.
    check.start(program);
    ASSERT_TRUE(finished.wait(60000));
    const auto outcome = finished.first().at(0).value<platform::Status>();
    ASSERT_TRUE(outcome.ok()) << outcome.failure();
    const launch::OpenMsxInventory& found = check.inventory();
    // One progress signal per machine and extension; the last one's two numbers are equal.
    EXPECT_EQ(progressed.size(), int(found.machines.size() + found.extensions.size()));
    EXPECT_EQ(progressed.last().at(0).toInt(), progressed.last().at(1).toInt());

    const struct {
        const char* name;
        bool machine;
        bool freeRoms;  // Debian's C-BIOS and openMSX's own are enough
    } cases[] = {
        {"C-BIOS_MSX2", true, true},         {"C-BIOS_MSX1_JP", true, true}, {"C-BIOS_MSX2+_BR", true, true},
        {"Panasonic_FS-A1GT", true, false},  {"Sony_HB-F1XD", true, false},  {"Philips_NMS_8245", true, false},
        {"scc", false, true},                {"ram512k", false, true},       {"fmpac", false, false},
        {"msxdos2", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenMsxConfig* config = Find(c.machine ? found.machines : found.extensions, c.name);
        ASSERT_TRUE(config);
        // Each extension is tried on the C-BIOS_MSX2+ machine.
        const QStringList arguments = c.machine ? QStringList{"-machine", c.name}
                                                : QStringList{"-machine", "C-BIOS_MSX2+", "-ext", c.name};
        const Verdict verdict = TestConfig(program, temp.filePath("home"), arguments);
        // The check's own result must equal openMSX's verdict for the same configuration.
        EXPECT_EQ(config->works(), verdict.builds) << config->failure.toStdString();
        if (c.freeRoms) {
            EXPECT_TRUE(config->works()) << config->failure.toStdString();
        }
        if (config->works()) continue;
        // The reason names the ROM openMSX itself says it lacks.
        const std::optional<launch::MissingRom> rom = launch::MissingRomOf(config->failure);
        ASSERT_TRUE(rom) << config->failure.toStdString();
        EXPECT_TRUE(verdict.said.contains(rom->file + " (sha1: " + rom->sha1 + ")")) << verdict.said.toStdString();
    }
}

}  // namespace
