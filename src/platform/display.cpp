#include "platform/display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QByteArrayView>
#include <QtGlobal>

namespace platform {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
namespace {

QtMessageHandler previousHandler = nullptr;

void DropPlatformWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platformNote = type != QtFatalMsg && type != QtCriticalMsg && context.category &&
                              QByteArrayView(context.category).startsWith("qt.qpa.");
    if (platformNote) return;
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace
#endif

void DrawOffscreenWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    // Qt tries each platform of the list in turn: a display that is named but
    // does not answer falls through to offscreen instead of aborting.
    QByteArray platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) platforms += "wayland;";
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) platforms += "xcb;";
    qputenv("QT_QPA_PLATFORM", platforms + "offscreen");
    // The failed tries are no news to the user.
    previousHandler = qInstallMessageHandler(DropPlatformWarnings);
#endif
}

bool NoDisplayNamed() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

bool HasDisplay() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace platform
