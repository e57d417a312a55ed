#include "qt/qt_watch_relay.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <utility>

namespace dunmoral::linux_platform {

WatchRelay::WatchRelay(LinuxWindowSystem& windows, std::function<void()> checkNow)
    : windows_(windows),
      checkNow_(std::move(checkNow)),
      notifier_(windows.EventFd(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    // A reply read by another request can bring events along into the library's queue, where
    // the socket no longer shows them: look there too before the loop sleeps. The check runs
    // from the queue, not from inside the dispatcher.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                if (windows_.TakeWatchEvents())
                    QMetaObject::invokeMethod(this, checkNow_, Qt::QueuedConnection);
            });
    // Events of a watch set up before the loop existed (or a window already gone then).
    QMetaObject::invokeMethod(
        this, [this] { Drain(); }, Qt::QueuedConnection);
}

void WatchRelay::Drain() {
    // All events that have arrived make one check, however many there were.
    if (windows_.TakeWatchEvents()) checkNow_();
}

}  // namespace dunmoral::linux_platform
