// Fakes of the platform services: a desktop of windows a test can open, retitle and close,
// a recording opener and message box, a scripted HTTP server and a settable clock.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services.h"

namespace dunmoral::testing {

class FakeWindowSystem : public WindowSystem {
  public:
    WindowHandle Open(const std::string& title) {
        const WindowHandle handle = nextHandle_++;
        titles_[handle] = title;
        return handle;
    }
    void Retitle(WindowHandle window, const std::string& title) { titles_[window] = title; }
    void Close(WindowHandle window) { titles_.erase(window); }
    // A new window under the id of one that has closed, as window systems hand ids out again.
    void Reopen(WindowHandle window, const std::string& title) { titles_[window] = title; }
    void SetForeground(WindowHandle window) { foreground_ = window; }

    std::vector<ListedWindow> TopLevelWindows() override {
        if (closeAfterLookups == 0u) titles_.clear();
        ++lookups;
        if (onList) onList();
        std::vector<ListedWindow> listed;
        for (const auto& [handle, title] : titles_) listed.push_back({handle, title});
        if (closeAfterLookups == lookups) titles_.clear();
        return listed;
    }
    // With `titlesApart`, as X11 lists: the filter sees the handles before any title is read.
    std::vector<ListedWindow> TopLevelWindowsWhere(const WindowFilter& keep) override {
        if (!titlesApart) return WindowSystem::TopLevelWindowsWhere(keep);
        std::vector<WindowHandle> handles;
        for (const auto& [handle, title] : titles_) handles.push_back(handle);
        const std::vector<bool> keeps = keep(handles);
        std::vector<ListedWindow> listed;
        for (std::size_t i = 0; i < handles.size(); ++i) {
            if (!keeps.at(i)) continue;
            titlesRead.push_back(handles[i]);
            listed.push_back({handles[i], titles_.at(handles[i])});
        }
        return listed;
    }
    bool IsOwnWindow(WindowHandle window) override { return ownWindows.contains(window); }
    std::vector<std::string> WindowClasses(WindowHandle window) override {
        const auto found = classes.find(window);
        return found == classes.end() ? std::vector<std::string>{} : found->second;
    }
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override {
        const auto found = processes.find(window);
        if (found == processes.end()) return std::nullopt;
        return found->second;
    }
    bool KnowsProcesses() const override { return knowsProcesses; }
    void NothingFound() override { ++nothingFound; }
    bool SeesEveryWindow() const override { return seesEveryWindow; }
    std::string Name() const override { return name; }
    // Hands back the whole title: the caller must cut it to its buffer.
    std::string WindowTitle(WindowHandle window) override {
        const auto found = titles_.find(window);
        return found == titles_.end() ? std::string() : found->second;
    }
    WindowHandle ForegroundWindow() override { return foreground_; }
    void Watch(WindowHandle window) override { watches.push_back(window); }
    void WatchNewWindows(bool on) override { watchingNewWindows = on; }
    bool KnowsForeground() const override { return knowsForeground; }
    void WatchForeground(bool on) override { watchingForeground = on; }

    bool titlesApart = false;
    std::vector<WindowHandle> titlesRead;  // with titlesApart, every title that a list read
    std::size_t lookups = 0;               // the lists asked for
    std::size_t nothingFound = 0;
    std::set<WindowHandle> ownWindows;
    std::map<WindowHandle, std::vector<std::string>> classes;
    std::map<WindowHandle, std::uint32_t> processes;
    bool knowsProcesses = true;
    bool seesEveryWindow = true;
    std::string name;
    std::vector<WindowHandle> watches;  // every window watched, NoWindow for an ended watch
    bool watchingNewWindows = false;
    bool knowsForeground = true;
    bool watchingForeground = false;
    // When set, every window closes as this many lookups have been answered (0: before any).
    std::optional<std::size_t> closeAfterLookups;
    // Runs as each list is read (a slow window system lets the clock go on meanwhile).
    std::function<void()> onList;

  private:
    std::map<WindowHandle, std::string> titles_;
    WindowHandle nextHandle_ = 0x100;
    WindowHandle foreground_ = NoWindow;
};

class FakeCommandLine : public CommandLineSource {
  public:
    std::optional<std::vector<std::string>> shellArguments;
    std::string savedCommandLine;
    std::string modulePath = "/usr/local/bin/dunmoral";

    std::optional<std::vector<std::string>> ShellArguments() override { return shellArguments; }
    std::string SavedCommandLine() override { return savedCommandLine; }
    std::string ModulePath() override { return modulePath; }
};

// A response that hands out scripted reads in order, each cut to the size asked for; nullopt
// is a failing read. It fills the whole requested size first, so a buffer smaller than the
// size asked for shows up under ASan.
class FakeHttpResponse : public HttpResponse {
  public:
    FakeHttpResponse(std::vector<std::optional<std::string>> reads, std::vector<int>& sizes)
        : reads_(std::move(reads)), sizes_(sizes) {}

    int Read(char* buffer, int size) override {
        sizes_.push_back(size);
        std::memset(buffer, 'X', static_cast<std::size_t>(size));
        if (next_ == reads_.size()) return 0;
        const std::optional<std::string>& read = reads_[next_];
        if (!read) {
            ++next_;
            return -1;
        }
        const std::size_t count = std::min(read->size() - at_, static_cast<std::size_t>(size));
        std::copy_n(read->data() + at_, count, buffer);
        at_ += count;
        if (at_ == read->size()) {
            ++next_;
            at_ = 0;
        }
        return static_cast<int>(count);
    }

  private:
    std::vector<std::optional<std::string>> reads_;
    std::size_t next_ = 0, at_ = 0;
    std::vector<int>& sizes_;
};

class FakeHttpClient : public HttpClient {
  public:
    std::optional<std::vector<std::optional<std::string>>> reads;  // nullopt: no response
    std::vector<std::string> requests;                             // "url agent"
    std::vector<int> readSizes;

    // A server that sends `body` whole; nullopt: no response can be had.
    void SetBody(const std::optional<std::string>& body) {
        reads.reset();
        if (body) reads = std::vector<std::optional<std::string>>{*body};
    }

    bool outOfMemory = false;  // the fetch runs out of memory

    std::unique_ptr<HttpResponse> Get(const std::string& url, const std::string& agent) override {
        requests.push_back(url + " " + agent);
        if (outOfMemory) throw std::bad_alloc();
        if (!reads) return nullptr;
        return std::make_unique<FakeHttpResponse>(*reads, readSizes);
    }
};

// A desktop whose background work and boxes wait for the test: it finishes the work and
// answers the boxes when it chooses, as the loop and the user would, and can tick meanwhile.
class FakeDesktop : public Desktop {
  public:
    struct Box {
        std::string message, caption;
        MessageButtons buttons;
        bool busyWhileShown;
        MessageAnswered answered;
        bool open;
    };
    struct Job {
        std::function<void()> work, done;
    };
    std::vector<std::string> opened;  // addresses handed to the browser or mail program
    std::vector<Box> boxes;           // every box shown, open or closed
    std::deque<Job> jobs;             // background work not yet finished
    bool threadsLeft = true;          // false: no thread can be had for background work
    bool busy = false;
    int quitPosts = 0;
    std::optional<int> quitCode;  // the exit code of the last quit posted

    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return false;  // the opener fails: nothing may depend on it
    }
    void ShowMessageBox(const std::string& message, const std::string& caption,
                        MessageButtons buttons, MessageAnswered answered) override {
        boxes.push_back({message, caption, buttons, busy, std::move(answered), true});
    }
    bool RunInBackground(std::function<void()> work, std::function<void()> done) override {
        if (!threadsLeft) return false;
        jobs.push_back({std::move(work), std::move(done)});
        return true;
    }
    void SetBusyCursor(bool isBusy) override { busy = isBusy; }
    void PostQuitMessage(int exitCode) override {
        ++quitPosts;
        quitCode = exitCode;
    }

    // The oldest background work ends, and the loop hands its end on.
    void FinishJob() {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        job.work();
        job.done();
    }
    bool BoxOpen() const { return !boxes.empty() && boxes.back().open; }
    // The user closes the last box shown; a box without Yes and No answers Ok.
    void Answer(MessageAnswer answer) {
        Box& box = boxes.back();
        box.open = false;
        if (box.answered)
            box.answered(box.buttons == MessageButtons::YesNo ? answer : MessageAnswer::Ok);
    }
};

class FakeClock : public Clock {
  public:
    TimeOfDay now{14, 5, 9};
    std::int64_t milliseconds = 1000000;
    TimeOfDay LocalTimeOfDay() override { return now; }
    std::int64_t MonotonicMilliseconds() override { return milliseconds; }
};

class FakeConsole : public Console {
  public:
    std::string out, error;
    std::size_t outWrites = 0;  // on Windows each may be a message box of its own
    bool outFails = false;      // standard output goes to a reader that has gone
    bool WriteOut(const std::string& text) override {
        ++outWrites;
        if (outFails) return false;
        out += text;
        return true;
    }
    bool WriteError(const std::string& text) override {
        error += text;
        return true;
    }
};

// All fakes together, handed to the code under test as its Services.
struct FakeServices {
    FakeWindowSystem windows;
    FakeCommandLine commandLine;
    FakeHttpClient http;
    FakeDesktop desktop;
    FakeClock clock;
    FakeConsole console;
    Services services{windows, commandLine, http, desktop, clock, console};
};

}  // namespace dunmoral::testing
