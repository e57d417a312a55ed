#include "qt_desktop.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

#include "posix_services.h"
#include "qt_text.h"

namespace dunmoral::linux_platform {

namespace {

// Sends what Qt has queued for the X server now: the busy cursor must show before a handler
// blocks the event loop, which would otherwise send it only afterwards.
void FlushToDisplay() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
}

}  // namespace

bool QtDesktop::ShellOpen(WindowHandle /*owner*/, const std::string& file,
                          const std::string& parameters, int /*showCommand*/) {
    // xdg-open takes one file or URL and nothing else.
    if (!parameters.empty()) return false;
    return SpawnDetached("xdg-open", {file});
}

int QtDesktop::ShowMessageBox(const std::string& message, const std::string& caption, int flags) {
    const bool yesNo = flags == MB_YESNO;
    QMessageBox box(QMessageBox::NoIcon, LiteralWindowTitle(caption), ToQString(message),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, mainWindow_);
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDOK;
    }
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
    // Queued, so that it also works before the event loop runs: the loop then ends at once.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace dunmoral::linux_platform
