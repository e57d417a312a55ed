// The Windows program's entry: the Win32 platform handed to the shared start-up.
#include "win32_api.h"

#include <cstdio>
#include <exception>

#include "platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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
