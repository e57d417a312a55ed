// The benchmark's windows held in memory, the target listed last, and a window system that
// counts what the core asks of another: the core's own share of a lookup, and its requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services.h"

namespace dunmoral::bench {

class InMemoryWindows final : public WindowSystem {
  public:
    static constexpr std::uint32_t TargetProcess = 4242;

    explicit InMemoryWindows(int count);
    WindowHandle Target() const { return listed_.back().handle; }

    // A copy, as a window system builds its list anew for every lookup.
    std::vector<ListedWindow> TopLevelWindows() override { return listed_; }
    std::string WindowTitle(WindowHandle window) override;
    bool IsOwnWindow(WindowHandle /*window*/) override { return false; }
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override;
    WindowHandle ForegroundWindow() override { return NoWindow; }

  private:
    std::optional<std::size_t> IndexOf(WindowHandle window) const;

    std::vector<ListedWindow> listed_;
    std::vector<std::vector<std::string>> classes_;
    std::vector<std::uint32_t> processes_;
};

// Passes every call on to another window system and counts the calls that cost it a request.
class CountingWindows final : public WindowSystem {
  public:
    struct Counts {
        std::size_t lists = 0, classReads = 0, processReads = 0, ownChecks = 0;
    };

    explicit CountingWindows(WindowSystem& inner) : inner_(inner) {}
    const Counts& Taken() const { return counts_; }

    std::vector<ListedWindow> TopLevelWindows() override;
    std::string WindowTitle(WindowHandle window) override { return inner_.WindowTitle(window); }
    bool IsOwnWindow(WindowHandle window) override;
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override;
    std::vector<WindowFacts> ReadFacts(const std::vector<WindowHandle>& windows,
                                       unsigned wanted) override;
    std::vector<std::string> WindowTitles(const std::vector<WindowHandle>& windows) override {
        return inner_.WindowTitles(windows);
    }
    WindowHandle ForegroundWindow() override { return inner_.ForegroundWindow(); }

  private:
    WindowSystem& inner_;
    Counts counts_;
};

}  // namespace dunmoral::bench
