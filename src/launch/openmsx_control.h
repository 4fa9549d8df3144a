#pragma once
// A running openMSX driven through its control connection: the socket each
// openMSX opens for its user. The client sends "<openmsx-control>" and then
// one "<command>" element per Tcl command; openMSX answers each with a
// "<reply>" in order, and once asked ("openmsx_update enable led") also sends
// "<update>" elements as things change. Nothing here waits: replies come to
// the caller's function on its own thread's event loop.
#include "platform/processes.h"
#include "platform/result.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QXmlStreamReader>

#include <deque>
#include <functional>
#include <optional>

namespace launch {

// An openMSX process and the socket it listens on.
struct OpenMsxProcess {
    platform::ProcessIdentity identity;
    QString socket;
    bool operator==(const OpenMsxProcess&) const = default;
};

// Where openMSX with this process id opens its socket when started with our
// environment: <TMPDIR or /tmp>/openmsx-<user>/socket.<pid>.
QString OpenMsxSocketPath(qint64 pid);

// The text as one Tcl word, whatever it holds (blanks, brackets, quotes,
// dollars, backslashes, Japanese): each special character escaped.
QString TclWord(const QString& text);

class OpenMsxControl : public QObject {
    Q_OBJECT
public:
    // openMSX's answer to a command: its result text, or a failure that
    // quotes openMSX's error (or says the connection is gone).
    using Reply = std::function<void(const platform::Result<QString>& result)>;

    explicit OpenMsxControl(QObject* parent = nullptr);
    ~OpenMsxControl() override;
    OpenMsxControl(const OpenMsxControl&) = delete;
    OpenMsxControl& operator=(const OpenMsxControl&) = delete;

    // Connects to that process's socket, trying again while the process runs
    // and has not opened it yet (openMSX opens it a moment after it starts),
    // for up to `limitMs`. `connected` or `disconnected` tells how it went.
    // A connection made before is closed first (its openMSX runs on).
    void connectTo(const OpenMsxProcess& process, int limitMs = 15000);
    // Closes the connection; openMSX runs on.
    void disconnectFrom();

    bool isConnected() const { return connected_; }
    const std::optional<OpenMsxProcess>& process() const { return process_; }

    // Sends one Tcl command; `reply` (may be empty) gets openMSX's answer,
    // or a failure at once when not connected.
    void send(const QString& tcl, Reply reply = {});

signals:
    void connected();
    // The connection ended (openMSX quit) or could not be made; pending
    // replies have had their failure first.
    void disconnected();
    // An <update> openMSX sent: type "led", name "power", value "on", ...
    void updated(const QString& type, const QString& name, const QString& value);
    // A message openMSX wrote for the user (level "info", "warning", ...).
    void logged(const QString& level, const QString& text);

private:
    void tryToConnect();
    void socketConnected();
    void socketFailed();
    void socketEnded();
    void readReplies();
    void elementEnded();
    void failPending(const QString& reason);

    QLocalSocket socket_;
    QXmlStreamReader reader_;
    QTimer retry_;
    QElapsedTimer trying_;
    int limitMs_ = 0;
    bool connected_ = false;
    std::optional<OpenMsxProcess> process_;
    // Commands sent and not answered yet, oldest first.
    struct Pending {
        QString tcl;
        Reply reply;
    };
    std::deque<Pending> pending_;
    // The element being read: its name, attributes and text so far.
    QString element_;
    QString result_, type_, name_, level_;
    QString text_;
};

}  // namespace launch
