#include "x11/x11_taskbar_wait.h"

#include <X11/Xlib.h>

#include <string>

#include "wait_loop/wait_loop.h"

namespace dunmoral::linux_platform {

namespace {

// The form's view while the entry stands for it: the caption and the taskbar text go to the
// entry. Detached when it goes.
class EntryView {
  public:
    EntryView(TApplication& application, TMainForm& form, X11TaskbarEntry& entry)
        : application_(application), form_(form) {
        caption_.onText = [&entry](const std::string& text) { entry.SetTitle(text); };
        taskbar_.onText = [&entry](const std::string& text) { entry.SetTaskbarText(text); };
        form_.AttachPeer(&caption_);
        application_.AttachPeer(&taskbar_);
    }
    ~EntryView() {
        form_.AttachPeer(nullptr);
        application_.AttachPeer(nullptr);
    }
    EntryView(const EntryView&) = delete;
    EntryView& operator=(const EntryView&) = delete;

  private:
    TApplication& application_;
    TMainForm& form_;
    FunctionPeer caption_, taskbar_;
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

}  // namespace

TaskbarWaitEnd RunTaskbarWait(TApplication& application, TMainForm& form, X11WindowSystem& x11,
                              X11TaskbarEntry& entry) {
    EntryView view(application, form, entry);
    EntryRequests requests(x11, entry);
    const auto asked = [&requests] {
        return requests.Pending() != X11TaskbarEntry::Request::Nothing;
    };
    if (RunWaitLoop(application, form, x11, asked) == WaitLoopEnd::Quit)
        return TaskbarWaitEnd::Quit;
    if (requests.Pending() == X11TaskbarEntry::Request::Restore) return TaskbarWaitEnd::Restore;
    // As closing the window: the form decides the code, and the program ends.
    application.Dispatch([&form] { form.CloseByUser(); });
    return TaskbarWaitEnd::Quit;
}

}  // namespace dunmoral::linux_platform
