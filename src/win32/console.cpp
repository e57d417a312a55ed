#include "console.h"

#include <algorithm>

#include "options.h"
#include "wide_text.h"

namespace dunmoral::win32 {
namespace {

// A standard handle that the caller pointed at a file, a pipe or a device such as NUL; null
// when there is none or when it is a console (written to as a console, in UTF-16).
HANDLE RedirectedHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return handle;
    DWORD mode = 0;
    if (type == FILE_TYPE_CHAR && !GetConsoleMode(handle, &mode)) return handle;
    return nullptr;
}

// UTF-8 bytes, as a file or another program reads them; false when a reader went away or the
// disk is full: there is nowhere else the caller asked for.
bool WriteBytes(HANDLE handle, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + at, count, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

// UTF-16, which a console shows whatever its code page; in pieces, as older consoles refuse a
// large write. A piece never ends inside a surrogate pair.
bool WriteToConsole(HANDLE console, const std::wstring& text) {
    constexpr std::size_t PieceUnits = 8192;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t count = std::min(PieceUnits, text.size() - at);
        if (at + count < text.size() && IS_HIGH_SURROGATE(text[at + count - 1])) --count;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + at, static_cast<DWORD>(count), &written,
                           nullptr) ||
            written == 0)
            return false;
        at += written;
    }
    return true;
}

// A box on a window station that nobody sees (a task scheduled to run without the user, a
// service) would wait for ever; so would one whose station cannot be told.
bool BoxCanBeSeen() {
    USEROBJECTFLAGS flags{};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr))
        return false;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace

Win32Console::Win32Console()
    : out_(RedirectedHandle(STD_OUTPUT_HANDLE)), error_(RedirectedHandle(STD_ERROR_HANDLE)) {}

bool Win32Console::WriteOut(const std::string& text) {
    return Write(out_, text, text, MB_ICONINFORMATION);
}

bool Win32Console::WriteError(const std::string& text) {
    return Write(error_, text, text + "\n" + UsageText(true), MB_ICONERROR);
}

void Win32Console::ReportFailure(const std::string& text) {
    Write(error_, text, text, MB_ICONERROR);
}

// Unredirected and without a console, the text is the user's to see where someone can: a box,
// else nowhere, which nobody asked to be otherwise.
bool Win32Console::Write(HANDLE redirected, const std::string& text, const std::string& boxText,
                         UINT icon) {
    if (redirected) return WriteBytes(redirected, text);
    if (const HANDLE console = CallerConsole(); console && WriteToConsole(console, ToWide(text)))
        return true;
    if (BoxCanBeSeen()) MessageBoxW(nullptr, ToWide(boxText).c_str(), L"Dunmoral", MB_OK | icon);
    return true;
}

// Joined only when there is something to write: a wait that writes nothing stays apart from the
// console, so a Ctrl+C typed there later does not end it.
HANDLE Win32Console::CallerConsole() {
    if (attachTried_) return console_.Get();
    attachTried_ = true;
    // Access denied: this process has a console already (Wine hands its shell's down).
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return nullptr;
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen != INVALID_HANDLE_VALUE) console_.Reset(screen);
    return console_.Get();
}

}  // namespace dunmoral::win32
