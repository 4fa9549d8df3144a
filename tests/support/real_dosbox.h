#pragma once
// Runs with the real DOSBox, headless (SDL's dummy video and audio drivers),
// with a home, runtime, data, cache and configuration folder of the test's
// own: the staging folders land there, and DOSBox reads or writes no user
// configuration but the test's.
#include "platform/processes.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace testing_support {

// How long one run may take before its DOSBox is killed and the test fails.
inline constexpr int kDosBoxTimeLimitMs = 30000;

class RealDosBox {
public:
    RealDosBox() {
        const QString top = temp.path();
        for (const char* folder : {"/runtime", "/home", "/data"}) QDir().mkpath(top + folder);
        runtimeEnv.emplace("XDG_RUNTIME_DIR", QFile::encodeName(top + "/runtime"));
        homeEnv.emplace("HOME", QFile::encodeName(home()));
        dataEnv.emplace("XDG_DATA_HOME", QFile::encodeName(top + "/data"));
        // DOSBox's answers to -version are kept here, not in the user's cache.
        cacheEnv.emplace("XDG_CACHE_HOME", QFile::encodeName(home() + "/.cache"));
        configEnv.emplace("XDG_CONFIG_HOME", QFile::encodeName(home() + "/.config"));
        previousDir = QDir::currentPath();
    }
    ~RealDosBox() {
        // A DOSBox that outlived its test is stopped.
        for (const QString& folder : runFolders()) {
            if (const qint64 pid = OwnerOf(stagingRoot() + "/" + folder); platform::ProcessIsRunning(pid)) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        QDir::setCurrent(previousDir);
    }
    RealDosBox(const RealDosBox&) = delete;
    RealDosBox& operator=(const RealDosBox&) = delete;

    QString home() const { return temp.path() + "/home"; }
    QString stagingRoot() const { return temp.path() + "/runtime/pelarune"; }
    QStringList runFolders() const {
        return QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    static qint64 OwnerOf(const QString& folder) {
        // "<process id> <start>"
        const QByteArray record = QByteArray::fromStdString(FileBytes(folder + "/dosbox.pid").value_or("0"));
        return record.trimmed().split(' ').value(0).toLongLong();
    }
    // The DOSBox of the one run folder there is now.
    qint64 onlyDosBox() const {
        const QStringList folders = runFolders();
        return folders.size() == 1 ? OwnerOf(stagingRoot() + "/" + folders[0]) : 0;
    }

    // Waits for the DOSBox of the run folder to end by itself, and kills it
    // once the time limit is over.
    static ::testing::AssertionResult DosBoxEnds(qint64 pid, int limitMs = kDosBoxTimeLimitMs) {
        if (pid <= 0) return ::testing::AssertionFailure() << "no DOSBox recorded";
        if (QTest::qWaitFor([pid] { return !platform::ProcessIsRunning(pid); }, limitMs)) {
            return ::testing::AssertionSuccess();
        }
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        return ::testing::AssertionFailure() << "DOSBox " << pid << " still ran after " << limitMs << " ms";
    }
    ::testing::AssertionResult dosboxEnds(const QString& folder) const { return DosBoxEnds(OwnerOf(folder)); }

    QTemporaryDir temp;

private:
    ScopedEnv videoEnv{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audioEnv{"SDL_AUDIODRIVER", "dummy"};
    std::optional<ScopedEnv> runtimeEnv, homeEnv, dataEnv, cacheEnv, configEnv;
    QString previousDir;
};

}  // namespace testing_support
