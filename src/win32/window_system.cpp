#include "window_system.h"

#include <cstdint>
#include <cwchar>
#include <vector>

#include "wide_text.h"

namespace dunmoral::win32 {

WindowHandle ToWindowHandle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

HWND ToHwnd(WindowHandle window) {
    const auto value = static_cast<std::intptr_t>(static_cast<std::int32_t>(window));
    return reinterpret_cast<HWND>(value);
}

namespace {

// Enough UTF-16 units for the 256 characters that tell a title longer than the title buffer,
// also when every one of them is a surrogate pair.
constexpr int TitleReadUnits = 2 * TitleBufferSize + 1;

// Titles go through the wide functions: a title that the ANSI code page cannot hold (Cyrillic
// on a Western system, emoji anywhere) would reach us as question marks.
std::string ReadTitle(HWND window) {
    wchar_t buffer[TitleReadUnits] = {};
    const int count = GetWindowTextW(window, buffer, TitleReadUnits);
    // A window that is gone has no title. Checked after the read: Wine (8.0) fills the buffer
    // with stale bytes for a destroyed window of another process, and the wait never ended.
    if (count <= 0 || !IsWindow(window)) return {};
    // A surrogate pair cut by the buffer turns into U+FFFD past the 256th character, where the
    // core cuts anyway.
    return ToUtf8(buffer, count);
}

// A message-only window is a child of the "Message" window, not of the desktop. Windows leaves
// them out of a desktop's list; Wine (8.0) lists them there.
bool IsMessageOnly(HWND window) {
    wchar_t parentClass[8] = {};  // "Message" and its terminator
    return GetClassNameW(GetAncestor(window, GA_PARENT), parentClass, 8) > 0 &&
           std::wcscmp(parentClass, L"Message") == 0;
}

BOOL CALLBACK AddWindow(HWND window, LPARAM windows) {
    if (IsMessageOnly(window)) return TRUE;
    reinterpret_cast<std::vector<ListedWindow>*>(windows)->push_back(
        {ToWindowHandle(window), ReadTitle(window)});
    return TRUE;
}

}  // namespace

// Every top-level window, as the window manager's own title lookup searches them (hidden ones
// too), topmost first. The desktop's list is the one that EnumWindows reads; asked for directly,
// it does not make Wine load its display driver into the program, a tenth of the start of a run
// that finds nothing.
std::vector<ListedWindow> Win32WindowSystem::TopLevelWindows() {
    std::vector<ListedWindow> windows;
    EnumDesktopWindows(nullptr, &AddWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string Win32WindowSystem::WindowTitle(WindowHandle window) {
    return ReadTitle(ToHwnd(window));
}

// A window of this process, or another Dunmoral's main window: two waits for parts of one title
// would otherwise wait for each other's "waiting for ..." entries.
bool Win32WindowSystem::IsOwnWindow(WindowHandle window) {
    if (WindowProcess(window) == GetCurrentProcessId()) return true;
    wchar_t name[256] = {};  // a class name holds at most 256 characters with its end
    return GetClassNameW(ToHwnd(window), name, 256) > 0 && std::wcscmp(name, MainWindowClass) == 0;
}

std::vector<std::string> Win32WindowSystem::WindowClasses(WindowHandle window) {
    wchar_t name[256] = {};  // a class name holds at most 256 characters with its end
    const int length = GetClassNameW(ToHwnd(window), name, 256);
    if (length <= 0) return {};
    return {ToUtf8(name, length)};
}

std::optional<std::uint32_t> Win32WindowSystem::WindowProcess(WindowHandle window) {
    DWORD process = 0;
    if (GetWindowThreadProcessId(ToHwnd(window), &process) == 0) return std::nullopt;
    return process;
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
