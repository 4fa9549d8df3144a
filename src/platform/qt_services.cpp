#include "platform/qt_services.h"

#include "platform/application.h"
#include "platform/programs.h"
#include "platform/text_encoding.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace platform {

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

// A message box breaks lines between words only, and a long path is one
// word: it would widen the box past the screen. A zero-width space after a
// separator of such a word (or after every kLongestPiece characters where it
// has none) lets it break there.
constexpr int kLongestPiece = 32;

QString Breakable(const QString& text) {
    const QChar breakHere(0x200B);
    QString result;
    int piece = 0;
    for (const QChar c : text) {
        result += c;
        piece = c.isSpace() ? 0 : piece + 1;
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        if ((separator && piece > kLongestPiece / 2) || piece >= kLongestPiece) {
            result += breakHere;
            piece = 0;
        }
    }
    return result;
}

// The text as it stands: what the user typed, a path or a system's reason
// may hold "<" or "&", which a rich-text box would read as markup.
QMessageBox::StandardButton ShowPlainBox(QMessageBox::Icon icon, const QString& text, QWidget* owner,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    QMessageBox box(icon, Application::instance().title(), QString(), buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setText(Breakable(text));
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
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
    const QString reason = !info.exists()  ? QStringLiteral("フォルダーが見つかりません")
                           : !info.isDir() ? QStringLiteral("フォルダーではありません")
                                           : QStringLiteral("フォルダーに移動できません");
    return Failure{QStringLiteral("%1 を作業フォルダーにできませんでした。\n%2").arg(folder, reason), reason};
}

Result<qint64> QtServices::startDetached(const QString& program, const QStringList& arguments,
                                         const QString& workingDirectory) {
    return StartDetachedProgram(program, arguments, workingDirectory);
}

Status QtServices::openHelp(const QString& helpFile) {
    const QFileInfo info(helpFile);
    const auto cannotOpen = [&](const QString& reason) {
        return Failure{QStringLiteral("%1 を開けません。\n%2").arg(helpFile, reason), reason};
    };
    if (helpFile.isEmpty() || !info.exists()) return cannotOpen(QStringLiteral("ファイルが見つかりません"));
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) return {};
    return cannotOpen(QStringLiteral("ヘルプを表示するプログラムを起動できません"));
}

}  // namespace platform
