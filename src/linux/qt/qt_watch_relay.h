// Reads the window system's connection from the Qt loop, without a thread of its own, and asks
// for a check of the awaited window whenever the watch saw it end or change its title.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

#include "window_system.h"

namespace dunmoral::linux_platform {

class WatchRelay final : public QObject {
  public:
    // Needs the Qt application; `checkNow` runs once per batch of events, never inside one.
    WatchRelay(LinuxWindowSystem& windows, std::function<void()> checkNow);

  private:
    void Drain();

    LinuxWindowSystem& windows_;
    std::function<void()> checkNow_;
    QSocketNotifier notifier_;
};

}  // namespace dunmoral::linux_platform
