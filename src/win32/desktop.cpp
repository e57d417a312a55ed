#include "desktop.h"

#include <shellapi.h>

#include <cstdint>

#include "wide_text.h"
#include "window_system.h"

namespace dunmoral::win32 {

bool Win32Desktop::ShellOpen(WindowHandle owner, const std::string& file,
                             const std::string& parameters, int showCommand) {
    // Wide, so that an address with any character reaches the shell as written.
    const std::wstring wideFile = ToWide(file), wideParameters = ToWide(parameters);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // A network share named in the file is connected. Environment variables are not expanded
    // (no SEE_MASK_DOENVSUBST): the file is a URL, partly taken from a web page, and a
    // %NAME% in it must not carry the user's environment to a server.
    info.fMask = SEE_MASK_CONNECTNETDRV;
    info.hwnd = ToHwnd(owner);
    info.lpVerb = L"Open";
    info.lpFile = wideFile.c_str();
    info.lpParameters = parameters.empty() ? nullptr : wideParameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = showCommand;
    if (!ShellExecuteExW(&info)) return false;
    return reinterpret_cast<std::uintptr_t>(info.hInstApp) > 32;
}

int Win32Desktop::ShowMessageBox(const std::string& message, const std::string& caption,
                                 int flags) {
    return MessageBoxW(mainWindow_, ToWide(message).c_str(), ToWide(caption).c_str(),
                       static_cast<UINT>(flags));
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
