#pragma once
// A stand-in for openMSX in the machines check: it ignores its arguments,
// writes `report` to standard error as openMSX running the check's script
// would, notes each start as a line of `runs`, and ends with `exitCode`.
#include "support/test_files.h"

#include <QFile>
#include <QString>

#include <string>

namespace testing_support {

inline void WriteOpenMsxStandIn(const QString& program, const std::string& report, const QString& runs,
                                int exitCode = 0) {
    std::string quoted;
    for (const char c : report) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    WriteFileBytes(program, "#!/bin/sh\necho run >> '" + runs.toStdString() + "'\nprintf '%s' '" + quoted +
                                "' >&2\nexit " + std::to_string(exitCode) + "\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What the real check reports for one working machine, one that lacks its
// ROM, and two extensions, one of them working.
inline constexpr char kStandInReport[] =
    "info: openMSX talks too\n"
    "pelarune\tcount\t4\n"
    "pelarune\tmachine\tC-BIOS_MSX2\tC-BIOS\tMSX2\tMSX2\t\n"
    "pelarune\tmachine\tPanasonic_FS-A1GT\tPanasonic\tFS-A1GT\tMSXturboR\tError in \"Panasonic_FS-A1GT\" machine: "
    "Couldn't find ROM file for \"PanasonicRom\" fs-a1gt_firmware.rom (sha1: e779c338eb91a7dea3ff75f3fde76b8af22c4a3a).\n"
    "pelarune\textension\tASCII_MSX-DOS2\tASCII\tMSX-DOS2\t\tCouldn't find ROM file for \"MSX-DOS 2\" "
    "msxdos2.rom (sha1: 1234).\n"
    "pelarune\textension\tram512k\t\t512kB RAM\t\t\n"
    "pelarune\tdone\n";

}  // namespace testing_support
