#include "x11/x11_window_system.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "x11/x11_batch.h"
#include "x11/x11_error_trap.h"
#include "x11/x11_kept_list.h"
#include "x11/x11_property.h"
#include "x11/x11_reader.h"

namespace dunmoral::linux_platform {

std::unique_ptr<X11WindowSystem> X11WindowSystem::Open(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    SetLookupDisplay(display);
    InstallX11ErrorHandlers();
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(name, display));
}

X11WindowSystem::X11WindowSystem(const char* name, _XDisplay* display)
    : name_(name),
      display_(display),
      connection_(XGetXCBConnection(display)),
      reader_(std::make_unique<X11Reader>(display, connection_)),
      kept_(std::make_unique<KeptWindowList>(
          *reader_,
          [this](const std::vector<xcb_window_t>& windows) { return SelectFor(windows); })) {}

X11WindowSystem::~X11WindowSystem() {
    if (LookupDisplay() == display_) SetLookupDisplay(nullptr);
    XCloseDisplay(display_);
}

std::vector<ListedWindow> X11WindowSystem::TopLevelWindows() {
    if (watchingNewWindows_) {
        KeptListVersion();
        return kept_->Windows();
    }
    return Titled(reader_->Clients().clients);
}

std::vector<ListedWindow> X11WindowSystem::TopLevelWindowsWhere(const WindowFilter& keep) {
    if (watchingNewWindows_) return WindowSystem::TopLevelWindowsWhere(keep);
    const std::vector<xcb_window_t> clients = reader_->Clients().clients;
    const std::vector<bool> keeps = keep(std::vector<WindowHandle>(clients.begin(), clients.end()));
    std::vector<xcb_window_t> kept;
    for (std::size_t i = 0; i < clients.size() && i < keeps.size(); ++i)
        if (keeps[i]) kept.push_back(clients[i]);
    return Titled(kept);
}

std::vector<FoundWindow> X11WindowSystem::TopLevelWindowsWithFacts(unsigned wanted) {
    if (watchingNewWindows_) return WindowSystem::TopLevelWindowsWithFacts(wanted);
    const std::vector<xcb_window_t> clients = reader_->Clients().clients;
    auto [titles, facts] = reader_->TitlesAndFacts(clients, wanted);
    std::vector<FoundWindow> windows;
    windows.reserve(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i)
        if (titles[i] && facts[i])
            windows.push_back({{static_cast<WindowHandle>(clients[i]), std::move(*titles[i])},
                               std::move(*facts[i])});
    return windows;
}

// A window without a title is listed untitled; one that vanished since the list was read is
// left out.
std::vector<ListedWindow> X11WindowSystem::Titled(const std::vector<xcb_window_t>& clients) {
    auto titles = reader_->Titles(clients);
    std::vector<ListedWindow> windows;
    windows.reserve(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i)
        if (titles[i])
            windows.push_back({static_cast<WindowHandle>(clients[i]), std::move(*titles[i])});
    return windows;
}

std::optional<std::uint64_t> X11WindowSystem::KeptListVersion() {
    if (!watchingNewWindows_) return std::nullopt;
    const std::uint64_t version = kept_->Update();
    FollowManagerCheck();
    return version;
}

std::string X11WindowSystem::WindowTitle(WindowHandle window) {
    if (window == NoWindow) return {};
    return reader_->Titles({window})[0].value_or(std::string());
}

std::vector<std::string> X11WindowSystem::WindowTitles(const std::vector<WindowHandle>& windows) {
    auto read = reader_->Titles(std::vector<xcb_window_t>(windows.begin(), windows.end()));
    std::vector<std::string> titles;
    titles.reserve(read.size());
    for (auto& title : read) titles.push_back(title ? std::move(*title) : std::string());
    return titles;
}

// While the list is kept, so are the facts of its clients (their changes are selected with
// their titles'): each is read once, all of them together.
std::vector<WindowFacts> X11WindowSystem::ReadFacts(const std::vector<WindowHandle>& windows,
                                                    unsigned wanted) {
    std::vector<WindowFacts> facts(windows.size());
    std::vector<xcb_window_t> unread;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowFacts* kept = watchingNewWindows_ ? kept_->Facts(windows[i]) : nullptr;
        if (kept) {
            facts[i] = *kept;
        } else {
            unread.push_back(windows[i]);
            at.push_back(i);
        }
    }
    const unsigned asked = watchingNewWindows_ ? FactClasses | FactProcess | FactOwn : wanted;
    const auto read = reader_->Facts(unread, asked);
    for (std::size_t k = 0; k < unread.size(); ++k) {
        if (!read[k]) continue;  // gone: no class, no process, and nothing of ours
        facts[at[k]] = *read[k];
        if (watchingNewWindows_) kept_->KeepFacts(unread[k], *read[k]);
    }
    return facts;
}

bool X11WindowSystem::IsOwnWindow(WindowHandle window) {
    return ReadFacts({window}, FactOwn)[0].own;
}

std::optional<std::uint32_t> X11WindowSystem::WindowProcess(WindowHandle window) {
    return ReadFacts({window}, FactProcess)[0].process;
}

std::vector<std::string> X11WindowSystem::WindowClasses(WindowHandle window) {
    return ReadFacts({window}, FactClasses)[0].classes;
}

}  // namespace dunmoral::linux_platform
