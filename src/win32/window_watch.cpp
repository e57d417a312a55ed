#include "window_watch.h"

#include <utility>

namespace dunmoral::win32 {
namespace {

// The hook's callback has no context of its own; the program watches one window at a time.
WindowWatch* activeWatch = nullptr;

}  // namespace

void WindowWatch::Start(HWND window) {
    Stop();
    window_ = window;
    activeWatch = this;
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    if (threadId != 0) {
        process_.Reset(OpenProcess(SYNCHRONIZE, FALSE, processId));
        // Out of context: the events come to this thread's message queue, no DLL is injected.
        // One hook per event, so that the events between them (moves, shows) never come.
        const DWORD events[] = {EVENT_OBJECT_DESTROY, EVENT_OBJECT_NAMECHANGE};
        for (std::size_t i = 0; i < hooks_.size(); ++i)
            hooks_[i] = SetWinEventHook(events[i], events[i], nullptr, &WindowWatch::OnEvent,
                                        processId, threadId, WINEVENT_OUTOFCONTEXT);
    }
    // Checked after the hooks are set: a window destroyed before can send no event.
    changed_ = !IsWindow(window);
}

void WindowWatch::Stop() {
    for (HWINEVENTHOOK& hook : hooks_) {
        if (hook) UnhookWinEvent(hook);
        hook = nullptr;
    }
    process_.Reset();
    window_ = nullptr;
    changed_ = false;
    if (activeWatch == this) activeWatch = nullptr;
}

bool WindowWatch::TakeChange() {
    return std::exchange(changed_, false) && window_ != nullptr;
}

void WindowWatch::ProcessEnded() {
    process_.Reset();
    changed_ = true;
}

void CALLBACK WindowWatch::OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD,
                                   DWORD) {
    // Only the window itself, not one of its parts (a caret, a scroll bar) or its children.
    if (activeWatch && window == activeWatch->window_ && object == OBJID_WINDOW)
        activeWatch->changed_ = true;
}

}  // namespace dunmoral::win32
