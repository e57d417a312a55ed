#include "x11/x11_taskbar_wait.h"

#include <X11/Xlib.h>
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

// The form's view while the entry stands for it: the caption and the taskbar text go to the
// entry, the timer to the loop's schedule. Detached when it goes.
class EntryView {
  public:
    EntryView(TApplication& application, TMainForm& form, X11TaskbarEntry& entry)
        : application_(application), form_(form) {
        caption_.onText = [&entry](const std::string& text) { entry.SetTitle(text); };
        taskbar_.onText = [&entry](const std::string& text) { entry.SetTaskbarText(text); };
        timer_.onEnabled = [this](bool enabled) { ScheduleTicks(enabled); };
        form_.AttachPeer(&caption_);
        application_.AttachPeer(&taskbar_);
        form_.Timer.AttachPeer(&timer_);
        ScheduleTicks(form_.Timer.Enabled());
    }
    ~EntryView() {
        form_.AttachPeer(nullptr);
        application_.AttachPeer(nullptr);
        form_.Timer.AttachPeer(nullptr);
    }
    EntryView(const EntryView&) = delete;
    EntryView& operator=(const EntryView&) = delete;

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
    void ScheduleTicks(bool enabled) {
        if (!enabled) {
            nextTick_.reset();
        } else if (!nextTick_) {
            nextTick_ = NowMilliseconds() + form_.Timer.Interval();
        }
    }

    TApplication& application_;
    TMainForm& form_;
    FunctionPeer caption_, taskbar_, timer_;
    std::optional<std::int64_t> nextTick_;
};

// Hands the entry's events from the watch's reading to the loop; unset when the loop ends.
class EntryRequests {
  public:
    EntryRequests(X11WindowSystem& x11, X11TaskbarEntry& entry) : x11_(x11) {
        x11_.SetEventListener([this, &entry](const XEvent& event) {
            const auto request = entry.Interpret(event);
            // Closing outweighs a restore that came with it.
            if (request != X11TaskbarEntry::Request::Nothing &&
                pending_ != X11TaskbarEntry::Request::Close)
                pending_ = request;
        });
    }
    ~EntryRequests() { x11_.SetEventListener(nullptr); }
    EntryRequests(const EntryRequests&) = delete;
    EntryRequests& operator=(const EntryRequests&) = delete;

    X11TaskbarEntry::Request Pending() const { return pending_; }

  private:
    X11WindowSystem& x11_;
    X11TaskbarEntry::Request pending_ = X11TaskbarEntry::Request::Nothing;
};

// Sleeps until the connection has something to read or `timeout` milliseconds have passed
// (-1: no limit). A lost connection shows as readable: the next read ends the program.
void WaitForConnection(Display* display, int fd, int timeout) {
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return;
    pollfd connection{fd, POLLIN, 0};
    while (poll(&connection, 1, timeout) < 0 && errno == EINTR) {
    }
}

}  // namespace

TaskbarWaitEnd RunTaskbarWait(TApplication& application, TMainForm& form, X11WindowSystem& x11,
                              X11TaskbarEntry& entry) {
    EntryView view(application, form, entry);
    EntryRequests requests(x11, entry);
    for (;;) {
        // All events that have arrived make one check, however many there were.
        if (x11.TakeWatchEvents()) application.Dispatch([&form] { form.AwaitedWindowChanged(); });
        if (form.QuitPosted()) return TaskbarWaitEnd::Quit;
        if (requests.Pending() == X11TaskbarEntry::Request::Close) {
            // As closing the window: the form decides the code, and the program ends.
            application.Dispatch([&form] { form.CloseByUser(); });
            return TaskbarWaitEnd::Quit;
        }
        if (requests.Pending() == X11TaskbarEntry::Request::Restore) return TaskbarWaitEnd::Restore;
        const std::int64_t now = NowMilliseconds();
        const int untilTick = view.MillisecondsToTick(now);
        if (untilTick == 0) {
            view.TickTaken(now);
            application.Dispatch([&form] { form.Timer.Tick(); });
            continue;  // the tick's requests may have read events into the library's queue
        }
        WaitForConnection(x11.Connection(), x11.EventFd(), untilTick);
    }
}

}  // namespace dunmoral::linux_platform
