/*
 * Builds a fixed window list in three parallel vectors and answers queries by turning a handle
 * back into an index. The counting wrapper adds to its tallies, then forwards each call to the
 * window system it holds by reference, which must outlive it.
 */
#include "in_memory_windows.h"

#include "bench_windows.h"

namespace dunmoral::bench {

namespace {
constexpr WindowHandle FirstHandle = 0x1000;
}

InMemoryWindows::InMemoryWindows(int count) {
    for (int i = 1; i < count; ++i) {
        // The size is read before the push, so handles run without gaps: with a count of 500, the
        // others get 0x1000 to 0x11F2 and the target 0x11F3.
        listed_.push_back({FirstHandle + static_cast<WindowHandle>(listed_.size()), OtherTitle(i)});
        classes_.push_back({OtherInstance, OtherClass});
        processes_.push_back(OtherProcess(i));
    }
    // Added last and outside the loop, so the target exists even for a count of 1.
    listed_.push_back({FirstHandle + static_cast<WindowHandle>(listed_.size()), TargetTitle});
    classes_.push_back({TargetInstance, TargetClass});
    processes_.push_back(TargetProcess);
}

std::optional<std::size_t> InMemoryWindows::IndexOf(WindowHandle window) const {
    // The lower bound is tested first, so the subtraction cannot go below zero.
    if (window < FirstHandle || window - FirstHandle >= listed_.size()) return std::nullopt;
    return window - FirstHandle;
}

std::string InMemoryWindows::WindowTitle(WindowHandle window) {
    const auto index = IndexOf(window);
    return index ? listed_[*index].title : std::string();
}

std::vector<std::string> InMemoryWindows::WindowClasses(WindowHandle window) {
    const auto index = IndexOf(window);
    return index ? classes_[*index] : std::vector<std::string>{};
}

std::optional<std::uint32_t> InMemoryWindows::WindowProcess(WindowHandle window) {
    const auto index = IndexOf(window);
    if (!index) return std::nullopt;
    return processes_[*index];
}

std::vector<ListedWindow> CountingWindows::TopLevelWindows() {
    ++counts_.lists;
    return inner_.TopLevelWindows();
}

bool CountingWindows::IsOwnWindow(WindowHandle window) {
    ++counts_.ownChecks;
    return inner_.IsOwnWindow(window);
}

std::vector<std::string> CountingWindows::WindowClasses(WindowHandle window) {
    ++counts_.classReads;
    return inner_.WindowClasses(window);
}

std::optional<std::uint32_t> CountingWindows::WindowProcess(WindowHandle window) {
    ++counts_.processReads;
    return inner_.WindowProcess(window);
}

// Each fact of each window counts as one read, as a batch asks for it (one request each).
std::vector<WindowFacts> CountingWindows::ReadFacts(const std::vector<WindowHandle>& windows,
                                                    unsigned wanted) {
    // Counted here because whatever the inner batch calls runs on the inner object and bypasses
    // these counters; 500 windows with classes and processes wanted add 500 to each tally.
    if (wanted & FactClasses) counts_.classReads += windows.size();
    if (wanted & FactProcess) counts_.processReads += windows.size();
    if (wanted & FactOwn) counts_.ownChecks += windows.size();
    return inner_.ReadFacts(windows, wanted);
}

}  // namespace dunmoral::bench
