#pragma once
// Which of openMSX's machines and extensions can be built with the system
// ROMs at hand. One openMSX process tries each of them in turn by Tcl (a
// start per machine would cost a tenth of a second each); the answer is kept
// in the user's cache folder for as long as openMSX and its folders of
// machines, extensions and ROMs stay as they were.
#include "platform/result.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QProcess;
class QTemporaryDir;

namespace launch {

// One machine or extension as openMSX describes it, and whether it works.
struct OpenMsxConfig {
    QString name;          // as -machine and -ext take it
    QString manufacturer;  // empty when openMSX does not say
    QString code;          // the model
    QString type;          // "MSX2", "MSXturboR", ...; empty for most extensions
    QString failure;       // openMSX's reason it cannot be built; empty: it works

    bool works() const { return failure.isEmpty(); }
    bool operator==(const OpenMsxConfig&) const = default;
};

struct OpenMsxInventory {
    std::vector<OpenMsxConfig> machines;
    std::vector<OpenMsxConfig> extensions;

    bool operator==(const OpenMsxInventory&) const = default;
};

// A system ROM openMSX looked for and did not find, read from its reason.
struct MissingRom {
    QString file;
    QString sha1;
};
std::optional<MissingRom> MissingRomOf(const QString& failure);

// openMSX's data folder for the user, as openMSX finds it: OPENMSX_USER_DATA,
// else "share" in OPENMSX_HOME, else in ~/.openMSX.
QString OpenMsxUserDataFolder();

// A settings.xml that sets nothing, for an openMSX run that must not load or
// save the user's own.
inline constexpr char kEmptyOpenMsxSettings[] = "<!DOCTYPE settings SYSTEM 'settings.dtd'>\n<settings/>\n";

// The environment for an openMSX kept apart in `folder`: its own home there
// (what it saves goes there), and the user's data folder still, so that its
// machines, extensions and ROMs are found.
QProcessEnvironment SeparateOpenMsxEnvironment(const QString& folder);

// What the cached answer for `program` (an absolute path) depends on: the
// program file (path, size, time), the check itself, and the names, sizes
// and times of everything in openMSX's machines, extensions and systemroms
// folders, the user's and the system's. Empty when the program cannot be seen.
QByteArray OpenMsxInventoryKey(const QString& program);

// The kept answer for the key; nullopt when there is none or another key's.
std::optional<OpenMsxInventory> CachedOpenMsxInventory(const QByteArray& key);
// Keeps the answer; one that cannot be written costs the next start a check.
void KeepOpenMsxInventory(const QByteArray& key, const OpenMsxInventory& inventory);
// Where the answer is kept.
QString OpenMsxInventoryFile();

// The lines the check writes and the cache holds: "machine" or "extension",
// then the fields of OpenMsxConfig, separated by tabs. Applied to
// `inventory`; false for a line that is none of them.
bool ReadInventoryLine(const QString& line, OpenMsxInventory& inventory);
QString InventoryLine(const char* kind, const OpenMsxConfig& config);

// The check, run without waiting: the cached answer when it holds, else one
// openMSX process with a folder of its own (the user's settings and
// machines' memory are left alone) and no window.
class OpenMsxMachineCheck : public QObject {
    Q_OBJECT

public:
    explicit OpenMsxMachineCheck(QObject* parent = nullptr);
    ~OpenMsxMachineCheck() override;

    // Starts checking `program` (an absolute path). A kept answer ends the
    // check at once: `finished` comes from the event loop, never from here.
    void start(const QString& program);
    bool running() const { return running_; }
    // The answer, once `finished` came with a success.
    const OpenMsxInventory& inventory() const { return inventory_; }

    // A check that has not ended within this is stopped and fails.
    void setTimeLimit(int ms) { limitMs_ = ms; }

signals:
    void progressed(int done, int total);
    void finished(const platform::Status& outcome);

private:
    void readOutput();
    void processEnded();
    void end(const platform::Status& outcome);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> process_;
    QTimer limit_;
    int limitMs_ = 60000;
    QByteArray key_;
    QByteArray pending_;
    OpenMsxInventory inventory_;
    int total_ = 0;
    bool complete_ = false;
    bool running_ = false;
};

}  // namespace launch
