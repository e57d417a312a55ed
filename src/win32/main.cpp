// The Windows program's entry: the Win32 platform handed to the shared start-up.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "console.h"
#include "platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // One for the program's life: the answers at start and whatever a wait writes later.
    dunmoral::win32::Win32Console console;
    {
        dunmoral::win32::Win32CommandLine commandLine;
        if (const auto code =
                dunmoral::AnswerRequest(commandLine, dunmoral::win32::Win32Facts(), console)
                    .exitCode)
            return *code;
    }
    try {
        dunmoral::win32::Win32Platform platform(console);
        const int code = dunmoral::RunProgram(platform);
        // A script waits for this process and nothing is left to save: it ends now, without
        // tearing its window down, which under Wine can wait seconds for a window manager.
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(code));
    } catch (const std::exception& error) {
        // Only a window that cannot be built ends here; a batch must not read that as success.
        console.ReportFailure("dunmoral: " + std::string(error.what()) + "\n");
        return 1;
    }
}
