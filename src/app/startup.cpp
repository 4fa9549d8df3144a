#include "app/startup.h"

#include "launch/staging.h"
#include "platform/application.h"
#include "platform/qt_services.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <memory>

namespace app {

namespace {

// Dialog buttons and context menus speak Japanese like the rest of the window.
void LoadToolkitTranslations(QApplication& application, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&translator);
    }
}

// The window font: the Windows face first, then the stand-in made for it.
void SetWindowFont(QApplication& application) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    application.setFont(font);
}

}  // namespace

int Run(QApplication& application, bool quitOnceShown) {
    platform::QtServices services;
    platform::Application& app = platform::Application::instance();
    app.setServices(&services);
    app.setTitle(QStringLiteral("Pelarune"));
    app.setHelpFile(MainWindow::helpFilePath());
    QTranslator translator;
    LoadToolkitTranslations(application, translator);
    SetWindowFont(application);

    std::unique_ptr<MainWindow> mainWindow;
    try {
        mainWindow = std::make_unique<MainWindow>();
        mainWindow->show();
        if (quitOnceShown) QTimer::singleShot(0, &application, &QApplication::quit);
        application.exec();
    } catch (const std::exception& error) {
        app.showError(QString::fromUtf8(error.what()));
    }
    // Runs through DOSBox whose DOSBox has ended leave no staging folder behind.
    launch::RemoveUnusedStagingFolders();
    app.setServices(nullptr);
    return 0;
}

}  // namespace app
