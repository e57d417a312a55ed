#include "window_lookup.h"

#include <algorithm>
#include <variant>

#include "unicode_case.h"
#include "utf8_text.h"

namespace dunmoral {

namespace {

// "0x" and eight lower-case hex digits; by hand, as printf's formatter is most of a small
// Windows program's runtime.
std::string HexId(WindowHandle handle) {
    std::string id = "0x00000000";
    for (std::size_t at = id.size(); handle != 0; handle >>= 4)
        id[--at] = "0123456789abcdef"[handle & 0xF];
    return id;
}

// The characters of a text for a comparison, upper case unless letter case counts.
std::u32string Characters(std::string_view text, bool caseSensitive) {
    std::u32string characters = DecodeUtf8(text);
    if (!caseSensitive)
        std::transform(characters.begin(), characters.end(), characters.begin(), UpperCase);
    return characters;
}

bool SameText(std::string_view a, std::string_view b, bool caseSensitive) {
    return caseSensitive ? a == b : SameTextIgnoringCase(a, b);
}

// A field of a window's line: valid UTF-8, a tab or a line break would break the line, so every
// control character becomes U+FFFD too.
std::string LineField(std::string_view text) {
    std::string field = ValidUtf8(text);
    std::string clean;
    for (std::size_t at = 0; at < field.size();) {
        const std::size_t start = at;
        const char32_t code = NextCharacter(field, at);
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
            clean += "\xEF\xBF\xBD";
        } else {
            clean.append(field, start, at - start);
        }
    }
    return clean;
}

}  // namespace

std::string CutTitle(std::string title) {
    return CutToCharacters(std::move(title), MaxTitleLength);
}

bool TitleMatches(std::string_view wanted, std::string_view windowTitle) {
    return SameTextIgnoringCase(CutTitle(std::string(wanted)), CutTitle(std::string(windowTitle)));
}

std::optional<WindowMatcher> WindowMatcher::Make(WindowCriteria criteria, std::string& reason) {
    WindowMatcher matcher(std::move(criteria));
    const WindowCriteria& c = matcher.criteria_;
    if (c.mode == MatchMode::Regex && !c.title.empty()) {
        auto pattern = TitlePattern::Compile(c.title, !c.caseSensitive);
        if (auto* why = std::get_if<std::string>(&pattern)) {
            reason = *why;
            return std::nullopt;
        }
        matcher.pattern_ = std::move(std::get<TitlePattern>(pattern));
    } else {
        // Cut and read once, not for every window compared.
        matcher.criteria_.title = CutTitle(std::move(matcher.criteria_.title));
        matcher.wanted_ = Characters(c.title, c.caseSensitive);
    }
    return matcher;
}

// The window's title as the title buffer holds it; so is the title given, but for a pattern.
bool WindowMatcher::TitleHolds(std::string_view windowTitle) const {
    const WindowCriteria& c = criteria_;
    if (c.title.empty()) return true;
    const std::string title = CutTitle(std::string(windowTitle));
    if (pattern_) return pattern_->Search(title);
    if (c.mode == MatchMode::Exact) return SameText(c.title, title, c.caseSensitive);
    const std::u32string characters = Characters(title, c.caseSensitive);
    if (c.mode == MatchMode::Prefix) return characters.starts_with(wanted_);
    return characters.find(wanted_) != std::u32string::npos;
}

bool WindowMatcher::Matches(WindowSystem& windows, const ListedWindow& window) const {
    const WindowCriteria& c = criteria_;
    if (!TitleHolds(window.title)) return false;
    if (c.processId && windows.WindowProcess(window.handle) != c.processId) return false;
    if (c.className) {
        const std::vector<std::string> classes = windows.WindowClasses(window.handle);
        if (std::none_of(classes.begin(), classes.end(), [&](const std::string& name) {
                return SameTextIgnoringCase(name, *c.className);
            }))
            return false;
    }
    return !windows.IsOwnWindow(window.handle);
}

std::vector<ListedWindow> FindWindows(WindowSystem& windows, const WindowMatcher& matcher) {
    std::vector<ListedWindow> found;
    for (ListedWindow& window : windows.TopLevelWindows())
        if (matcher.Matches(windows, window)) found.push_back(std::move(window));
    return found;
}

WindowHandle FindWindow(WindowSystem& windows, const WindowMatcher& matcher) {
    for (const ListedWindow& window : windows.TopLevelWindows())
        if (!window.title.empty() && matcher.Matches(windows, window)) return window.handle;
    windows.NothingFound();
    return NoWindow;
}

std::string WindowLine(WindowSystem& windows, const ListedWindow& window) {
    const std::optional<std::uint32_t> process = windows.WindowProcess(window.handle);
    const std::vector<std::string> classes = windows.WindowClasses(window.handle);
    std::string line =
        HexId(window.handle) + "\t" + (process ? std::to_string(*process) : "-") + "\t";
    // X11 gives two names (instance and class): the class, the more general, is shown.
    line += LineField(classes.empty() ? "" : classes.back()) + "\t";
    return line + LineField(CutTitle(window.title)) + "\n";
}

WindowHandle zusatz::FindWindowByTitle(WindowSystem& windows, const std::string& Title) {
    std::string unused;
    WindowCriteria criteria;
    criteria.title = Title;
    return FindWindow(windows, *WindowMatcher::Make(std::move(criteria), unused));
}

}  // namespace dunmoral
