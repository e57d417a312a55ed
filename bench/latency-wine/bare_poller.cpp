// The floor for a 50 ms poller under Wine: looks the window up once by its title, prints
// "waiting", then reads its title on a 50 ms SetTimer tick and ends (code 0) once the title is
// empty or the window gone.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) return 0;
    std::puts("waiting");
    std::fflush(stdout);
    SetTimer(nullptr, 0, 50, nullptr);
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        char title[256] = {};
        if (message.message == WM_TIMER && GetWindowTextA(window, title, sizeof title) == 0)
            return 0;
    }
    return 0;
}
