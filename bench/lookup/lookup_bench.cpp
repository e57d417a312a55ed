// The cost of one window lookup among many windows, for each way of finding a window: through
// the X11 service (the windows of dunmoral_many_windows on the display), or over the same
// windows held in memory (the core's own share). The query matches the last window listed, the
// worst case. Prints, for each case, the window-system calls of one lookup and then the time
// of every lookup in microseconds, the cases interleaved:
//   calls CASE LISTS CLASS_READS PROCESS_READS OWN_CHECKS
//   samples CASE T1 T2 ...
// On X11 it also times the floors: the titles of the listed windows read in one pipelined batch,
// and the titles, classes and processes that a list prints, read so too.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench_windows.h"
#include "in_memory_windows.h"
#include "pipelined_titles.h"
#include "window_lookup.h"
#include "x11/x11_window_system.h"

namespace {

using namespace dunmoral;
using namespace dunmoral::bench;

constexpr int WarmUpLookups = 3;
constexpr int ListDeadlineMilliseconds = 30000;

enum class Work {
    List,   // the window system's list alone
    Find,   // the first window that matches, as a wait looks it up
    Lines,  // every window that matches and its line, as --list prints them
};

struct LookupCase {
    const char* name;
    Work work;
    WindowCriteria criteria;
};

WindowCriteria Titled(std::string title, MatchMode mode) {
    WindowCriteria criteria;
    criteria.title = std::move(title);
    criteria.mode = mode;
    return criteria;
}

std::vector<LookupCase> Cases(std::uint32_t targetProcess) {
    WindowCriteria byClass, byProcess;
    byClass.className = TargetClass;
    byProcess.processId = targetProcess;
    return {
        {"list", Work::List, {}},
        {"exact", Work::Find, Titled(TargetTitle, MatchMode::Exact)},
        {"prefix", Work::Find, Titled("notes.txt", MatchMode::Prefix)},
        {"substring", Work::Find, Titled("notes.txt", MatchMode::Substring)},
        {"regex", Work::Find, Titled(R"(notes\.txt - .*pad$)", MatchMode::Regex)},
        {"class", Work::Find, byClass},
        {"pid", Work::Find, byProcess},
        {"lines", Work::Lines, {}},
    };
}

// What a lookup must find: a lookup that finds anything else gives no figure.
struct Expected {
    WindowHandle target;
    std::size_t count;
};

// One lookup as the program makes it at every check: the criteria made ready, then applied.
bool LookUpOnce(WindowSystem& windows, const LookupCase& c, const Expected& expected) {
    std::string reason;
    const std::optional<WindowMatcher> matcher = WindowMatcher::Make(c.criteria, reason);
    if (!matcher) return false;
    switch (c.work) {
        case Work::List:
            return windows.TopLevelWindows().size() == expected.count;
        case Work::Find:
            return FindWindow(windows, *matcher) == expected.target;
        case Work::Lines: {
            std::string text;
            const std::vector<FoundWindow> found =
                FindWindows(windows, *matcher, FactClasses | FactProcess);
            for (const FoundWindow& window : found) text += WindowLine(window);
            return found.size() == expected.count && !text.empty();
        }
    }
    return false;
}

double Microseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void PrintSamples(const char* name, const std::vector<double>& samples) {
    std::printf("samples %s", name);
    for (const double sample : samples) std::printf(" %.1f", sample);
    std::printf("\n");
}

void PrintCalls(WindowSystem& windows, const LookupCase& c, const Expected& expected) {
    CountingWindows counting(windows);
    LookUpOnce(counting, c, expected);
    const CountingWindows::Counts& n = counting.Taken();
    std::printf("calls %s %zu %zu %zu %zu\n", c.name, n.lists, n.classReads, n.processReads,
                n.ownChecks);
}

// Times one lookup into `times` (a warm-up lookup is not kept); false when it found the wrong
// windows.
template <typename LookUp>
bool TimeOnce(LookUp lookUp, bool keep, std::vector<double>& times) {
    const auto start = std::chrono::steady_clock::now();
    if (!lookUp()) return false;
    if (keep) times.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    return true;
}

bool WrongWindows(const char* name) {
    std::fprintf(stderr, "lookup_bench: %s found the wrong windows\n", name);
    return false;
}

// Times `samples` lookups of every case, interleaved; false when a lookup found the wrong thing.
bool Measure(WindowSystem& windows, const Expected& expected, std::uint32_t targetProcess,
             int samples, PipelinedTitles* floor) {
    const std::vector<LookupCase> cases = Cases(targetProcess);
    for (const LookupCase& c : cases) PrintCalls(windows, c, expected);
    std::vector<std::uint32_t> handles;
    for (const ListedWindow& window : windows.TopLevelWindows()) handles.push_back(window.handle);

    std::vector<std::vector<double>> times(cases.size() + 2);
    std::vector<double>& floorTimes = times[cases.size()];
    std::vector<double>& floorLineTimes = times[cases.size() + 1];
    for (int round = -WarmUpLookups; round < samples; ++round) {
        const bool keep = round >= 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto lookUp = [&] { return LookUpOnce(windows, cases[i], expected); };
            if (!TimeOnce(lookUp, keep, times[i])) return WrongWindows(cases[i].name);
        }
        const auto readTitles = [&] { return floor->Read(handles) == expected.count; };
        if (floor && !TimeOnce(readTitles, keep, floorTimes))
            return WrongWindows("the pipelined read");
        const auto readLines = [&] { return floor->ReadLines(handles) == expected.count; };
        if (floor && !TimeOnce(readLines, keep, floorLineTimes))
            return WrongWindows("the pipelined read of the lines");
    }
    for (std::size_t i = 0; i < cases.size(); ++i) PrintSamples(cases[i].name, times[i]);
    if (floor) PrintSamples("pipelined", floorTimes);
    if (floor) PrintSamples("pipelined-lines", floorLineTimes);
    return true;
}

// Waits until the service lists every window, the target last (a window manager takes a while
// to manage 500 windows and to lower one); the target, or NoWindow at the deadline.
WindowHandle WaitForList(WindowSystem& windows, std::size_t count) {
    std::vector<ListedWindow> listed;
    for (int waited = 0; waited < ListDeadlineMilliseconds; waited += 50) {
        listed = windows.TopLevelWindows();
        if (listed.size() == count && listed.back().title == TargetTitle)
            return listed.back().handle;
        usleep(50000);
    }
    std::fprintf(stderr,
                 "lookup_bench: %zu windows listed, not %zu with the target last (\"%s\")\n",
                 listed.size(), count, listed.empty() ? "" : listed.back().title.c_str());
    return NoWindow;
}

int MeasureInMemory(int count, int samples) {
    InMemoryWindows windows(count);
    const Expected expected{windows.Target(), static_cast<std::size_t>(count)};
    return Measure(windows, expected, InMemoryWindows::TargetProcess, samples, nullptr) ? 0 : 1;
}

int MeasureOnX11(int count, int samples) {
    auto windows = linux_platform::X11WindowSystem::Open("x11");
    auto floor = PipelinedTitles::Open();
    if (!windows || !floor) {
        std::fprintf(stderr, "lookup_bench: cannot open the X display\n");
        return 1;
    }
    const Expected expected{WaitForList(*windows, static_cast<std::size_t>(count)),
                            static_cast<std::size_t>(count)};
    const std::optional<std::uint32_t> process = windows->WindowProcess(expected.target);
    if (expected.target == NoWindow || !process) return 1;
    return Measure(*windows, expected, *process, samples, floor.get()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 500, samples = 100;
    const char* where = argc > 1 ? argv[1] : "";
    for (int i = 2; i < argc; i += 2) {
        const bool valued = i + 1 < argc;
        if (valued && std::strcmp(argv[i], "--windows") == 0) {
            count = std::atoi(argv[i + 1]);
        } else if (valued && std::strcmp(argv[i], "--samples") == 0) {
            samples = std::atoi(argv[i + 1]);
        } else {
            where = "";
        }
    }
    if (count < 1 || samples < 1) where = "";
    if (std::strcmp(where, "memory") == 0) return MeasureInMemory(count, samples);
    if (std::strcmp(where, "x11") == 0) return MeasureOnX11(count, samples);
    std::fprintf(stderr, "usage: %s memory|x11 [--windows N] [--samples N]\n", argv[0]);
    return 2;
}
