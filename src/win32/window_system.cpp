#include "window_system.h"

#include <algorithm>
#include <cstdint>

#include "wide_text.h"

namespace dunmoral::win32 {

WindowHandle ToWindowHandle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

HWND ToHwnd(WindowHandle window) {
    const auto value = static_cast<std::intptr_t>(static_cast<std::int32_t>(window));
    return reinterpret_cast<HWND>(value);
}

// Titles go through the wide functions: a title that the ANSI code page cannot hold (Cyrillic
// on a Western system, emoji anywhere) would reach the window manager as question marks.
WindowHandle Win32WindowSystem::FindTopLevelWindow(const std::string& title) {
    const std::wstring wide = CutToUnits(ToWide(title), MaxTitleLength);
    return ToWindowHandle(FindWindowW(nullptr, wide.c_str()));
}

std::string Win32WindowSystem::WindowTitle(WindowHandle window) {
    const HWND hwnd = ToHwnd(window);
    wchar_t buffer[TitleBufferSize] = {};
    const int count = GetWindowTextW(hwnd, buffer, TitleBufferSize);
    // A window that is gone has no title. Checked after the read: Wine (8.0) fills the buffer
    // with stale bytes for a destroyed window of another process, and the wait never ended.
    if (count <= 0 || !IsWindow(hwnd)) return {};
    int length = std::min(count, MaxTitleLength);
    // The buffer may have cut a surrogate pair: its first half alone is no character.
    if (length > 1 && IS_HIGH_SURROGATE(buffer[length - 1])) --length;
    return ToUtf8(buffer, length);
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

}  // namespace dunmoral::win32
