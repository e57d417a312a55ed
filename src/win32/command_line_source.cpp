#include "command_line_source.h"

#include <windows.h>

#include <shellapi.h>

#include "scoped_handle.h"
#include "wide_text.h"

namespace dunmoral::win32 {

// The wide command line, in UTF-8: the ANSI one turns what its code page lacks into "?".
Win32CommandLine::Win32CommandLine() : saved_(ToUtf8(GetCommandLineW())) {}

std::optional<std::vector<std::string>> Win32CommandLine::ShellArguments() {
    int count = 0;
    const ScopedHandle<LPWSTR*, FreeLocal> list(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!list) return std::nullopt;
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(ToUtf8(list.Get()[i]));
    return arguments;
}

std::string Win32CommandLine::ModulePath() {
    // MAX_PATH and its terminator first; a longer path gets a larger buffer rather than cut.
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD copied = GetModuleFileNameW(nullptr, path.data(), size);
        if (copied == 0) return {};
        if (copied < size) {
            path.resize(copied);
            return ToUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace dunmoral::win32
