// Drives the Wine latency benchmark from inside the prefix, one command per line on standard
// input, one answer per line: no Wine start-up lies between a command and its effect.
//   find TITLE   waits (1 ms checks, 10 s at most) for a window with the title: found | missing
//   close TITLE  asks the window to close: ok event | ok no-event | missing
//   empty TITLE  empties the window's title: ok event | ok no-event | missing
// "event" tells whether the matching WinEvent (destroy, name change) of that window reached an
// out-of-context hook in this process within 200 ms: what Wine delivers across processes.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

HWND watchedWindow = nullptr;
DWORD watchedEvent = 0;
bool eventSeen = false;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (window == watchedWindow && event == watchedEvent && object == OBJID_WINDOW)
        eventSeen = true;
}

// Runs the action with a hook on the window's event, then pumps messages until the event has
// come or 200 ms have passed.
template <typename Action>
const char* WithEventWatch(HWND window, DWORD event, Action action) {
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    watchedWindow = window;
    watchedEvent = event;
    eventSeen = false;
    HWINEVENTHOOK hook = SetWinEventHook(event, event, nullptr, OnWinEvent, processId, threadId,
                                         WINEVENT_OUTOFCONTEXT);
    if (!action()) {
        if (hook) UnhookWinEvent(hook);
        return "missing";
    }
    const DWORD deadline = GetTickCount() + 200;
    for (DWORD now = GetTickCount(); !eventSeen && now < deadline; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline - now, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    if (hook) UnhookWinEvent(hook);
    return eventSeen ? "ok event" : "ok no-event";
}

bool Appears(const char* title) {
    for (int waited = 0; waited < 10000; ++waited) {
        if (FindWindowA(nullptr, title)) return true;
        Sleep(1);
    }
    return false;
}

const char* Answer(const std::string& command, const char* title) {
    if (command == "find") return Appears(title) ? "found" : "missing";
    HWND window = FindWindowA(nullptr, title);
    if (!window) return "missing";
    if (command == "close")
        return WithEventWatch(window, EVENT_OBJECT_DESTROY,
                              [window] { return PostMessageA(window, WM_CLOSE, 0, 0) != FALSE; });
    if (command == "empty")
        return WithEventWatch(window, EVENT_OBJECT_NAMECHANGE, [window] {
            DWORD_PTR result = 0;
            return SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""),
                                       SMTO_ABORTIFHUNG, 5000, &result) != 0;
        });
    return "unknown";
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" for the benchmark
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        const char* space = std::strchr(line, ' ');
        if (!space) continue;
        const std::string command(line, static_cast<std::size_t>(space - line));
        std::puts(Answer(command, space + 1));
        std::fflush(stdout);
    }
    return 0;
}
