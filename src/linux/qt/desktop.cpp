#include "desktop.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <system_error>
#include <thread>
#include <utility>

#include "qt_text.h"
#include "wayland_window_system.h"
#include "x11_window_system.h"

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
    if (x11 && xcb_connection_has_error(x11->connection())) X11WindowSystem::EndForLostDisplay();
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

bool QtDesktop::OpenUrl(const std::string& url) {
    // Started apart from the program (Qt reaps the child in between): the program neither
    // waits for the desktop's opener nor leaves a zombie of it. Qt starts the child with no
    // signal blocked, so the ending signals that the KWin service holds are not passed on.
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({ToQString(url)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (bufferIntegrationOurs) environment.remove(QString::fromLatin1(BufferIntegration));
    opener.setProcessEnvironment(environment);
    return opener.startDetached();
}

void QtDesktop::ShowMessageBox(const std::string& message, const std::string& caption,
                               MessageButtons buttons, MessageAnswered answered) {
    // A box may be needed before the window exists (an error while reading the argument).
    EnsureQtApplication();
    const bool yesNo = buttons == MessageButtons::YesNo;
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, LiteralWindowTitle(caption), ToQString(message),
                        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, mainWindow_);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Escape and the close button press No, the box's escape button.
    QObject::connect(box, &QMessageBox::finished, box, [box, yesNo, answered] {
        if (!answered) return;
        const bool yes = box->standardButton(box->clickedButton()) == QMessageBox::Yes;
        answered(!yesNo ? MessageAnswer::Ok : (yes ? MessageAnswer::Yes : MessageAnswer::No));
    });
    box->show();
}

bool QtDesktop::RunInBackground(std::function<void()> work, std::function<void()> done) {
    EnsureQtApplication();
    QObject* loop = qApp;
    try {
        // Never joined: the program's end does not wait for a fetch.
        std::thread([loop, work = std::move(work), done = std::move(done)] {
            work();
            QMetaObject::invokeMethod(loop, done, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void QtDesktop::SetBusyCursor(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

// The program's exit code is the form's; the loop's own is not read.
void QtDesktop::PostQuitMessage(int /*exitCode*/) {
    if (!qApp) {
        quitPending_ = true;
        return;
    }
    // Queued, so that it also works before the event loop runs: the loop then ends at once.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void QtDesktop::PostPendingQuit() {
    if (std::exchange(quitPending_, false)) PostQuitMessage(0);
}

}  // namespace dunmoral::linux_platform
