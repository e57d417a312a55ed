#include "wait_loop/wait_loop.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

namespace dunmoral::linux_platform {

namespace {

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The form's timer as the loop's schedule, while the loop runs. Detached when it goes.
class TimerSchedule {
  public:
    explicit TimerSchedule(TMainForm& form) : form_(form) {
        peer_.onEnabled = [this](bool enabled) { Schedule(enabled); };
        form_.Timer.AttachPeer(&peer_);
        Schedule(form_.Timer.Enabled());
    }
    ~TimerSchedule() { form_.Timer.AttachPeer(nullptr); }
    TimerSchedule(const TimerSchedule&) = delete;
    TimerSchedule& operator=(const TimerSchedule&) = delete;

    // Milliseconds until the next tick is due (0: now); -1 while the timer is stopped.
    int MillisecondsToTick(std::int64_t now) const {
        if (!nextTick_) return -1;
        return *nextTick_ <= now ? 0 : static_cast<int>(*nextTick_ - now);
    }
    // A tick is due now: the next one follows an interval after it, as a timer's would.
    void TickTaken(std::int64_t now) {
        if (!nextTick_) return;
        *nextTick_ += form_.Timer.Interval();
        if (*nextTick_ <= now) *nextTick_ = now + form_.Timer.Interval();
    }

  private:
    void Schedule(bool enabled) {
        if (!enabled) {
            nextTick_.reset();
        } else if (!nextTick_) {
            nextTick_ = NowMilliseconds() + form_.Timer.Interval();
        }
    }

    TMainForm& form_;
    FunctionPeer peer_;
    std::optional<std::int64_t> nextTick_;
};

// Sleeps until the connection has something to read or `timeout` milliseconds have passed
// (-1: no limit). A lost connection shows as readable: the next read ends the program.
void WaitForConnection(LinuxWindowSystem& windows, int timeout) {
    if (windows.HasQueuedEvents()) return;
    pollfd connection{windows.EventFd(), POLLIN, 0};
    while (poll(&connection, 1, timeout) < 0 && errno == EINTR) {
    }
}

}  // namespace

WaitLoopEnd RunWaitLoop(TApplication& application, TMainForm& form, LinuxWindowSystem& windows,
                        const std::function<bool()>& interrupted) {
    TimerSchedule ticks(form);
    for (;;) {
        // All events that have arrived make one check, however many there were.
        if (windows.TakeWatchEvents())
            application.Dispatch([&form] { form.AwaitedWindowChanged(); });
        if (form.QuitPosted()) return WaitLoopEnd::Quit;
        if (interrupted && interrupted()) return WaitLoopEnd::Interrupted;
        const std::int64_t now = NowMilliseconds();
        const int untilTick = ticks.MillisecondsToTick(now);
        if (untilTick == 0) {
            ticks.TickTaken(now);
            application.Dispatch([&form] { form.Timer.Tick(); });
            continue;  // the tick's requests may have read events into the library's queue
        }
        WaitForConnection(windows, untilTick);
    }
}

}  // namespace dunmoral::linux_platform
