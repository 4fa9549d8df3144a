/*
 * Finds out which openMSX machines and extensions can be built. An embedded Tcl script, run by a
 * windowless, soundless openMSX with a temporary home, loads each machine on its own, then inserts
 * each extension into one working host, writing marked tab-separated lines to standard error.
 * OpenMsxMachineCheck reads those lines into inventory_ and reports progress. A run that ends with
 * the done line is kept in a cache file under a key hashed from the program file, the script and
 * the data folders' listings. start tries the cache first. Every ending goes through end, which
 * stops the timer, kills and releases the process, removes the folder and emits finished.
 */
#include "launch/openmsx_machines.h"

#include "platform/file_io.h"
#include "platform/file_system.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace launch {

namespace {

// Tries every machine in a machine of its own, then every extension in one
// machine that works (a C-BIOS one first: openMSX's own). Tcl's stdout is
// openMSX's console, so the lines go to standard error, marked as ours and
// flushed one by one for the progress.
constexpr char kCheckScript[] = R"tcl(
proc pelarune_clean {text} { string map [list "\n" " " "\r" " " "\t" " "] $text }
proc pelarune_line {fields} {
    puts stderr "pelarune\t[join $fields \t]"
    flush stderr
}
proc pelarune_report {kind name failure} {
    set fields [list $kind [pelarune_clean $name]]
    set info {}
    catch {set info [openmsx_info ${kind}s $name]}
    foreach field {manufacturer code type} {
        set value ""
        catch {set value [dict get $info $field]}
        lappend fields [pelarune_clean $value]
    }
    lappend fields [pelarune_clean $failure]
    pelarune_line $fields
}
proc pelarune_failure {message} {
    if {$message eq ""} { return "failed" }
    return $message
}
set machines [lsort -unique [openmsx_info machines]]
set extensions [lsort -unique [openmsx_info extensions]]
pelarune_line [list count [expr {[llength $machines] + [llength $extensions]}]]
set working {}
foreach name $machines {
    set id [create_machine]
    if {[catch {${id}::load_machine $name} message]} {
        pelarune_report machine $name [pelarune_failure $message]
    } else {
        pelarune_report machine $name ""
        lappend working $name
    }
    delete_machine $id
}
set host ""
foreach name [concat {C-BIOS_MSX2+ C-BIOS_MSX2+_JP C-BIOS_MSX2 C-BIOS_MSX2_JP} $working] {
    if {$name in $working} { set host $name; break }
}
if {$host eq ""} {
    foreach name $extensions { pelarune_report extension $name "no machine works" }
} else {
    set id [create_machine]
    ${id}::load_machine $host
    foreach name $extensions {
        if {[catch {${id}::ext $name} inserted]} {
            pelarune_report extension $name [pelarune_failure $inserted]
        } else {
            pelarune_report extension $name ""
            catch {${id}::remove_extension $inserted}
        }
    }
    delete_machine $id
}
pelarune_line done
exit
)tcl";

// Every line the script writes starts with this; any other line on standard error is openMSX's and
// is skipped.
constexpr char kMark[] = "pelarune\t";
constexpr char kCacheName[] = "openmsx-machines";
// A cache file is this field plus the hex key, then one inventory line per machine and extension,
// then the end line; a file without that last line counts as cut short.
constexpr char kKeyField[] = "key\t";
constexpr char kEndLine[] = "end";  // the last line of a whole cache file

// %1 is the specific reason, which is also passed as the failure's second field.
constexpr char kCheckFailed[] = "openMSXのマシンと拡張を確かめられませんでした。\n%1";
constexpr char kCheckNotStarted[] = "openMSXを起動できませんでした。";
constexpr char kCheckTooLong[] = "openMSXが時間内に終わりませんでした。";
constexpr char kCheckEnded[] = "openMSXが途中で終了しました（終了コード %1）。";
constexpr char kCheckNoFolder[] = "一時フォルダを用意できませんでした。";

platform::Failure CheckFailure(const QString& reason) {
    return {QString::fromUtf8(kCheckFailed).arg(reason), reason};
}

// openMSX's data folder installed with the program: OPENMSX_SYSTEM_DATA, or
// share/openmsx beside the program's bin folder (Debian's /usr/share/openmsx).
QStringList SystemDataFolders(const QString& program) {
    // An explicitly set folder comes first; when openMSX is in /usr/bin, the folder beside it
    // equals the fixed one and the duplicate is removed.
    QStringList folders;
    if (qEnvironmentVariableIsSet("OPENMSX_SYSTEM_DATA")) folders << qEnvironmentVariable("OPENMSX_SYSTEM_DATA");
    folders << QDir::cleanPath(QFileInfo(program).canonicalPath() + QStringLiteral("/../share/openmsx"));
    folders << QStringLiteral("/usr/share/openmsx");
    folders.removeDuplicates();
    return folders;
}

// Every file under `folder`, through links as openMSX goes (a folder seen
// twice, as in a loop of links, counts once): its path, size and time.
void ListFolder(const QString& folder, QSet<QString>& seen, QStringList& lines) {
    // Only existing folders get a canonical path; seen holds real paths, so two links to the same
    // folder, or a loop, are listed once.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || seen.contains(real)) return;
    seen.insert(real);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // The link's own path is kept in the listing, so renaming a link also changes the key.
            ListFolder(entry.filePath(), seen, lines);
        } else {
            // Size and modification time stand for the contents, so a replaced ROM changes the key
            // without its bytes being read.
            lines << QStringLiteral("%1\t%2\t%3")
                         .arg(entry.filePath())
                         .arg(entry.size())
                         .arg(entry.lastModified().toMSecsSinceEpoch());
        }
    }
}

void AddFolderContents(const QString& folder, QCryptographicHash& hash) {
    QSet<QString> seen;
    QStringList lines;
    ListFolder(folder, seen, lines);
    // Sorting makes the hash independent of the order the file system lists entries.
    lines.sort();
    // A folder that is missing and one that is empty hash alike: only the name with no lines.
    hash.addData(folder.toUtf8() + '\n' + lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

}  // namespace

std::optional<MissingRom> MissingRomOf(const QString& failure) {
    // Matches anywhere in the text: for "Couldn't find ROM file for "bios" foo.rom (sha1: abc123)"
    // the file is foo.rom and the sha1 is abc123; the lazy group and optional blank keep the space
    // out of the file name.
    static const QRegularExpression missing(
        QStringLiteral(R"(Couldn't find ROM file for "[^"]*" (.*?) ?\(sha1: ([0-9a-fA-F]+)\))"));
    const QRegularExpressionMatch match = missing.match(failure);
    if (!match.hasMatch()) return std::nullopt;
    return MissingRom{match.captured(1), match.captured(2)};
}

QString OpenMsxUserDataFolder() {
    // A set variable wins even when it is empty.
    if (qEnvironmentVariableIsSet("OPENMSX_USER_DATA")) return qEnvironmentVariable("OPENMSX_USER_DATA");
    const QString home = qEnvironmentVariableIsSet("OPENMSX_HOME") ? qEnvironmentVariable("OPENMSX_HOME")
                                                                   : QDir::homePath() + QStringLiteral("/.openMSX");
    return home + QStringLiteral("/share");
}

QProcessEnvironment SeparateOpenMsxEnvironment(const QString& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings and saved state go into the temporary folder, while ROMs are still read from the
    // user's data folder.
    environment.insert(QStringLiteral("OPENMSX_HOME"), folder + QStringLiteral("/home"));
    environment.insert(QStringLiteral("OPENMSX_USER_DATA"), OpenMsxUserDataFolder());
    return environment;
}

QByteArray OpenMsxInventoryKey(const QString& program) {
    // The program to the nanosecond: a rebuilt openMSX may keep its size.
    std::error_code error;
    // Links are resolved so the key describes the file that actually runs.
    const std::filesystem::path resolved = std::filesystem::canonical(platform::FsPath(program), error);
    // Any error gives an empty key, which turns off both reading and writing the cache.
    if (error || !std::filesystem::is_regular_file(resolved, error)) return {};
    const std::uintmax_t size = std::filesystem::file_size(resolved, error);
    if (error) return {};
    const auto modified = std::filesystem::last_write_time(resolved, error);
    if (error) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QStringLiteral("%1\t%2\t%3\n")
                     .arg(platform::FromFsPath(resolved))
                     .arg(static_cast<qint64>(size))
                     .arg(static_cast<qint64>(modified.time_since_epoch().count()))
                     .toUtf8());
    // Hashing the script means a changed check never reuses answers from the old one.
    hash.addData(QByteArrayView(kCheckScript));
    // The user's folder comes first, then each system folder, with its machines, extensions and
    // systemroms subfolders in that order.
    for (const QString& data : QStringList{OpenMsxUserDataFolder()} + SystemDataFolders(program)) {
        for (const char* sub : {"/machines", "/extensions", "/systemroms"}) {
            AddFolderContents(data + QLatin1String(sub), hash);
        }
    }
    // Hex keeps the key printable, so it can be stored on the cache file's first line.
    return hash.result().toHex();
}

QString InventoryLine(const char* kind, const OpenMsxConfig& config) {
    return QStringList{QLatin1String(kind), config.name, config.manufacturer, config.code, config.type, config.failure}
        .join(QLatin1Char('\t'));
}

bool ReadInventoryLine(const QString& line, OpenMsxInventory& inventory) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Exactly six fields and a name are needed; a bad line changes nothing and returns false.
    if (fields.size() != 6 || fields[1].isEmpty()) return false;
    // Fields are read in the order InventoryLine writes them: name, manufacturer, code, type,
    // failure.
    const OpenMsxConfig config{fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (fields[0] == QLatin1String("machine")) {
        inventory.machines.push_back(config);
    } else if (fields[0] == QLatin1String("extension")) {
        inventory.extensions.push_back(config);
    } else {
        return false;
    }
    return true;
}

QString OpenMsxInventoryFile() {
    // On Linux this is typically ~/.cache/pelarune/openmsx-machines.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/pelarune/") + QLatin1String(kCacheName));
}

std::optional<OpenMsxInventory> CachedOpenMsxInventory(const QByteArray& key) {
    // An empty key means the program could not be seen, so nothing cached may stand for it.
    if (key.isEmpty()) return std::nullopt;
    const platform::Result<std::string> bytes = platform::ReadFile(OpenMsxInventoryFile());
    if (!bytes) return std::nullopt;
    // Skipping empty parts keeps the final newline from adding a last empty line in front of the
    // end check.
    const QStringList lines = QString::fromStdString(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A different key means the program, the script or a data folder has changed since the file
    // was written.
    if (lines.isEmpty() || lines[0] != QLatin1String(kKeyField) + QString::fromLatin1(key)) return std::nullopt;
    if (lines.last() != QLatin1String(kEndLine)) return std::nullopt;
    OpenMsxInventory inventory;
    // Only the lines between the key and the end line are read; one unreadable line rejects the
    // whole file.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (!ReadInventoryLine(lines[i], inventory)) return std::nullopt;
    }
    return inventory;
}

void KeepOpenMsxInventory(const QByteArray& key, const OpenMsxInventory& inventory) {
    // Nothing is written under an empty key, matching the refusal to read one.
    if (key.isEmpty()) return;
    QString text = QLatin1String(kKeyField) + QString::fromLatin1(key) + QLatin1Char('\n');
    for (const OpenMsxConfig& machine : inventory.machines) text += InventoryLine("machine", machine) + QLatin1Char('\n');
    for (const OpenMsxConfig& extension : inventory.extensions) {
        text += InventoryLine("extension", extension) + QLatin1Char('\n');
    }
    text += QLatin1String(kEndLine) + QLatin1Char('\n');
    const QString file = OpenMsxInventoryFile();
    // Only a time saver: the next start checks again when it is not kept.
    if (!platform::MakeFolderPath(QFileInfo(file).path())) return;
    (void)platform::WriteFile(file, text.toStdString(), platform::WriteMode::Replace);
}

OpenMsxMachineCheck::OpenMsxMachineCheck(QObject* parent) : QObject(parent) {
    limit_.setSingleShot(true);
    // The limit is one shot; end kills a process that is still running.
    connect(&limit_, &QTimer::timeout, this, [this] { end(CheckFailure(QString::fromUtf8(kCheckTooLong))); });
}

OpenMsxMachineCheck::~OpenMsxMachineCheck() {
    // Signals are cut first so the kill's finished signal cannot reach processEnded in a
    // half-destroyed object; waiting up to a second avoids leaving openMSX running.
    if (process_) {
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(1000);
    }
}

void OpenMsxMachineCheck::start(const QString& program) {
    // A second start while one is running is ignored.
    if (running_) return;
    running_ = true;
    // Clears everything left from the previous run, including partial output and the done flag.
    inventory_ = {};
    pending_.clear();
    total_ = 0;
    complete_ = false;
    key_ = OpenMsxInventoryKey(program);
    if (const std::optional<OpenMsxInventory> kept = CachedOpenMsxInventory(key_)) {
        inventory_ = *kept;
        // The cached answer is already in inventory_; the file is not written again.
        QTimer::singleShot(0, this, [this] { end({}); });
        return;
    }
    // QTemporaryDir replaces the X's with random characters; resetting folder_ removes the folder
    // and everything in it.
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelarune-openmsx-machines-XXXXXX"));
    const QString settings = folder_->filePath(QStringLiteral("settings.xml"));
    const QString script = folder_->filePath(QStringLiteral("check.tcl"));
    if (!folder_->isValid() || !platform::WriteFile(settings, kEmptyOpenMsxSettings, platform::WriteMode::InPlace) ||
        !platform::WriteFile(script, kCheckScript, platform::WriteMode::InPlace)) {
        // The failure is deferred like the cached answer, so finished never comes from within
        // start.
        QTimer::singleShot(0, this, [this] { end(CheckFailure(QString::fromUtf8(kCheckNoFolder))); });
        return;
    }
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = SeparateOpenMsxEnvironment(folder_->path());
    // No window and no sound: the machines are built, never shown.
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    process_->setProcessEnvironment(environment);
    process_->setProgram(program);
    // The empty settings file replaces the user's, save_settings_on_exit off keeps openMSX from
    // writing it back, and the script runs the check.
    process_->setArguments({QStringLiteral("-setting"), settings, QStringLiteral("-command"),
                            QStringLiteral("set save_settings_on_exit off"), QStringLiteral("-script"), script});
    process_->setWorkingDirectory(folder_->path());
    // Standard output is discarded because the script writes to standard error.
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardOutputFile(QProcess::nullDevice());
    connect(process_.get(), &QProcess::readyReadStandardError, this, &OpenMsxMachineCheck::readOutput);
    connect(process_.get(), &QProcess::finished, this, &OpenMsxMachineCheck::processEnded);
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start ends the check here; a crash ends through finished, where complete_
        // is still false.
        if (error == QProcess::FailedToStart) end(CheckFailure(QString::fromUtf8(kCheckNotStarted)));
    });
    // The limit starts before the process, so start-up time counts against it.
    limit_.start(limitMs_);
    process_->start();
}

void OpenMsxMachineCheck::readOutput() {
    pending_ += process_->readAllStandardError();
    qsizetype newline = 0;
    // pending_ keeps a partial last line until its newline arrives in a later read.
    while ((newline = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(newline);
        pending_.remove(0, newline + 1);
        if (!line.startsWith(kMark)) continue;  // openMSX's own messages
        // sizeof counts the terminating NUL, hence the -1: "pelarune\tcount\t42" leaves
        // "count\t42", and mid(6) gives total_ 42.
        const QString ours = QString::fromUtf8(line.mid(qsizetype(sizeof kMark) - 1));
        if (ours.startsWith(QLatin1String("count\t"))) {
            // A number that cannot be read gives 0.
            total_ = ours.mid(6).toInt();
        } else if (ours == QLatin1String("done")) {
            complete_ = true;
        } else if (ReadInventoryLine(ours, inventory_)) {
            // Each machine or extension line counts as one done; after three of 42 this emits
            // progressed(3, 42).
            emit progressed(int(inventory_.machines.size() + inventory_.extensions.size()), total_);
        }
    }
}

void OpenMsxMachineCheck::processEnded() {
    // Output that arrived with the ending is read before the run is judged.
    readOutput();
    // Without the done line the output is partial, so it is neither cached nor reported as
    // success.
    if (!complete_) {
        const QString reason = QString::fromUtf8(kCheckEnded).arg(process_->exitCode());
        end(CheckFailure(reason));
        return;
    }
    // Only a complete run is cached.
    KeepOpenMsxInventory(key_, inventory_);
    end({});
}

void OpenMsxMachineCheck::end(const platform::Status& outcome) {
    // end is reached from the timeout, a failed start, the process finishing, or the deferred
    // cache and folder paths.
    limit_.stop();
    if (process_) {
        // Disconnecting first keeps the kill below from calling processEnded again.
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(1000);
        }
        // end may be running inside a signal from this very process, so it is deleted later from
        // the event loop instead of at once.
        process_.release()->deleteLater();
    }
    folder_.reset();
    // running_ is cleared before finished is emitted, so a handler may call start again.
    running_ = false;
    emit finished(outcome);
}

}  // namespace launch
