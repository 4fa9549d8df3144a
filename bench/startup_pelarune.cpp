// The program's own start-up, ended as soon as the main window is shown.
#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    app::StartRequest measure;
    measure.quitOnceShown = true;
    return app::Run(application, measure);
}
