#include "desktop.h"

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "thread_start.h"
#include "wide_text.h"

namespace dunmoral::win32 {

bool Win32Desktop::OpenUrl(const std::string& url) {
    // Wide, so that an address with any character reaches the shell as written.
    const std::wstring wideUrl = ToWide(url);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // A network share named in the address is connected. Environment variables are not expanded
    // (no SEE_MASK_DOENVSUBST): the address is partly taken from a web page, and a %NAME% in it
    // must not carry the user's environment to a server.
    info.fMask = SEE_MASK_CONNECTNETDRV;
    info.hwnd = mainWindow_;
    info.lpVerb = L"Open";
    info.lpFile = wideUrl.c_str();
    info.lpParameters = nullptr;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return false;
    return reinterpret_cast<std::uintptr_t>(info.hInstApp) > 32;
}

void Win32Desktop::RunLoopTask(LPARAM task) {
    const std::unique_ptr<std::function<void()>> owned(
        reinterpret_cast<std::function<void()>*>(task));
    (*owned)();
}

bool Win32Desktop::PostToLoop(std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    if (!mainWindow_ ||
        !PostMessageW(mainWindow_, LoopTaskMessage, 0, reinterpret_cast<LPARAM>(owned.get())))
        return false;
    owned.release();  // the window's RunLoopTask owns it now
    return true;
}

void Win32Desktop::ShowMessageBox(const std::string& message, const std::string& caption,
                                  MessageButtons buttons, MessageAnswered answered) {
    auto show = [this, message, caption, buttons, answered] {
        const MessageAnswer answer = ShowBoxNow(message, caption, buttons);
        if (answered) answered(answer);
    };
    // Before the window exists no loop runs yet, and nothing waits: the box is shown at once.
    if (!PostToLoop(show)) show();
}

MessageAnswer Win32Desktop::ShowBoxNow(const std::string& message, const std::string& caption,
                                       MessageButtons buttons) {
    const bool yesNo = buttons == MessageButtons::YesNo;
    ++openBoxes_;
    const int pressed = MessageBoxW(mainWindow_, ToWide(message).c_str(), ToWide(caption).c_str(),
                                    yesNo ? MB_YESNO : MB_OK);
    --openBoxes_;
    if (!yesNo) return MessageAnswer::Ok;
    return pressed == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
}

bool Win32Desktop::RunInBackground(std::function<void()> work, std::function<void()> done) {
    if (!mainWindow_) return false;
    const HANDLE thread = StartThread([this, work = std::move(work), done = std::move(done)] {
        work();
        PostToLoop(done);  // lost only when the window is gone, and the program with it
    });
    if (!thread) return false;
    CloseHandle(thread);  // never joined: the process's end does not wait for a fetch
    return true;
}

void Win32Desktop::PostQuitMessage(int exitCode) {
    if (openBoxes_ > 0) {
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(exitCode));
    }
    ::PostQuitMessage(exitCode);
}

void Win32Desktop::SetBusyCursor(bool busy) {
    busy_ = busy;
    if (busy) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return;
    }
    // Let the window under the mouse choose its cursor again now, not at the next move.
    POINT at{};
    if (!GetCursorPos(&at)) return;
    HWND under = WindowFromPoint(at);
    if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
        const auto hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
        SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                     MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    }
}

}  // namespace dunmoral::win32
