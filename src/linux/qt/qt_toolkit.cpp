#include "qt/qt_toolkit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <memory>

#include "http_client.h"
#include "qt/desktop.h"
#include "qt/main_window.h"
#include "qt/qt_application.h"
#include "qt/qt_watch_relay.h"

namespace dunmoral::linux_platform {
namespace {

class QtToolkit final : public Toolkit {
  public:
    explicit QtToolkit(const char* programPath) : programPath_(programPath) {}

    Desktop& GetDesktop() override { return desktop_; }
    HttpClient& GetHttp() override { return http_; }
    bool CanShowWindows(std::string& why) override { return qApp || QtPlatformCanStart(why); }

    void Run(TApplication& application, TMainForm& form, LinuxWindowSystem& windows,
             const X11Hooks& x11) override {
        if (x11.lookupConnection >= 0) WatchLookupConnection(x11.lookupConnection);
        EnsureQtApplication(programPath_);
        // The toolkit has set its own handlers for a lost display; the program's go over them.
        if (x11.reinstallErrorHandlers) x11.reinstallErrorHandlers();
        relay_ = std::make_unique<WatchRelay>(windows, [&application, &form] {
            application.Dispatch([&form] { form.AwaitedWindowChanged(); });
        });
        // Our window is an X11 one only when Qt runs on xcb.
        const bool x11Window = QGuiApplication::platformName() == QStringLiteral("xcb");
        window_ = std::make_unique<MainWindow>(application, form,
                                               x11Window ? x11.setIconName : IconNameSetter());
        if (x11Window && x11.markOwn) x11.markOwn(static_cast<WindowHandle>(window_->winId()));
        desktop_.SetMainWindow(window_.get());
        desktop_.PostPendingQuit();
        if (x11.place) window_->move(x11.place->x, x11.place->y);
        window_->ShowAsDesigned();
        if (x11.shown) QMetaObject::invokeMethod(window_.get(), x11.shown, Qt::QueuedConnection);
        QApplication::exec();
    }

  private:
    const char* programPath_;
    QtDesktop desktop_;
    CurlHttpClient http_;
    std::unique_ptr<WatchRelay> relay_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace

Toolkit* CreateQtToolkit(const char* programPath) {
    return new QtToolkit(programPath);
}

}  // namespace dunmoral::linux_platform
