#include "qt/qt_application.h"

#include <xcb/xcb.h>

#include <unistd.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <atomic>

#include "program_end.h"
#include "wayland/wayland_socket.h"

namespace dunmoral::linux_platform {

namespace {

QtMessageHandler toolkitMessageHandler = nullptr;
std::atomic<int> lookupConnection{-1};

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
    // The toolkit's words on a display that has gone, before it notices, are the lost display.
    if (ClosedByPeer(lookupConnection)) EndForLostDisplay();
    // Qt ends the process after a fatal message, with a core dump: the program ends in its own
    // way instead, taking back what it left in other processes.
    if (type == QtFatalMsg) EndProgram("the window toolkit failed: " + message.toStdString());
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

// The platforms Qt tries in turn: those the user named, else Wayland first in a Wayland
// session, then X11.
QStringList PlatformsQtTries() {
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        QStringList names;
        for (const QString& entry : named.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names << entry.section(QLatin1Char(':'), 0, 0);  // without the plugin's arguments
        return names;
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    return {QStringLiteral("xcb")};
}

bool PluginInstalled(const QString& platform) {
    const QString file = platform == QLatin1String("wayland")
                             ? QStringLiteral("libqwayland-generic.so")
                             : QStringLiteral("libq") + platform + QStringLiteral(".so");
    const QStringList folders = QCoreApplication::libraryPaths();
    const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + QStringLiteral("/platforms/") + file)) return true;
    return !extra.isEmpty() && QFileInfo::exists(extra + QLatin1Char('/') + file);
}

bool X11DisplayAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Where Qt's Wayland client connects: libwayland's default name is wayland-0.
bool WaylandDisplayAnswers() {
    const int socket = ConnectWaylandSocket("wayland-0", false);
    if (socket >= 0) ::close(socket);
    return socket >= 0;
}

// Empty when the platform can start, else why not.
QString WhyPlatformCannotStart(const QString& platform) {
    if (!PluginInstalled(platform)) return QStringLiteral("its plugin is not installed");
    if (platform == QLatin1String("xcb") && !X11DisplayAnswers())
        return QStringLiteral("no X display answers");
    if (platform.startsWith(QLatin1String("wayland")) && !WaylandDisplayAnswers())
        return QStringLiteral("no Wayland compositor answers");
    return {};
}

}  // namespace

bool QtPlatformCanStart(std::string& why) {
    QStringList reasons;
    for (const QString& platform : PlatformsQtTries()) {
        const QString reason = WhyPlatformCannotStart(platform);
        if (reason.isEmpty()) return true;
        reasons << platform + QStringLiteral(": ") + reason;
    }
    why =
        "no Qt platform can start here (" + reasons.join(QStringLiteral("; ")).toStdString() + ")";
    return false;
}

void WatchLookupConnection(int connection) {
    lookupConnection = connection;
}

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
