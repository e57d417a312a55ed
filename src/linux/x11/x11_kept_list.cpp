#include "x11/x11_kept_list.h"

#include <algorithm>

namespace dunmoral::linux_platform {

bool KeptWindowList::TitleChanged(xcb_window_t window) {
    if (!Lists(window)) return false;
    staleTitles_.insert(window);
    return true;
}

std::uint64_t KeptWindowList::Update() {
    if (readAll_) {
        readAll_ = false;
        listStale_ = true;
        clients_.clear();
        titles_.clear();
        facts_.clear();
        staleTitles_.clear();
    }
    bool changed = false;
    if (listStale_) {
        listStale_ = false;
        changed = ReadList();
    }
    changed = ReadStaleTitles() || changed;
    if (changed) ++version_;
    return version_;
}

// The list anew; only the clients not listed before are selected and have their titles read.
bool KeptWindowList::ReadList() {
    ClientList list = reader_.Clients();
    managerCheck_ = list.managerCheck;
    std::vector<xcb_window_t> fresh;
    for (const xcb_window_t client : list.clients)
        if (!Lists(client)) fresh.push_back(client);
    std::set<xcb_window_t> gone;
    const std::set<xcb_window_t> listed(list.clients.begin(), list.clients.end());
    for (const auto& [window, title] : titles_)
        if (!listed.contains(window)) gone.insert(window);
    const std::vector<bool> selected = select_(fresh);
    std::vector<xcb_window_t> alive;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (selected[i]) {
            alive.push_back(fresh[i]);
        } else {
            gone.insert(fresh[i]);
        }
    }
    const auto titles = reader_.Titles(alive);
    for (std::size_t i = 0; i < alive.size(); ++i) {
        if (titles[i]) {
            titles_[alive[i]] = *titles[i];
        } else {
            gone.insert(alive[i]);
        }
    }
    const bool changed = !gone.empty() || !alive.empty() || clients_ != list.clients;
    clients_ = std::move(list.clients);
    Forget(gone);
    return changed;
}

bool KeptWindowList::ReadStaleTitles() {
    if (staleTitles_.empty()) return false;
    const std::vector<xcb_window_t> stale(staleTitles_.begin(), staleTitles_.end());
    staleTitles_.clear();
    const auto titles = reader_.Titles(stale);
    std::set<xcb_window_t> gone;
    for (std::size_t i = 0; i < stale.size(); ++i) {
        if (titles[i]) {
            titles_[stale[i]] = *titles[i];
        } else {
            gone.insert(stale[i]);
        }
    }
    Forget(gone);
    return true;
}

void KeptWindowList::Forget(const std::set<xcb_window_t>& gone) {
    for (const xcb_window_t window : gone) {
        titles_.erase(window);
        facts_.erase(window);
        staleTitles_.erase(window);
    }
    std::erase_if(clients_, [&](xcb_window_t w) { return !Lists(w); });
}

std::vector<ListedWindow> KeptWindowList::Windows() const {
    std::vector<ListedWindow> windows;
    windows.reserve(clients_.size());
    for (const xcb_window_t client : clients_)
        windows.push_back({static_cast<WindowHandle>(client), titles_.at(client)});
    return windows;
}

const WindowFacts* KeptWindowList::Facts(xcb_window_t window) const {
    const auto found = facts_.find(window);
    return found == facts_.end() ? nullptr : &found->second;
}

void KeptWindowList::KeepFacts(xcb_window_t window, const WindowFacts& facts) {
    if (Lists(window)) facts_[window] = facts;
}

}  // namespace dunmoral::linux_platform
