/*
 * Builds a sandbox inside a temporary folder and runs a copy of a program in it: the constructor
 * copies the program into program/ and makes the config, work, home and runtime folders, and run()
 * starts the copy with the environment pointed at those folders. Under root, every folder and file
 * made here is handed to uid and gid 65534, and the child is started through setpriv as that user,
 * so permission bits really bind. Check ok() before calling run(); the destructor gives the
 * program folder its write bit back so the temporary folder can be removed.
 */
#include "program_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

constexpr uid_t kNobody = 65534;  // nobody:nogroup on Debian
// Owner may read, write and enter; group and others may only read and enter.
constexpr auto kReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

bool RunningAsRoot() { return geteuid() == 0; }

// A folder the running user owns (and so can write).
bool MakeOwnedFolder(const QString& path) {
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, kReadable)) return false;
    // Without root the creator already owns the folder; under root it is chowned so the child,
    // which runs as nobody, can write it.
    return !RunningAsRoot() || chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

}  // namespace

ProgramRunner::ProgramRunner(const QString& program, bool programFolderWritable) {
    // Leaves ok_ false on failure; opening the temporary root lets the child, possibly another
    // user, reach the folders inside it.
    if (!dir_.isValid() || !QFile::setPermissions(dir_.path(), kReadable)) return;
    const QString folder = programFolder();
    // Only the file name is kept, so the copy sits directly in program/.
    program_ = QDir(folder).filePath(QFileInfo(program).fileName());
    if (!QDir().mkpath(folder) || !QFile::copy(program, program_) || !QFile::setPermissions(program_, kReadable)) return;
    // Root-owned is unwritable for the ordinary user who runs it; without
    // root, the folder's own write bit is taken away.
    const bool folderOk = programFolderWritable ? MakeOwnedFolder(folder)
                          : RunningAsRoot()     ? QFile::setPermissions(folder, kReadable)
                                                : QFile::setPermissions(folder, kReadable & ~QFile::WriteOwner);
    // The runtime folder is narrowed to owner-only afterwards, since XDG_RUNTIME_DIR is expected
    // to be private to its user.
    ok_ = folderOk && MakeOwnedFolder(configFolder()) && MakeOwnedFolder(workFolder()) &&
          MakeOwnedFolder(dir_.filePath(QStringLiteral("home"))) && MakeOwnedFolder(runtimeFolder()) &&
          QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Restores the write bit taken away for a read-only program folder, so the temporary folder can
// delete its contents.
ProgramRunner::~ProgramRunner() { QFile::setPermissions(programFolder(), kReadable); }

ProgramResult ProgramRunner::run(const QStringList& givenArguments,
                                 const std::vector<std::pair<QString, QString>>& environment, Output output) const {
    QString program = program_;
    QStringList arguments = givenArguments;
    if (output == Output::ThroughCat) {
        // sh gets the program as $0 and the caller's arguments as "$@"; the shell exits only when
        // cat has read the pipe to its end.
        arguments = QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" | cat"), program_} + arguments;
        program = QStringLiteral("/bin/sh");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    // The engines it starts draw nowhere, as on a server.
    env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    for (const auto& [name, value] : environment) {
        // An empty value removes the variable rather than setting it to "".
        if (value.isEmpty()) env.remove(name);
        else env.insert(name, value);
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workFolder());
    if (RunningAsRoot()) {
        process.setProgram(QStringLiteral("setpriv"));
        // Sets real and effective uid and gid to nobody and drops supplementary groups, so root's
        // access does not leak into the child.
        process.setArguments(QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                         QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                             arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.start();
    ProgramResult result;
    // A run that is still going after 60 seconds, or one that ended abnormally, counts as crashed
    // or timed out and is killed.
    result.crashedOrTimedOut = !process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit;
    if (result.crashedOrTimedOut) process.kill();
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool ProgramRunner::makeFolder(const QString& path) { return MakeOwnedFolder(path); }

bool ProgramRunner::writeFile(const QString& path, const QByteArray& bytes, bool executable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
    file.close();
    // A non-executable file becomes owner read and write, group and others read only.
    const auto permissions = executable ? kReadable : (kReadable & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    return QFile::setPermissions(path, permissions) &&
           (!RunningAsRoot() || chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0);
}

}  // namespace testing_support
