#include "desktop.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <utility>

#include "qt_text.h"
#include "wayland_window_system.h"
#include "x11_window_system.h"

namespace dunmoral::linux_platform {

namespace {

// Sends what Qt has queued for the X server now: the busy cursor must show before a handler
// blocks the event loop, which would otherwise send it only afterwards.
void FlushToDisplay() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
}

QtMessageHandler toolkitMessageHandler = nullptr;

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
    if (SaysWaylandConnectionLost(message))
        WaylandWindowSystem::EndForLostCompositor(message.toStdString());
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
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // closing a message box ends nothing
    // The desktop entry and the icon that the package installs.
    QGuiApplication::setDesktopFileName(QStringLiteral("dunmoral"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dunmoral")));
}

bool QtDesktop::OpenUrl(const std::string& url) {
    // Started apart from the program (Qt reaps the child in between): the program neither
    // waits for the desktop's opener nor leaves a zombie of it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {ToQString(url)});
}

MessageAnswer QtDesktop::ShowMessageBox(const std::string& message, const std::string& caption,
                                        MessageButtons buttons) {
    // A box may be needed before the window exists (an error while reading the argument).
    EnsureQtApplication();
    const bool yesNo = buttons == MessageButtons::YesNo;
    QMessageBox box(QMessageBox::NoIcon, LiteralWindowTitle(caption), ToQString(message),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, mainWindow_);
    box.setTextFormat(Qt::PlainText);
    const int pressed = box.exec();
    if (!yesNo) return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtDesktop::SetBusyCursor(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FlushToDisplay();
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtDesktop::PostQuitMessage() {
    if (!qApp) {
        quitPending_ = true;
        return;
    }
    // Queued, so that it also works before the event loop runs: the loop then ends at once.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void QtDesktop::PostPendingQuit() {
    if (std::exchange(quitPending_, false)) PostQuitMessage();
}

}  // namespace dunmoral::linux_platform
