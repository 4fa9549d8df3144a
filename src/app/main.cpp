// Start-up: the application object, the main window (which reads the
// preferences while it is built), the hidden about window, the message loop.
#include "platform/application.h"
#include "platform/qt_services.h"
#include "ui/UPelarune.h"
#include "ui/UPelaruneHelp.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <exception>
#include <memory>

namespace {

// The window font: the Windows face first, then the stand-in made for it.
void SetWindowFont(QApplication& app) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    app.setFont(font);
}

// Dialog buttons and context menus speak Japanese like the rest of the window.
void LoadToolkitTranslations(QApplication& app, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(&translator);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::QtServices services;
    platform::Application& application = platform::Application::instance();
    application.setServices(&services);
    application.setTitle(QStringLiteral("Pelarune"));
    application.setHelpFile(TForm1::HelpFilePath());
    QTranslator translator;
    LoadToolkitTranslations(app, translator);
    SetWindowFont(app);

    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TForm2> aboutWindow;
    try {
        mainWindow = std::make_unique<TForm1>();
        Form1 = mainWindow.get();
        aboutWindow = std::make_unique<TForm2>(mainWindow.get());
        Form2 = aboutWindow.get();
        mainWindow->show();
        app.exec();
    } catch (const std::exception& error) {
        application.showError(QString::fromUtf8(error.what()));
    }
    Form2 = nullptr;
    Form1 = nullptr;
    return 0;
}
