// Finding top-level windows: one title rule for every window system, and the criteria that
// scripts find windows by, applied to the windows that the platform lists.
#pragma once

#include <cstdint>
#include <map>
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

    // The windows of `listed` for which every criterion holds, in the list's order, never one
    // of the program's own. The titles are compared first; each fact is then read as one batch
    // of the windows still in question, so only the windows that a title matches cost a
    // request. `extraFacts` are read besides, of the windows found (their lines need them).
    std::vector<FoundWindow> Select(WindowSystem& windows, std::vector<ListedWindow> listed,
                                    unsigned extraFacts = 0) const;
    // The same of the window system's list. Without a title to compare, the facts that the
    // criteria name are read first, and the titles then of only the windows those leave;
    // without any criterion, every window's facts come with the list.
    std::vector<FoundWindow> SelectListed(WindowSystem& windows, unsigned extraFacts = 0) const;
    bool TitleHolds(std::string_view windowTitle) const;

  private:
    explicit WindowMatcher(WindowCriteria criteria) : criteria_(std::move(criteria)) {}
    bool FactsHold(const WindowFacts& facts, unsigned fact) const;
    unsigned CriteriaFacts() const;
    void Narrow(WindowSystem& windows, std::vector<FoundWindow>& found, unsigned wanted) const;
    void NarrowByCriteria(WindowSystem& windows, std::vector<FoundWindow>& found) const;

    WindowCriteria criteria_;
    std::optional<TitlePattern> pattern_;
    std::u32string wanted_;  // the title's characters, for a prefix or a part
};

// The listed windows that match, in the list's order; never one of the program's own. From a
// kept list (WindowSystem::KeptListVersion) the titles of the windows found are read anew, as
// every check reads the title of what it waits for.
std::vector<FoundWindow> FindWindows(WindowSystem& windows, const WindowMatcher& matcher,
                                     unsigned extraFacts = 0);
// The first of them that bears a title, or 0 (then the window system is told that nothing was
// found). An untitled window, which a class or a process alone may match (many programs keep
// hidden ones), would end a wait at once as if it had closed.
WindowHandle FindWindow(WindowSystem& windows, const WindowMatcher& matcher);
WindowHandle FirstTitled(WindowSystem& windows, const std::vector<FoundWindow>& found);

// One lookup made again at every check of a wait. While the window system keeps its list and
// the list has not changed since the last lookup, the last answer holds: only the titles of the
// windows found are read anew. Each `key` (the criteria as the caller tells them apart) keeps
// its own answer.
class RepeatedLookup {
  public:
    std::vector<FoundWindow> Find(WindowSystem& windows, const WindowMatcher& matcher,
                                  const std::string& key, unsigned extraFacts = 0);

  private:
    struct Answer {
        std::optional<std::uint64_t> version;
        std::vector<FoundWindow> found;  // as matched, before the titles were read anew
    };
    std::map<std::string, Answer> answers_;
};

// A window as --list and --print show it, ending with a line feed. Tsv: id in hex, process id or
// "-", class, title, separated by tabs, as valid UTF-8 without control characters. Json: one
// object with "id" (in hex, as text), "pid" (a number or null), "class", "title" and, where the
// platform has several window systems, "window_system"; every title survives but for bytes that
// are not UTF-8.
std::string WindowLine(WindowSystem& windows, const ListedWindow& window,
                       OutputFormat format = OutputFormat::Tsv);
// The same from the facts found with it (FactClasses and FactProcess); `windowSystem` is the
// name that JSON gives, none when empty.
std::string WindowLine(const FoundWindow& window, OutputFormat format = OutputFormat::Tsv,
                       const std::string& windowSystem = {});

namespace zusatz {
// The top-level window that bears Title, or 0: the first listed, never one of the program's
// own.
WindowHandle FindWindowByTitle(WindowSystem& windows, const std::string& Title);
}  // namespace zusatz

}  // namespace dunmoral
