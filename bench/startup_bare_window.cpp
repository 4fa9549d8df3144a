// The yardstick for start-up: a bare main window with a menu bar and a tab
// widget, shown once and closed.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("One"));
    window.setCentralWidget(tabs);
    window.resize(708, 476);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
