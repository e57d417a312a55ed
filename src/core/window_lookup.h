// Finding top-level windows: one title rule for every window system, and the criteria that
// scripts find windows by, applied to the windows that the platform lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "services.h"
#include "title_pattern.h"

namespace dunmoral {

// The title as the title buffer holds it: at most 255 characters, cut before a character,
// never inside one.
std::string CutTitle(std::string title);

// Whether a window titled `windowTitle` bears the title `wanted`: both are compared as the title
// buffer holds them, letter case ignored. So a wanted title that had to be cut, or a title read
// back from a window whose title is longer, matches the window whose title begins with it.
bool TitleMatches(std::string_view wanted, std::string_view windowTitle);

// The criteria of a lookup, ready to be applied to listed windows.
class WindowMatcher {
  public:
    // Null with `reason` set when the criteria cannot be applied (a pattern that is none).
    static std::optional<WindowMatcher> Make(WindowCriteria criteria, std::string& reason);

    // Every criterion holds; the window's class and process are asked only when needed.
    bool Matches(WindowSystem& windows, const ListedWindow& window) const;

  private:
    explicit WindowMatcher(WindowCriteria criteria) : criteria_(std::move(criteria)) {}
    bool TitleHolds(std::string_view windowTitle) const;

    WindowCriteria criteria_;
    std::optional<TitlePattern> pattern_;
    std::u32string wanted_;  // the title's characters, for a prefix or a part
};

// The listed windows that match, in the list's order; never one of the program's own.
std::vector<ListedWindow> FindWindows(WindowSystem& windows, const WindowMatcher& matcher);
// The first of them that bears a title, or 0 (then the window system is told that nothing was
// found). An untitled window, which a class or a process alone may match (many programs keep
// hidden ones), would end a wait at once as if it had closed.
WindowHandle FindWindow(WindowSystem& windows, const WindowMatcher& matcher);

// A window as --list and --print show it, ending with a line feed. Tsv: id in hex, process id or
// "-", class, title, separated by tabs, as valid UTF-8 without control characters. Json: one
// object with "id" (in hex, as text), "pid" (a number or null), "class", "title" and, where the
// platform has several window systems, "window_system"; every title survives but for bytes that
// are not UTF-8.
std::string WindowLine(WindowSystem& windows, const ListedWindow& window,
                       OutputFormat format = OutputFormat::Tsv);

namespace zusatz {
// The top-level window that bears Title, or 0: the first listed, never one of the program's
// own.
WindowHandle FindWindowByTitle(WindowSystem& windows, const std::string& Title);
}  // namespace zusatz

}  // namespace dunmoral
