#include "window_list/listed_window_system.h"

#include <unistd.h>

#include <utility>

namespace dunmoral::linux_platform {

namespace {
// The toolkit gives our windows the program's name as app id.
constexpr char OwnAppId[] = "dunmoral";
}  // namespace

ListedWindowSystem::ListedWindowSystem(std::string name, std::unique_ptr<WindowList> list,
                                       std::unique_ptr<WindowListProtocol> protocol)
    : name_(std::move(name)), list_(std::move(list)), protocol_(std::move(protocol)) {}

// The protocol goes first: it may still report into the list while it ends.
ListedWindowSystem::~ListedWindowSystem() {
    protocol_.reset();
}

std::vector<ListedWindow> ListedWindowSystem::TopLevelWindows() {
    protocol_->Synchronise();
    std::vector<ListedWindow> windows;
    for (const ReportedWindow& window : list_->Windows())
        windows.push_back({window.handle, window.title});
    return windows;
}

std::string ListedWindowSystem::WindowTitle(WindowHandle window) {
    if (window == NoWindow) return {};
    protocol_->Synchronise();
    const ReportedWindow* reported = list_->Find(window);
    return reported ? reported->title : std::string();
}

bool ListedWindowSystem::IsOwnWindow(WindowHandle window) {
    const ReportedWindow* reported = list_->Find(window);
    if (!reported) return false;
    return reported->appClass == OwnAppId ||
           reported->process == static_cast<std::uint32_t>(getpid());
}

std::vector<std::string> ListedWindowSystem::WindowClasses(WindowHandle window) {
    const ReportedWindow* reported = list_->Find(window);
    if (!reported || reported->appClass.empty()) return {};
    return {reported->appClass};
}

std::optional<std::uint32_t> ListedWindowSystem::WindowProcess(WindowHandle window) {
    const ReportedWindow* reported = list_->Find(window);
    return reported ? reported->process : std::nullopt;
}

WindowHandle ListedWindowSystem::ForegroundWindow() {
    // The switch that made another window active may still be on its way: wait for it.
    protocol_->Synchronise();
    return list_->Active();
}

bool ListedWindowSystem::TakeWatchEvents() {
    protocol_->DispatchArrived();
    return list_->TakeChange();
}

}  // namespace dunmoral::linux_platform
