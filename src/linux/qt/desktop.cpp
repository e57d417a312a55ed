#include "qt/desktop.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <system_error>
#include <thread>
#include <utility>

#include "qt/qt_application.h"
#include "qt/qt_text.h"

namespace dunmoral::linux_platform {

bool QtDesktop::OpenUrl(const std::string& url) {
    // Started apart from the program (Qt reaps the child in between): the program neither
    // waits for the desktop's opener nor leaves a zombie of it. Qt starts the child with no
    // signal blocked, so the ending signals that the KWin service holds are not passed on.
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({ToQString(url)});
    opener.setProcessEnvironment(UsersEnvironment());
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
