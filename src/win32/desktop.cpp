#include "desktop.h"

#include <shellapi.h>

#include <cstdint>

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

MessageAnswer Win32Desktop::ShowMessageBox(const std::string& message, const std::string& caption,
                                           MessageButtons buttons) {
    const bool yesNo = buttons == MessageButtons::YesNo;
    const int pressed = MessageBoxW(mainWindow_, ToWide(message).c_str(), ToWide(caption).c_str(),
                                    yesNo ? MB_YESNO : MB_OK);
    if (!yesNo) return MessageAnswer::Ok;
    return pressed == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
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
