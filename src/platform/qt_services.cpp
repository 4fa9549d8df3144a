#include "platform/qt_services.h"

#include "platform/application.h"
#include "platform/programs.h"
#include "platform/text_encoding.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

namespace {

// How long the desktop's opener may take to say whether it found a viewer.
constexpr int kOpenerWaitMs = 3000;

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// How often the opener's status is looked for.
constexpr int kOpenerPollMs = 20;

QString OpenerFailure(int code) {
    return QStringLiteral("HTMLを表示するブラウザが見つからないか、起動できません（xdg-open の終了コード %1）。\n"
                          "ブラウザでこのファイルを開いてください。")
        .arg(code);
}

// xdg-open tells of a missing viewer only by its exit status, which Qt's own
// opening does not look at. It runs in a shell started detached, so that a
// viewer it keeps in the foreground outlives this program; its status is
// looked for by a timer for a moment, without holding the caller's thread,
// and one still running then is taken as a viewer showing. `done` gets the
// reason it could not, or an empty text when a viewer shows the file.
void OpenWithDesktopOpener(const QString& path, const std::function<void(const QString&)>& done) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        done(QStringLiteral("HTMLを表示するプログラム（xdg-open）が見つかりません。\nブラウザでこのファイルを開いてください。"));
        return;
    }
    auto statusFolder = std::make_shared<QTemporaryDir>();
    const QString status = statusFolder->path() + QStringLiteral("/status");
    const QString script = QStringLiteral("\"$0\" \"$1\" >/dev/null 2>&1; echo $? > \"$2.part\" 2>/dev/null && mv \"$2.part\" \"$2\" 2>/dev/null");
    if (!statusFolder->isValid() ||
        !QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, opener, path, status})) {
        done(QStringLiteral("ヘルプを表示するプログラムを起動できません"));
        return;
    }
    auto* poll = new QTimer(QCoreApplication::instance());
    const QDeadlineTimer deadline(kOpenerWaitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, statusFolder, status, deadline, done] {
        QFile file(status);
        const bool told = file.open(QIODevice::ReadOnly);
        if (!told && !deadline.hasExpired()) return;
        poll->stop();
        poll->deleteLater();
        const int code = told ? file.readAll().trimmed().toInt() : 0;
        done(code == 0 ? QString() : OpenerFailure(code));
    });
    poll->start(kOpenerPollMs);
}
#endif

}  // namespace

QStringList QtServices::QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Qt separates patterns by blanks, the filter property by semicolons.
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        // Qt takes the patterns from the last parentheses: a description
        // that already ends with them is used as it stands.
        result << (description.endsWith(suffix) ? description : description + QLatin1Char(' ') + suffix);
    }
    if (result.isEmpty() && !filter.isEmpty()) result << filter;
    return result;
}

bool QtServices::execute(FileDialog& dialog, QWidget* owner) {
    QFileDialog box(owner, dialog.title);
    const QStringList filters = QtNameFilters(dialog.filter);
    if (!filters.isEmpty()) box.setNameFilters(filters);
    box.setDefaultSuffix(dialog.defaultExt);
    if (!dialog.initialDir.isEmpty()) box.setDirectory(dialog.initialDir);
    if (!dialog.fileName.isEmpty()) box.selectFile(dialog.fileName);
    if (dialog.kind == FileDialog::Kind::Open) {
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(dialog.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.overwritePrompt);
    }
    if (box.exec() != QDialog::Accepted) return false;
    const QStringList chosen = box.selectedFiles();
    if (chosen.isEmpty()) return false;
    dialog.fileName = QDir::toNativeSeparators(QFileInfo(chosen.first()).absoluteFilePath());
    return true;
}

QString QtServices::browseForFolder(QWidget* owner, const QString& prompt) {
    const QString folder = QFileDialog::getExistingDirectory(owner, prompt, QString(), QFileDialog::ShowDirsOnly);
    // A root keeps its separator ("/", "C:/"); other folders come without one.
    return QDir::toNativeSeparators(folder);
}

namespace {

// A message box's label breaks lines between words only, and a long path is
// one word: it would widen the box, up to the whole screen. The text is
// shown instead by a view that also breaks a word too long for its line,
// anywhere, without adding anything to the text: what the user selects and
// copies (Ctrl+C copies the box's own text) is exactly what was said.
class MessageText : public QTextEdit {
public:
    MessageText(const QString& text, QWidget* parent) : QTextEdit(parent) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The buttons keep the keys: Enter, Escape and Ctrl+C reach the box.
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // On the box's own background, as its label was.
        QPalette colours = palette();
        colours.setBrush(QPalette::Base, colours.window());
        setPalette(colours);
        document()->setDocumentMargin(0);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setPlainText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        std::unique_ptr<QTextDocument> laidOut(document()->clone());
        laidOut->setTextWidth(width);
        return static_cast<int>(std::ceil(laidOut->size().height()));
    }
    QSize sizeHint() const override {
        const int width = preferredWidth();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    // The text's own width within what a box may take; never so narrow that
    // a window manager's title bar must cut the title short.
    int preferredWidth() const {
        std::unique_ptr<QTextDocument> unwrapped(document()->clone());
        QTextOption noWrap = unwrapped->defaultTextOption();
        noWrap.setWrapMode(QTextOption::NoWrap);
        unwrapped->setDefaultTextOption(noWrap);
        const int natural = static_cast<int>(std::ceil(unwrapped->idealWidth()));
        const QFontMetrics metrics(font());
        const int fullWidth = metrics.horizontalAdvance(QChar(0x3042));
        const int roomy = fullWidth * kFewestCharacters;
        int widest = fullWidth * kMostCharacters;
        if (const QScreen* shown = screen()) widest = std::min(widest, shown->availableGeometry().width() / 2);
        return std::clamp(natural, std::min(roomy, widest), widest);
    }

    static constexpr int kFewestCharacters = 20;
    static constexpr int kMostCharacters = 40;
};

// A message box whose text wraps in a MessageText put where its label was
// (the label keeps the text); Ctrl+C copies the part selected, else the
// whole text.
class PlainMessageBox : public QMessageBox {
public:
    PlainMessageBox(Icon icon, const QString& text, StandardButtons buttons, QWidget* owner)
        : QMessageBox(icon, Application::instance().title(), text, buttons, owner) {
        setTextFormat(Qt::PlainText);
        setText(text);
    }

    // Once the box is complete: Qt lays it out anew when its icon or
    // informative text changes.
    void wrapText() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !layout()) return;
        view_ = new MessageText(text(), this);
        view_->setObjectName(QStringLiteral("messageText"));
        delete layout()->replaceWidget(label, view_);
        label->hide();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!view_ || !event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString selected = view_->textCursor().selection().toPlainText();
        QGuiApplication::clipboard()->setText(selected.isEmpty() ? text() : selected);
    }

private:
    MessageText* view_ = nullptr;
};

// The text as it stands: what the user typed, a path or a system's reason
// may hold "<" or "&", which a rich-text box would read as markup.
QMessageBox::StandardButton ShowPlainBox(QMessageBox::Icon icon, const QString& text, QWidget* owner,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    PlainMessageBox box(icon, text, buttons, owner);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    box.wrapText();
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtServices::message(QWidget* owner, const QString& text) { ShowPlainBox(QMessageBox::NoIcon, text, owner); }

bool QtServices::ask(QWidget* owner, const QString& question) {
    return ShowPlainBox(QMessageBox::Question, question, owner, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtServices::errorBox(const QString& text) { ShowPlainBox(QMessageBox::Critical, text, QApplication::activeWindow()); }

void QtServices::beep() { QApplication::beep(); }

Status QtServices::setCurrentDirectory(const QString& folder) {
    if (QDir::setCurrent(folder)) return {};
    const QFileInfo info(folder);
    const QString reason = !info.exists()  ? QStringLiteral("フォルダが見つかりません")
                           : !info.isDir() ? QStringLiteral("フォルダではありません")
                                           : QStringLiteral("フォルダに移動できません");
    return Failure{QStringLiteral("%1 を作業フォルダにできませんでした。\n%2").arg(folder, reason), reason};
}

Result<qint64> QtServices::startDetached(const ProgramStart& start) {
    return StartDetachedProgram(start);
}

void QtServices::openHelp(const QString& helpFile, const std::function<void(const Status&)>& done) {
    const QFileInfo info(helpFile);
    const auto cannotOpen = [helpFile](const QString& reason) {
        return Failure{QStringLiteral("%1 を開けません。\n%2").arg(helpFile, reason), reason};
    };
    if (helpFile.isEmpty() || !info.exists()) {
        done(cannotOpen(QStringLiteral("ファイルが見つかりません")));
        return;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    OpenWithDesktopOpener(info.absoluteFilePath(), [cannotOpen, done](const QString& reason) {
        done(reason.isEmpty() ? Status() : Status(cannotOpen(reason)));
    });
#else
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
        done({});
        return;
    }
    done(cannotOpen(QStringLiteral("ヘルプを表示するプログラムを起動できません")));
#endif
}

}  // namespace platform
