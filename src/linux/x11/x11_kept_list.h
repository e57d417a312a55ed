// The window list of a wait that looks for a window or follows every match, kept up to date
// from the session's events rather than read anew at every check: a change re-reads only what
// changed (the client list, a new client's title and facts, a retitled client's title).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "services.h"
#include "x11/x11_reader.h"

namespace dunmoral::linux_platform {

class KeptWindowList {
  public:
    // Selects on the clients listed anew the events that tell their changes, before their
    // titles are read (a change in between is then not lost); false for one that has gone.
    using Selector = std::function<std::vector<bool>(const std::vector<xcb_window_t>&)>;
    KeptWindowList(X11Reader& reader, Selector select)
        : reader_(reader), select_(std::move(select)) {}

    // The next Update reads everything: when the watch starts, and when the events can no
    // longer be trusted to tell every change (a window manager came or went, and with it the
    // list's source and the frames around the clients).
    void ReadAllAnew() { readAll_ = true; }
    // The events' word: the client list, or a listed client's title or facts, has changed.
    void ListChanged() { listStale_ = true; }
    bool TitleChanged(xcb_window_t window);  // true when the window is listed
    void FactsChanged(xcb_window_t window) { facts_.erase(window); }

    // Reads what has changed since the last call; the list's version, which changes with it.
    std::uint64_t Update();
    std::vector<ListedWindow> Windows() const;
    bool Lists(xcb_window_t window) const { return titles_.contains(window); }
    // The facts kept of a listed window, or null; KeepFacts keeps those read of one.
    const WindowFacts* Facts(xcb_window_t window) const;
    void KeepFacts(xcb_window_t window, const WindowFacts& facts);
    const std::vector<xcb_window_t>& Clients() const { return clients_; }
    // The live window manager's check window when it lists the clients (its end ends it).
    xcb_window_t ManagerCheck() const { return managerCheck_; }

  private:
    bool ReadList();
    bool ReadStaleTitles();
    void Forget(const std::set<xcb_window_t>& gone);

    X11Reader& reader_;
    Selector select_;
    bool readAll_ = true, listStale_ = true;
    std::vector<xcb_window_t> clients_;  // topmost first
    std::unordered_map<xcb_window_t, std::string> titles_;
    std::unordered_map<xcb_window_t, WindowFacts> facts_;
    std::set<xcb_window_t> staleTitles_;
    xcb_window_t managerCheck_ = XCB_WINDOW_NONE;
    std::uint64_t version_ = 0;
};

}  // namespace dunmoral::linux_platform
