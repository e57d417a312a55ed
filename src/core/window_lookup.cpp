#include "window_lookup.h"

#include "unicode_case.h"
#include "utf8_text.h"

namespace dunmoral {

std::string CutTitle(std::string title) {
    return CutToCharacters(std::move(title), MaxTitleLength);
}

bool TitleMatches(std::string_view wanted, std::string_view windowTitle) {
    return SameTextIgnoringCase(CutTitle(std::string(wanted)), CutTitle(std::string(windowTitle)));
}

WindowHandle zusatz::FindWindowByTitle(WindowSystem& windows, const std::string& Title) {
    for (const ListedWindow& window : windows.TopLevelWindows()) {
        if (TitleMatches(Title, window.title) && !windows.IsOwnWindow(window.handle))
            return window.handle;
    }
    windows.NothingFound();
    return NoWindow;
}

}  // namespace dunmoral
