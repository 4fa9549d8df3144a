// The openMSX machines check, timed: first with an empty cache folder (every
// machine and extension tried), then again as the next start would (the kept
// answer). Usage: openmsx_machines_bench [OPENMSX [CACHE_FOLDER]]; openmsx on PATH
// and a fresh cache folder by default (one given is used as it is).
#include "launch/openmsx_machines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// One check to its end; false when it failed.
bool TimedCheck(const QString& program, const char* label) {
    launch::OpenMsxMachineCheck check;
    bool ok = false;
    QObject::connect(&check, &launch::OpenMsxMachineCheck::finished, [&](const platform::Status& outcome) {
        ok = outcome.ok();
        if (!ok) std::fprintf(stderr, "%s\n", qPrintable(outcome.failure().message));
        QCoreApplication::quit();
    });
    QElapsedTimer timer;
    timer.start();
    check.start(program);
    QCoreApplication::exec();
    const auto working = [](const std::vector<launch::OpenMsxConfig>& configs) {
        return std::count_if(configs.begin(), configs.end(), [](const auto& c) { return c.works(); });
    };
    const launch::OpenMsxInventory& found = check.inventory();
    std::printf("%-6s %8.3f s  machines %lld/%zu  extensions %lld/%zu\n", label, double(timer.nsecsElapsed()) / 1e9,
                static_cast<long long>(working(found.machines)), found.machines.size(),
                static_cast<long long>(working(found.extensions)), found.extensions.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStandardPaths::findExecutable("openmsx");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", argc > 2 ? QByteArray(argv[2]) : QFile::encodeName(cache.path()));
    if (!TimedCheck(program, "cold")) return 1;
    if (!TimedCheck(program, "cached")) return 1;
    return 0;
}
