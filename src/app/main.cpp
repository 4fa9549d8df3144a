// Start-up: the application object, the main window (which reads the
// preferences while it is built), the hidden about window, the message loop.
#include "app/startup.h"
#include "platform/application.h"
#include "platform/qt_services.h"
#include "ui/UPelarune.h"
#include "ui/UPelaruneHelp.h"

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::QtServices services;
    platform::Application::instance().setServices(&services);
    QTranslator translator;
    app::ConfigureApplication(application, translator);

    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TForm2> aboutWindow;
    try {
        mainWindow = std::make_unique<TForm1>();
        Form1 = mainWindow.get();
        aboutWindow = std::make_unique<TForm2>(mainWindow.get());
        Form2 = aboutWindow.get();
        mainWindow->show();
        application.exec();
    } catch (const std::exception& error) {
        platform::Application::instance().showError(QString::fromUtf8(error.what()));
    }
    Form2 = nullptr;
    Form1 = nullptr;
    return 0;
}
