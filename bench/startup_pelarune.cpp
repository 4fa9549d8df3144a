// The program's own start-up (services, application settings, both windows,
// the preferences beside the executable), shown once and closed.
#include "app/startup.h"
#include "platform/application.h"
#include "platform/qt_services.h"
#include "ui/UPelarune.h"
#include "ui/UPelaruneHelp.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::QtServices services;
    platform::Application::instance().setServices(&services);
    QTranslator translator;
    app::ConfigureApplication(application, translator);
    TForm1 form;
    TForm2 about(&form);
    form.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
