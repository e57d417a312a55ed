// The Windows program's entry: the Win32 platform handed to the shared start-up.
#include "win32_api.h"

#include <commctrl.h>

#include <exception>

#include "platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The manifest asks for common controls 6; the library must be loaded for that to hold.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        dunmoral::win32::Win32Platform platform;
        return dunmoral::RunProgram(platform);
    } catch (const std::exception& error) {
        // Only a window that cannot be built ends here; a batch must not read that as success.
        MessageBoxA(nullptr, error.what(), "Dunmoral", MB_OK | MB_ICONERROR);
        return 1;
    }
}
