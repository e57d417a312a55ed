#include "window_system.h"

#include <algorithm>
#include <cstdint>

namespace dunmoral::win32 {

WindowHandle ToWindowHandle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

HWND ToHwnd(WindowHandle window) {
    const auto value = static_cast<std::intptr_t>(static_cast<std::int32_t>(window));
    return reinterpret_cast<HWND>(value);
}

WindowHandle Win32WindowSystem::FindTopLevelWindow(const std::string& title) {
    return ToWindowHandle(FindWindowA(nullptr, title.c_str()));
}

std::string Win32WindowSystem::WindowTitle(WindowHandle window) {
    const HWND hwnd = ToHwnd(window);
    char buffer[TitleBufferSize] = {};
    const int count = GetWindowTextA(hwnd, buffer, TitleBufferSize);
    // A window that is gone has no title. Checked after the read: Wine (8.0) fills the buffer
    // with stale bytes for a destroyed window of another process, and the wait never ended.
    if (count <= 0 || !IsWindow(hwnd)) return {};
    return std::string(buffer, static_cast<std::size_t>(std::min(count, MaxTitleLength)));
}

WindowHandle Win32WindowSystem::ForegroundWindow() {
    return ToWindowHandle(GetForegroundWindow());
}

void Win32WindowSystem::Watch(WindowHandle window) {
    if (window == NoWindow) {
        watch_.Stop();
    } else {
        watch_.Start(ToHwnd(window));
    }
}

TimeOfDay Win32Clock::LocalTimeOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wHour, now.wMinute, now.wSecond};
}

std::int64_t Win32Clock::MonotonicMilliseconds() {
    return static_cast<std::int64_t>(GetTickCount64());
}

}  // namespace dunmoral::win32
