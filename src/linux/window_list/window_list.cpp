#include "window_list/window_list.h"

#include <algorithm>
#include <utility>

#include "utf8_text.h"

namespace dunmoral::linux_platform {

ReportedWindow* WindowList::FindKey(const std::string& key) {
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&key](const ReportedWindow& w) { return w.key == key; });
    return found == windows_.end() ? nullptr : &*found;
}

const ReportedWindow* WindowList::Find(WindowHandle window) const {
    const auto found =
        std::find_if(windows_.begin(), windows_.end(),
                     [window](const ReportedWindow& w) { return w.handle == window; });
    return found == windows_.end() ? nullptr : &*found;
}

void WindowList::NoteChange(WindowHandle window) {
    if (window == watched_ || watchingNewWindows_) changed_ = true;
}

void WindowList::Report(const std::string& key, const std::string& title,
                        const std::string& appClass, std::optional<std::uint32_t> process) {
    ReportedWindow* window = FindKey(key);
    if (!window) {
        // Never 0, which means no window, and never given twice in one run.
        windows_.push_back({key, nextHandle_++, {}, {}, {}});
        if (nextHandle_ == NoWindow) nextHandle_ = 1;
        window = &windows_.back();
        NoteChange(window->handle);
    }
    window->appClass = ValidUtf8(appClass);
    window->process = process;
    ReportTitle(key, title);
}

void WindowList::ReportTitle(const std::string& key, const std::string& title) {
    ReportedWindow* window = FindKey(key);
    if (!window) return;
    std::string valid = ValidUtf8(title);
    if (valid == window->title) return;
    window->title = std::move(valid);
    NoteChange(window->handle);
}

void WindowList::ReportActive(const std::string& key) {
    const ReportedWindow* window = key.empty() ? nullptr : FindKey(key);
    const WindowHandle active = window ? window->handle : NoWindow;
    if (active == active_) return;
    active_ = active;
    changed_ = changed_ || watchingForeground_;
}

void WindowList::ReportClosed(const std::string& key) {
    const ReportedWindow* window = FindKey(key);
    if (!window) return;
    NoteChange(window->handle);
    if (window->handle == active_) {
        active_ = NoWindow;
        changed_ = changed_ || watchingForeground_;
    }
    windows_.erase(windows_.begin() + (window - windows_.data()));
}

void WindowList::Watch(WindowHandle window) {
    watched_ = window;
    // Its end has already been reported: nothing more will say so.
    changed_ = window != NoWindow && !Find(window);
}

bool WindowList::TakeChange() {
    return std::exchange(changed_, false) &&
           (watched_ != NoWindow || watchingNewWindows_ || watchingForeground_);
}

}  // namespace dunmoral::linux_platform
