#pragma once
// Runs a copy of a program from a folder of the test's own, with its own
// configuration folder, optionally as an ordinary user (root writes everywhere,
// so a folder the program cannot write needs another user).
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;
    bool crashedOrTimedOut = false;
    QString out;
    QString err;
};

class ProgramRunner {
public:
    // Copies `program` into <temp>/program/. When `programFolderWritable` is
    // false, the user running it cannot write that folder.
    ProgramRunner(const QString& program, bool programFolderWritable = true);
    ~ProgramRunner();  // gives the folder its write bit back, so it can be removed

    bool ok() const { return ok_; }
    QString programFolder() const { return dir_.filePath(QStringLiteral("program")); }
    QString configFolder() const { return dir_.filePath(QStringLiteral("config")); }
    QString workFolder() const { return dir_.filePath(QStringLiteral("work")); }
    QString runtimeFolder() const { return dir_.filePath(QStringLiteral("runtime")); }

    // Runs the copy in the work folder on Qt's offscreen platform, with
    // XDG_CONFIG_HOME in the test's folder.
    // `environment` changes that further; an empty value removes a variable.
    // Through a pipe, as `program ... | cat` in a shell: the result comes once
    // the pipe has closed, as a caller reading the output would wait.
    enum class Output { Captured, ThroughCat };
    ProgramResult run(const QStringList& arguments,
                      const std::vector<std::pair<QString, QString>>& environment = {},
                      Output output = Output::Captured) const;

    // Makes a folder the running user owns.
    static bool makeFolder(const QString& path);
    // Makes a file the running user can read (and a script it can run).
    static bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false);

private:
    QTemporaryDir dir_;
    QString program_;
    bool ok_ = false;
};

}  // namespace testing_support
