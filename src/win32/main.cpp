// The Windows program's entry: the Win32 platform handed to the shared start-up.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "options.h"

#include "platform.h"

namespace {

// A GUI program has no console: its answers go to a message box, and also to standard output
// or error where the caller redirected them to a file or pipe.
class MessageBoxConsole final : public dunmoral::Console {
  public:
    void WriteOut(const std::string& text) override {
        Write(STD_OUTPUT_HANDLE, text);
        MessageBoxA(nullptr, text.c_str(), "Dunmoral", MB_OK | MB_ICONINFORMATION);
    }
    void WriteError(const std::string& text) override {
        Write(STD_ERROR_HANDLE, text);
        const std::string shown = text + "\n" + dunmoral::UsageText(true);
        MessageBoxA(nullptr, shown.c_str(), "Dunmoral", MB_OK | MB_ICONERROR);
    }

  private:
    static void Write(DWORD which, const std::string& text) {
        const HANDLE handle = GetStdHandle(which);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    {
        dunmoral::win32::Win32CommandLine commandLine;
        MessageBoxConsole console;
        if (const auto code =
                dunmoral::AnswerRequest(commandLine, dunmoral::win32::Win32Facts(), console))
            return *code;
    }
    try {
        dunmoral::win32::Win32Platform platform;
        const int code = dunmoral::RunProgram(platform);
        // A script waits for this process and nothing is left to save: it ends now, without
        // tearing its window down, which under Wine can wait seconds for a window manager.
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(code));
    } catch (const std::exception& error) {
        // Only a window that cannot be built ends here; a batch must not read that as success.
        MessageBoxA(nullptr, error.what(), "Dunmoral", MB_OK | MB_ICONERROR);
        return 1;
    }
}
