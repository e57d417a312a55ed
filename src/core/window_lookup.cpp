#include "window_lookup.h"

#include <algorithm>
#include <variant>

#include "json_text.h"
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
    // UpperCase gives one code point for one, so this works in place and the text keeps its
    // length.
    if (!caseSensitive)
        std::transform(characters.begin(), characters.end(), characters.begin(), UpperCase);
    return characters;
}

bool SameText(std::string_view a, std::string_view b, bool caseSensitive) {
    return caseSensitive ? a == b : SameTextIgnoringCase(a, b);
}

// The handles of listed (or found) windows, in their order, for a batch read of them.
template <typename Window>
std::vector<WindowHandle> HandlesOf(const std::vector<Window>& windows) {
    std::vector<WindowHandle> handles;
    handles.reserve(windows.size());
    for (const Window& window : windows) handles.push_back(window.handle);
    return handles;
}

// Whether the text's characters begin with `wanted` (Characters of a text), read one at a time:
// among thousands of titles, most differ within a few characters.
bool BeginsWith(std::string_view text, const std::u32string& wanted, bool caseSensitive) {
    std::size_t pos = 0;
    for (const char32_t want : wanted) {
        if (pos == text.size()) return false;
        const char32_t code = NextCharacter(text, pos);
        if ((caseSensitive ? code : UpperCase(code)) != want) return false;
    }
    return true;
}

// A field of a window's line: valid UTF-8, a tab or a line break would break the line, so every
// control character becomes U+FFFD too.
std::string LineField(std::string_view text) {
    std::string field = ValidUtf8(text);
    std::string clean;
    for (std::size_t at = 0; at < field.size();) {
        const std::size_t start = at;
        const char32_t code = NextCharacter(field, at);
        // Code points are tested, not bytes: a byte from 0x80 to 0x9F also occurs inside longer
        // characters, such as 0x82 in U+20AC, and must stay there.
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
    // An empty title sets no condition, so nothing is compiled for it even in Regex mode, and
    // TitleHolds accepts every window title.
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
        // c refers to the matcher's own criteria, so the title read here is already cut. Left at
        // 300 characters, it could not be found in window titles cut to 255.
        matcher.wanted_ = Characters(c.title, c.caseSensitive);
    }
    return matcher;
}

// The window's title as the title buffer holds it; so is the title given, but for a pattern.
bool WindowMatcher::TitleHolds(std::string_view windowTitle) const {
    const WindowCriteria& c = criteria_;
    if (c.title.empty()) return true;
    const std::string_view title = FirstCharacters(windowTitle, MaxTitleLength);
    if (pattern_) return pattern_->Search(title);
    if (c.mode == MatchMode::Exact) return SameText(c.title, title, c.caseSensitive);
    if (c.mode == MatchMode::Prefix) return BeginsWith(title, wanted_, c.caseSensitive);
    return Characters(title, c.caseSensitive).find(wanted_) != std::u32string::npos;
}

bool WindowMatcher::FactsHold(const WindowFacts& facts, unsigned fact) const {
    const WindowCriteria& c = criteria_;
    if (fact & FactOwn && facts.own) return false;
    if (fact & FactProcess && c.processId && facts.process != c.processId) return false;
    if (!(fact & FactClasses) || !c.className) return true;
    return std::any_of(facts.classes.begin(), facts.classes.end(), [&](const std::string& name) {
        return SameTextIgnoringCase(name, *c.className);
    });
}

unsigned WindowMatcher::CriteriaFacts() const {
    return (criteria_.processId ? FactProcess : 0u) | (criteria_.className ? FactClasses : 0u);
}

// One batch of the facts in `wanted`, of the windows that every earlier test has left.
void WindowMatcher::Narrow(WindowSystem& windows, std::vector<FoundWindow>& found,
                           unsigned wanted) const {
    if (found.empty()) return;
    std::vector<WindowFacts> facts = windows.ReadFacts(HandlesOf(found), wanted);
    for (std::size_t i = 0; i < found.size() && i < facts.size(); ++i)
        found[i].facts = std::move(facts[i]);
    std::erase_if(found, [&](const FoundWindow& w) { return !FactsHold(w.facts, wanted); });
}

// The process first: it mostly leaves few windows, and its answer is the shorter.
void WindowMatcher::NarrowByCriteria(WindowSystem& windows, std::vector<FoundWindow>& found) const {
    const unsigned criteria = CriteriaFacts();
    if (criteria & FactProcess) Narrow(windows, found, FactProcess);
    if (criteria & FactClasses) Narrow(windows, found, FactClasses);
}

std::vector<FoundWindow> WindowMatcher::Select(WindowSystem& windows,
                                               std::vector<ListedWindow> listed,
                                               unsigned extraFacts) const {
    std::vector<FoundWindow> found;
    for (ListedWindow& window : listed)
        if (TitleHolds(window.title)) found.push_back({std::move(window), {}});
    NarrowByCriteria(windows, found);
    // The facts read last are the ones the windows found keep: all of them again.
    Narrow(windows, found, FactOwn | CriteriaFacts() | extraFacts);
    return found;
}

std::vector<FoundWindow> WindowMatcher::SelectListed(WindowSystem& windows,
                                                     unsigned extraFacts) const {
    if (criteria_.title.empty() && CriteriaFacts() == 0) {
        // Every window holds: its facts come with the list.
        std::vector<FoundWindow> found = windows.TopLevelWindowsWithFacts(FactOwn | extraFacts);
        std::erase_if(found, [&](const FoundWindow& w) { return !FactsHold(w.facts, FactOwn); });
        return found;
    }
    if (!criteria_.title.empty()) return Select(windows, windows.TopLevelWindows(), extraFacts);
    const auto keep = [&](const std::vector<WindowHandle>& handles) {
        std::vector<FoundWindow> kept;
        kept.reserve(handles.size());
        for (const WindowHandle handle : handles) kept.push_back({{handle, {}}, {}});
        NarrowByCriteria(windows, kept);
        // `kept` is in the order of `handles`.
        std::vector<bool> keeps(handles.size(), false);
        for (std::size_t i = 0, k = 0; i < handles.size() && k < kept.size(); ++i) {
            if (handles[i] != kept[k].handle) continue;
            keeps[i] = true;
            ++k;
        }
        return keeps;
    };
    std::vector<FoundWindow> found;
    for (ListedWindow& window : windows.TopLevelWindowsWhere(keep))
        found.push_back({std::move(window), {}});
    Narrow(windows, found, FactOwn | CriteriaFacts() | extraFacts);
    return found;
}

std::vector<WindowFacts> WindowSystem::ReadFacts(const std::vector<WindowHandle>& windows,
                                                 unsigned wanted) {
    std::vector<WindowFacts> facts(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (wanted & FactClasses) facts[i].classes = WindowClasses(windows[i]);
        if (wanted & FactProcess) facts[i].process = WindowProcess(windows[i]);
        if (wanted & FactOwn) facts[i].own = IsOwnWindow(windows[i]);
    }
    return facts;
}

std::vector<ListedWindow> WindowSystem::TopLevelWindowsWhere(const WindowFilter& keep) {
    std::vector<ListedWindow> listed = TopLevelWindows();
    const std::vector<bool> keeps = keep(HandlesOf(listed));
    std::vector<ListedWindow> kept;
    for (std::size_t i = 0; i < listed.size() && i < keeps.size(); ++i)
        if (keeps[i]) kept.push_back(std::move(listed[i]));
    return kept;
}

std::vector<FoundWindow> WindowSystem::TopLevelWindowsWithFacts(unsigned wanted) {
    std::vector<ListedWindow> listed = TopLevelWindows();
    std::vector<WindowFacts> facts = ReadFacts(HandlesOf(listed), wanted);
    std::vector<FoundWindow> found;
    found.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size() && i < facts.size(); ++i)
        found.push_back({std::move(listed[i]), std::move(facts[i])});
    return found;
}

std::vector<std::string> WindowSystem::WindowTitles(const std::vector<WindowHandle>& windows) {
    std::vector<std::string> titles;
    for (const WindowHandle window : windows) titles.push_back(WindowTitle(window));
    return titles;
}

namespace {

// A kept list's titles may be a moment old: those of the windows found are read anew, and a
// window whose title no longer holds (or that has gone) is found no more.
void ReadTitlesAnew(WindowSystem& windows, const WindowMatcher& matcher,
                    std::vector<FoundWindow>& found) {
    if (found.empty()) return;
    std::vector<std::string> titles = windows.WindowTitles(HandlesOf(found));
    for (std::size_t i = 0; i < found.size() && i < titles.size(); ++i)
        found[i].title = std::move(titles[i]);
    std::erase_if(found, [&](const FoundWindow& w) { return !matcher.TitleHolds(w.title); });
}

}  // namespace

std::vector<FoundWindow> FindWindows(WindowSystem& windows, const WindowMatcher& matcher,
                                     unsigned extraFacts) {
    const bool kept = windows.KeptListVersion().has_value();
    std::vector<FoundWindow> found = matcher.SelectListed(windows, extraFacts);
    if (kept) ReadTitlesAnew(windows, matcher, found);
    return found;
}

WindowHandle FirstTitled(WindowSystem& windows, const std::vector<FoundWindow>& found) {
    for (const FoundWindow& window : found)
        if (!window.title.empty()) return window.handle;
    windows.NothingFound();
    return NoWindow;
}

WindowHandle FindWindow(WindowSystem& windows, const WindowMatcher& matcher) {
    return FirstTitled(windows, FindWindows(windows, matcher));
}

std::vector<FoundWindow> RepeatedLookup::Find(WindowSystem& windows, const WindowMatcher& matcher,
                                              const std::string& key, unsigned extraFacts) {
    Answer& answer = answers_[key + '\0' + std::to_string(extraFacts)];
    const std::optional<std::uint64_t> version = windows.KeptListVersion();
    if (!version || answer.version != version) {
        answer.found = matcher.SelectListed(windows, extraFacts);
        answer.version = version;
    }
    if (!version) return answer.found;
    // Without the titles, which are read anew.
    std::vector<FoundWindow> found;
    found.reserve(answer.found.size());
    for (const FoundWindow& window : answer.found)
        found.push_back({{window.handle, {}}, window.facts});
    ReadTitlesAnew(windows, matcher, found);
    return found;
}

std::string WindowLine(WindowSystem& windows, const ListedWindow& window, OutputFormat format) {
    FoundWindow found{window, {}};
    found.facts.process = windows.WindowProcess(window.handle);
    found.facts.classes = windows.WindowClasses(window.handle);
    return WindowLine(found, format, windows.Name());
}

std::string WindowLine(const FoundWindow& window, OutputFormat format,
                       const std::string& windowSystem) {
    const std::string id = HexId(window.handle);
    const std::optional<std::uint32_t>& process = window.facts.process;
    const std::vector<std::string>& classes = window.facts.classes;
    // X11 gives two names (instance and class): the class, the more general, is shown.
    const std::string className = classes.empty() ? "" : classes.back();
    const std::string title = CutTitle(window.title);
    if (format == OutputFormat::Json) {
        std::string object =
            "{\"id\":\"" + id + "\",\"pid\":" + (process ? std::to_string(*process) : "null") +
            ",\"class\":" + JsonString(className) + ",\"title\":" + JsonString(title);
        if (!windowSystem.empty()) object += ",\"window_system\":" + JsonString(windowSystem);
        return object + "}\n";
    }
    return id + "\t" + (process ? std::to_string(*process) : "-") + "\t" + LineField(className) +
           "\t" + LineField(title) + "\n";
}

WindowHandle zusatz::FindWindowByTitle(WindowSystem& windows, const std::string& Title) {
    std::string unused;
    WindowCriteria criteria;
    criteria.title = Title;
    // Make returns null only for a pattern that does not compile, so the dereference relies on the
    // default match mode not being Regex.
    return FindWindow(windows, *WindowMatcher::Make(std::move(criteria), unused));
}

}  // namespace dunmoral
