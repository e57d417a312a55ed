#include "window_watch.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>

namespace dunmoral::win32 {
namespace {

// The hook's callback has no context of its own; the program has one watch.
WindowWatch* activeWatch = nullptr;

void Unhook(std::span<HWINEVENTHOOK> hooks) {
    for (HWINEVENTHOOK& hook : hooks) {
        if (hook) UnhookWinEvent(hook);
        hook = nullptr;
    }
}

// One hook per event, so that the events between them (moves, focus) never come. Out of
// context: the events come to this thread's message queue and no DLL is injected anywhere.
void Hook(std::span<HWINEVENTHOOK> hooks, std::initializer_list<DWORD> events, DWORD process,
          DWORD thread, WINEVENTPROC callback) {
    for (std::size_t i = 0; i < hooks.size(); ++i)
        hooks[i] = SetWinEventHook(events.begin()[i], events.begin()[i], nullptr, callback, process,
                                   thread, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

}  // namespace

WindowWatch::~WindowWatch() {
    Stop();
    Unhook(newWindowHooks_);
    Unhook(foregroundHooks_);
    if (activeWatch == this) activeWatch = nullptr;
}

void WindowWatch::Start(HWND window) {
    Stop();
    window_ = window;
    activeWatch = this;
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    if (threadId != 0) {
        process_.Reset(OpenProcess(SYNCHRONIZE, FALSE, processId));
        Hook(hooks_, {EVENT_OBJECT_DESTROY, EVENT_OBJECT_NAMECHANGE}, processId, threadId,
             &WindowWatch::OnEvent);
    }
    // Checked after the hooks are set: a window destroyed before can send no event.
    changed_ = !IsWindow(window);
}

void WindowWatch::Stop() {
    Unhook(hooks_);
    process_.Reset();
    window_ = nullptr;
    changed_ = false;
}

void WindowWatch::WatchNewWindows(bool on) {
    Unhook(newWindowHooks_);
    activeWatch = this;
    if (on)
        Hook(newWindowHooks_, {EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESTROY}, 0,
             0, &WindowWatch::OnEvent);
}

void WindowWatch::WatchForeground(bool on) {
    Unhook(foregroundHooks_);
    activeWatch = this;
    if (on) Hook(foregroundHooks_, {EVENT_SYSTEM_FOREGROUND}, 0, 0, &WindowWatch::OnEvent);
}

bool WindowWatch::TakeChange() {
    const bool watching = window_ != nullptr || WatchingAllWindows() || foregroundHooks_[0];
    return std::exchange(changed_, false) && watching;
}

void WindowWatch::ProcessEnded() {
    process_.Reset();
    changed_ = true;
}

bool WindowWatch::WatchingAllWindows() const {
    return std::any_of(newWindowHooks_.begin(), newWindowHooks_.end(),
                       [](HWINEVENTHOOK hook) { return hook != nullptr; });
}

void CALLBACK WindowWatch::OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                                   DWORD, DWORD) {
    // Only windows themselves, not their parts (a caret, a scroll bar); while every window
    // counts, any top-level window may be one looked for. A destroyed window has no parent left
    // to ask: any window's end is looked at.
    if (!activeWatch || object != OBJID_WINDOW || child != CHILDID_SELF) return;
    if (event == EVENT_SYSTEM_FOREGROUND) {
        activeWatch->changed_ = true;
        return;
    }
    const bool anyWindow =
        activeWatch->WatchingAllWindows() &&
        (event == EVENT_OBJECT_DESTROY || GetAncestor(window, GA_ROOT) == window);
    if (window == activeWatch->window_ || anyWindow) activeWatch->changed_ = true;
}

}  // namespace dunmoral::win32
