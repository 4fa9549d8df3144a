/*
 * Drives a running openMSX over a local socket. connectTo keeps trying the process's socket on a
 * single-shot timer until it connects, the time limit passes or the process ends; on connecting,
 * the opening tag is written. send queues each command in pending_ and writes it as an XML-escaped
 * command element. readReplies feeds whatever bytes arrive to one streaming XML reader, and
 * elementEnded answers the oldest pending command for each reply, or passes updates and log
 * messages on as signals. Every way the connection ends fails all pending replies before emitting
 * disconnected.
 */
#include "launch/openmsx_control.h"

#include "platform/bytes.h"

#include <QDir>

#include <utility>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace launch {

namespace {

using platform::Utf8;

// openMSX opens its socket a moment after it starts: looked for this often.
constexpr int kRetryMs = 100;

const char kNotConnected[] = "openMSXにつながっていません。";
const char kConnectionLost[] = "openMSXとのつながりが切れました。";
// %1 is the Tcl command as sent and %2 is openMSX's trimmed reason.
const char kRefused[] = "openMSXは「%1」を受け付けませんでした。\n%2";

// The user name openMSX puts in its socket folder's name: the account's, not $USER.
QString UserName() {
#ifdef Q_OS_UNIX
    // getpwuid can give null or no name; then the USER variable is used instead, which is empty
    // when unset.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
#endif
    return qEnvironmentVariable("USER");
}

}  // namespace

QString OpenMsxSocketPath(qint64 pid) {
    // openMSX's own rule for its temporary folder: $TMPDIR, else /tmp.
    QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty()) temp = QStringLiteral("/tmp");
    // The first arg fills %1 and %2, the second fills %3; with TMPDIR unset, user msx and pid 1234
    // this gives /tmp/openmsx-msx/socket.1234.
    return QStringLiteral("%1/openmsx-%2/socket.%3").arg(temp, UserName()).arg(pid);
}

QString TclWord(const QString& text) {
    // An empty text would otherwise vanish from the command; {} keeps it as one empty word.
    if (text.isEmpty()) return QStringLiteral("{}");
    QString word;
    // Each character becomes at most two, so this reserve is always enough.
    word.reserve(text.size() * 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n': word += QStringLiteral("\\n"); break;
        case '\r': word += QStringLiteral("\\r"); break;
        case '\t': word += QStringLiteral("\\t"); break;
        case '\\': case '$': case '[': case ']': case '{': case '}': case '"': case ';': case ' ': case '#':
            word += QLatin1Char('\\');
            word += c;
            break;
        default: word += c;
        }
    }
    return word;
}

OpenMsxControl::OpenMsxControl(QObject* parent) : QObject(parent) {
    // One failed attempt arms at most one retry, from socketFailed.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &OpenMsxControl::tryToConnect);
    connect(&socket_, &QLocalSocket::connected, this, &OpenMsxControl::socketConnected);
    connect(&socket_, &QLocalSocket::errorOccurred, this, &OpenMsxControl::socketFailed);
    connect(&socket_, &QLocalSocket::disconnected, this, &OpenMsxControl::socketEnded);
    connect(&socket_, &QLocalSocket::readyRead, this, &OpenMsxControl::readReplies);
}

// Nothing is told from here on: the receivers may be gone.
OpenMsxControl::~OpenMsxControl() {
    // Pending replies are not failed here; their callbacks are destroyed with pending_ without
    // being called.
    socket_.disconnect(this);
    socket_.abort();
}

void OpenMsxControl::connectTo(const OpenMsxProcess& process, int limitMs) {
    disconnectFrom();
    process_ = process;
    limitMs_ = limitMs;
    // socketFailed measures the retry window against limitMs_ from this moment.
    trying_.start();
    tryToConnect();
}

void OpenMsxControl::disconnectFrom() {
    retry_.stop();
    // Only a connection or an attempt in progress is reported as ending, so a second call emits
    // nothing.
    const bool was = connected_ || process_.has_value();
    connected_ = false;
    // With signals blocked, abort cannot reach socketEnded or socketFailed; the ending is reported
    // once, below, after the pending failures.
    socket_.blockSignals(true);
    socket_.abort();
    socket_.blockSignals(false);
    process_.reset();
    failPending(Utf8(kConnectionLost));
    if (was) emit disconnected();
}

void OpenMsxControl::tryToConnect() {
    if (!process_) return;
    // Each attempt starts from a clean socket, and the reader starts a fresh document for the new
    // connection.
    socket_.abort();
    reader_.clear();
    element_.clear();
    socket_.connectToServer(process_->socket);
}

void OpenMsxControl::socketConnected() {
    connected_ = true;
    // openMSX needs this tag before any command; its replies form one document that ends when the
    // connection does.
    socket_.write("<openmsx-control>\n");
    emit connected();
}

// A socket not there yet is looked for again while its openMSX runs.
void OpenMsxControl::socketFailed() {
    // After a connection, socketEnded handles the end; without a process, nobody is waiting.
    if (connected_ || !process_) return;
    const bool waitable = socket_.error() == QLocalSocket::ServerNotFoundError ||
                          socket_.error() == QLocalSocket::ConnectionRefusedError;
    if (waitable && trying_.elapsed() < limitMs_ && platform::ProcessIsRunning(process_->identity)) {
        retry_.start(kRetryMs);
        return;
    }
    // Nothing can be pending here: send refuses while not connected.
    process_.reset();
    emit disconnected();
}

void OpenMsxControl::socketEnded() {
    // Keeps the ending to one report when both abort and the disconnected signal lead here.
    if (!connected_) return;
    connected_ = false;
    process_.reset();
    failPending(Utf8(kConnectionLost));
    emit disconnected();
}

void OpenMsxControl::send(const QString& tcl, Reply reply) {
    if (!connected_) {
        // The failure reaches the caller synchronously, before send returns.
        if (reply) reply(platform::Failure{Utf8(kNotConnected), {}});
        return;
    }
    // Each reply is matched to its command by order; one without a caller
    // still takes its place.
    pending_.push_back({tcl, std::move(reply)});
    // Escaping keeps the Tcl text from closing the element early: a<b is sent as a&lt;b.
    socket_.write(QStringLiteral("<command>%1</command>\n").arg(tcl.toHtmlEscaped()).toUtf8());
}

// openMSX's output comes in pieces that split elements anywhere: the reader
// takes what has come and goes on when more does.
void OpenMsxControl::readReplies() {
    reader_.addData(socket_.readAll());
    while (!reader_.atEnd()) {
        switch (reader_.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attributes = reader_.attributes();
            // Only the latest start element is held; the root element's start sets it too, and its
            // end is ignored by elementEnded.
            element_ = reader_.name().toString();
            result_ = attributes.value(QLatin1String("result")).toString();
            type_ = attributes.value(QLatin1String("type")).toString();
            name_ = attributes.value(QLatin1String("name")).toString();
            level_ = attributes.value(QLatin1String("level")).toString();
            text_.clear();
            break;
        }
        // Text may arrive in several pieces, so it accumulates until the end tag.
        case QXmlStreamReader::Characters: text_ += reader_.text(); break;
        case QXmlStreamReader::EndElement: elementEnded(); break;
        default: break;
        }
    }
    // Running out of data is the reader waiting; anything else is not openMSX talking.
    if (reader_.hasError() && reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        socket_.abort();
        socketEnded();
    }
}

void OpenMsxControl::elementEnded() {
    // Clearing the name means a following outer end tag, with no start of its own, matches
    // nothing.
    const QString element = std::exchange(element_, QString());
    if (element == QLatin1String("reply")) {
        // A reply with no command waiting is dropped.
        if (pending_.empty()) return;
        // Popped before the callback so a callback that sends again queues behind the rest.
        const Pending command = std::move(pending_.front());
        pending_.pop_front();
        if (!command.reply) return;
        if (result_ == QLatin1String("ok")) {
            command.reply(text_);
        } else {
            const QString reason = text_.trimmed();
            command.reply(platform::Failure{Utf8(kRefused).arg(command.tcl, reason), reason});
        }
    } else if (element == QLatin1String("update")) {
        emit updated(type_, name_, text_);
    } else if (element == QLatin1String("log")) {
        emit logged(level_, text_.trimmed());
    }
}

void OpenMsxControl::failPending(const QString& reason) {
    // The queue is emptied before any callback runs, so a callback that calls send sees a clean
    // state.
    std::deque<Pending> pending = std::exchange(pending_, {});
    for (const Pending& command : pending) {
        if (command.reply) command.reply(platform::Failure{reason, {}});
    }
}

}  // namespace launch
