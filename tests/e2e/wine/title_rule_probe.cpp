// The title rule's table against the Win32 window system: each case's window is made here, and
// the window system's list must give its title so that the core's rule finds it or not, as
// the table says. Prints one line per case that fails; exit code 0 when none does.
//   title_rule_probe TABLE
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "titles/title_rule_table.h"
#include "wide_text.h"
#include "window_lookup.h"
#include "window_system.h"

namespace {

using dunmoral::testing::TitleRuleCase;

// The window's title as the window system lists it; a title that the list lacks is reported.
bool Check(dunmoral::win32::Win32WindowSystem& windows, const TitleRuleCase& c) {
    const HWND window =
        CreateWindowExW(0, L"STATIC", dunmoral::win32::ToWide(c.windowTitle).c_str(),
                        WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    if (!window) return false;
    const dunmoral::WindowHandle handle = dunmoral::win32::ToWindowHandle(window);
    const auto listed = windows.TopLevelWindows();
    const auto entry = std::find_if(listed.begin(), listed.end(),
                                    [handle](const auto& w) { return w.handle == handle; });
    const bool ok = entry != listed.end() &&
                    dunmoral::TitleMatches(c.lookedUp, entry->title) == c.found &&
                    dunmoral::TitleMatches(c.windowTitle, windows.WindowTitle(handle));
    DestroyWindow(window);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto cases = dunmoral::testing::ReadTitleRuleTable(argv[1]);
    if (cases.empty()) {
        std::printf("cannot read %s\n", argv[1]);
        return 2;
    }
    dunmoral::win32::Win32WindowSystem windows;
    int failures = 0;
    for (const TitleRuleCase& c : cases) {
        if (Check(windows, c)) continue;
        std::printf("FAIL: %s\n", c.name.c_str());
        ++failures;
    }
    std::printf("%zu cases, %d failed\n", cases.size(), failures);
    return failures == 0 ? 0 : 1;
}
