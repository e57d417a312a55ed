#include "command_line_source.h"

#include "win32_api.h"

#include <shellapi.h>

#include "scoped_handle.h"

namespace dunmoral::win32 {
namespace {

// One entry up to its closing zero, in the ANSI code page; characters it lacks come out as
// the system's substitutes.
std::string ToAnsi(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

}  // namespace

Win32CommandLine::Win32CommandLine() {
    const char* text = GetCommandLineA();
    if (text) saved_ = text;
}

std::optional<std::vector<std::string>> Win32CommandLine::ShellArguments() {
    int count = 0;
    const ScopedHandle<LPWSTR*, FreeLocal> list(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!list) return std::nullopt;
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(ToAnsi(list.Get()[i]));
    return arguments;
}

std::string Win32CommandLine::ModulePath() {
    // MAX_PATH and its terminator first; a longer path gets a larger buffer rather than cut.
    std::string path(MAX_PATH + 1, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD copied = GetModuleFileNameA(nullptr, path.data(), size);
        if (copied == 0) return {};
        if (copied < size) {
            path.resize(copied);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace dunmoral::win32
