#include "qt/qt_application.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QIcon>

#include "program_end.h"

namespace dunmoral::linux_platform {

namespace {

QtMessageHandler toolkitMessageHandler = nullptr;

// Widgets draw in shared memory, yet Qt's Wayland client loads EGL and Mesa's renderer for them:
// half the process's memory and most of its end. Unless the user chose an integration, it gets
// none; the programs we start get the user's environment back.
constexpr char BufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
bool bufferIntegrationOurs = false;

void ChooseNoBufferIntegration() {
    if (qEnvironmentVariableIsSet(BufferIntegration)) return;
    qputenv(BufferIntegration, "none");
    bufferIntegrationOurs = true;
}

// What Qt says of the integration we chose not to have is no news to the user.
bool SaysNoBufferIntegration(const QString& message) {
    return bufferIntegrationOurs &&
           (message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
            message.startsWith(QLatin1String("Available client buffer integrations")));
}

// Qt's Wayland client, on losing its connection, logs a warning that begins so (from whichever
// thread read the connection) and then calls _exit with a status of its own: no exit handler
// runs, and its public interface shows neither its connection nor its state. The warning is the
// one moment at which the program can end in its own way.
bool SaysWaylandConnectionLost(const QString& message) {
    return message.startsWith(QLatin1String("The Wayland connection "));
}

void WatchMessagesForLostConnections(QtMsgType type, const QMessageLogContext& context,
                                     const QString& message) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && xcb_connection_has_error(x11->connection())) EndForLostDisplay();
    if (SaysWaylandConnectionLost(message)) EndForLostCompositor(message.toStdString());
    if (SaysNoBufferIntegration(message)) return;
    if (toolkitMessageHandler) toolkitMessageHandler(type, context, message);
}

// The toolkit reports through its message handler before it ends the process for a lost
// connection; other messages go on to the handler replaced.
void RouteLostConnections() {
    toolkitMessageHandler = qInstallMessageHandler(&WatchMessagesForLostConnections);
}

}  // namespace

QProcessEnvironment UsersEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (bufferIntegrationOurs) environment.remove(QString::fromLatin1(BufferIntegration));
    return environment;
}

void EnsureQtApplication(const char* programPath) {
    if (qApp) return;
    // Qt sees none of the arguments: the one argument is a window title, whatever it looks like.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programPath), nullptr};
    RouteLostConnections();  // before the toolkit connects: it may lose the connection at once
    ChooseNoBufferIntegration();
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // closing a message box ends nothing
    // The desktop entry and the icon that the package installs.
    QGuiApplication::setDesktopFileName(QStringLiteral("dunmoral"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dunmoral")));
}

}  // namespace dunmoral::linux_platform
