// The X11 window system's watch: the events it selects, reads and makes sense of, and what it
// does on the Xlib connection besides the lookup (the foreground window, marks, icon names).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <utility>

#include "x11/x11_batch.h"
#include "x11/x11_error_trap.h"
#include "x11/x11_kept_list.h"
#include "x11/x11_property.h"
#include "x11/x11_reader.h"
#include "x11/x11_window_system.h"

namespace dunmoral::linux_platform {

namespace {

constexpr std::uint32_t TitleEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t WatchedEvents =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// A window manager lists its clients on the root; without one, a new window maps there.
constexpr std::uint32_t RootEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// What a change of one of the root's properties means to the kept list. One more root
// property that a wait follows is one more line here.
enum class RootChange { ClientList, WindowManager };
struct RootProperty {
    xcb_atom_t X11Atoms::*atom;
    RootChange change;
};
constexpr RootProperty RootProperties[] = {
    {&X11Atoms::netClientList, RootChange::ClientList},
    {&X11Atoms::netClientListStacking, RootChange::ClientList},
    {&X11Atoms::netSupportingWmCheck, RootChange::WindowManager},
    {&X11Atoms::netSupported, RootChange::WindowManager},
};

}  // namespace

// A window of this connection (the taskbar entry) selects its own events: a mask set here
// would replace them.
bool X11WindowSystem::OfThisConnection(unsigned long window) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

std::uint32_t X11WindowSystem::MaskFor(unsigned long window) const {
    std::uint32_t mask = window == watched_ ? WatchedEvents : 0;
    if (watchingNewWindows_ && kept_->Lists(static_cast<xcb_window_t>(window))) mask |= TitleEvents;
    return mask;
}

// The kept list's new clients: their titles' and facts' changes, the watched one's end too.
std::vector<bool> X11WindowSystem::SelectFor(const std::vector<xcb_window_t>& windows) {
    std::vector<std::pair<xcb_window_t, std::uint32_t>> masks;
    for (const xcb_window_t window : windows)
        if (!OfThisConnection(window))
            masks.emplace_back(window, TitleEvents | (window == watched_ ? WatchedEvents : 0));
    const std::vector<bool> selected = SelectEvents(connection_, masks);
    std::vector<bool> alive(windows.size(), true);
    for (std::size_t i = 0, k = 0; i < windows.size(); ++i)
        if (!OfThisConnection(windows[i])) alive[i] = selected[k++];
    return alive;
}

void X11WindowSystem::Watch(WindowHandle window) {
    std::vector<std::pair<xcb_window_t, std::uint32_t>> masks;
    const unsigned long previous = std::exchange(watched_, window);
    if (previous != 0 && previous != window && !OfThisConnection(previous))
        masks.emplace_back(previous, MaskFor(previous));
    watchedChanged_ = false;
    if (window != NoWindow) masks.emplace_back(window, MaskFor(window));
    // Checked as it is selected: a window that was gone before can send no DestroyNotify.
    const std::vector<bool> selected = SelectEvents(connection_, masks);
    watchedChanged_ = window != NoWindow && !selected.back();
}

// The root's events that the watches want: the client list and its children's comings and
// goings while looking; the active window's changes while its moments are waited for.
std::uint32_t X11WindowSystem::RootMask() const {
    return (watchingNewWindows_ ? RootEvents : 0) |
           (watchingForeground_ ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0);
}

// EWMH: a window manager announces the active window on the root (_NET_ACTIVE_WINDOW). Without
// one, the input focus moves without an event of ours: the tick sees it.
void X11WindowSystem::WatchForeground(bool on) {
    watchingForeground_ = on;
    SelectEvents(connection_, {{reader_->Root(), RootMask()}});
}

void X11WindowSystem::WatchNewWindows(bool on) {
    if (on == watchingNewWindows_) return;
    if (on) {
        SelectEvents(connection_, {{reader_->Root(), RootEvents | RootMask()}});
        watchingNewWindows_ = true;
        kept_->ReadAllAnew();
        KeptListVersion();  // every client's title changes are selected from now on
        return;
    }
    watchingNewWindows_ = false;
    std::vector<std::pair<xcb_window_t, std::uint32_t>> masks{{reader_->Root(), RootMask()}};
    for (const xcb_window_t client : kept_->Clients())
        if (!OfThisConnection(client)) masks.emplace_back(client, MaskFor(client));
    if (managerCheck_ != 0) masks.emplace_back(managerCheck_, 0);
    managerCheck_ = 0;
    SelectEvents(connection_, masks);
}

// The end of the window manager that lists the clients shows as its check window's end.
void X11WindowSystem::FollowManagerCheck() {
    const xcb_window_t check = kept_->ManagerCheck();
    if (check == managerCheck_ || OfThisConnection(check)) return;
    managerCheck_ = check;
    if (check != XCB_WINDOW_NONE &&
        !SelectEvents(connection_, {{check, XCB_EVENT_MASK_STRUCTURE_NOTIFY}})[0])
        kept_->ReadAllAnew();  // gone already
}

int X11WindowSystem::EventFd() const {
    return ConnectionNumber(display_);
}

// Replies read over xcb may have brought events along, which wait in the library's queue.
bool X11WindowSystem::HasQueuedEvents() {
    XFlush(display_);
    return XEventsQueued(display_, QueuedAfterReading) > 0;
}

bool X11WindowSystem::TakeWatchEvents() {
    bool changed = std::exchange(watchedChanged_, false);
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (eventListener_) eventListener_(event);
        changed = Take(event) || changed;
    }
    EndIfConnectionLost(connection_);
    return changed && (watched_ != 0 || watchingNewWindows_ || watchingForeground_);
}

// True when the event may end the wait or bring the window looked for. Unmapping or iconifying
// is no end: the window still exists and keeps its title.
bool X11WindowSystem::Take(const XEvent& event) {
    const Window root = reader_->Root();
    if (event.type == PropertyNotify) return TakeProperty(event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == managerCheck_ &&
        managerCheck_ != 0) {
        managerCheck_ = 0;
        kept_->ReadAllAnew();
        return watchingNewWindows_;
    }
    if (event.type == DestroyNotify && event.xdestroywindow.window == watched_) return true;
    // Without a window manager the root's children come and go themselves.
    const bool rootChild = (event.type == MapNotify && event.xmap.event == root) ||
                           (event.type == UnmapNotify && event.xunmap.event == root) ||
                           (event.type == DestroyNotify && event.xdestroywindow.event == root) ||
                           (event.type == ReparentNotify && event.xreparent.event == root);
    if (!rootChild || !watchingNewWindows_) return false;
    kept_->ListChanged();
    return true;
}

bool X11WindowSystem::TakeProperty(const XEvent& event) {
    const XPropertyEvent& property = event.xproperty;
    const X11Atoms& atoms = reader_->Atoms();
    if (property.window == reader_->Root()) {
        if (property.atom == atoms.netActiveWindow) return watchingForeground_;
        if (!watchingNewWindows_) return false;
        for (const RootProperty& rule : RootProperties) {
            if (property.atom != atoms.*rule.atom) continue;
            if (rule.change == RootChange::ClientList) kept_->ListChanged();
            if (rule.change == RootChange::WindowManager) kept_->ReadAllAnew();
            return true;
        }
        return false;
    }
    const auto window = static_cast<xcb_window_t>(property.window);
    if (IsFact(property.atom) && watchingNewWindows_) {
        kept_->FactsChanged(window);
        return kept_->Lists(window);
    }
    if (!IsTitle(property.atom)) return false;
    const bool listed = watchingNewWindows_ && kept_->TitleChanged(window);
    return listed || property.window == watched_;
}

bool X11WindowSystem::IsTitle(unsigned long property) const {
    return property == reader_->Atoms().netWmName || property == reader_->Atoms().wmName;
}

bool X11WindowSystem::IsFact(unsigned long property) const {
    const X11Atoms& atoms = reader_->Atoms();
    return property == atoms.wmClass || property == atoms.netWmPid || property == atoms.ownWindow;
}

unsigned long X11WindowSystem::TopLevelOf(unsigned long window) {
    for (;;) {
        xcb_generic_error_t* error = nullptr;
        auto* reply =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), &error);
        std::free(error);
        if (!reply) return 0;
        const xcb_window_t parent = reply->parent;
        std::free(reply);
        if (parent == reader_->Root() || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
}

WindowHandle X11WindowSystem::ForegroundWindow() {
    if (reader_->ManagerSupports(reader_->Atoms().netActiveWindow)) {
        const auto active =
            ReadProperties(connection_, {{reader_->Root(), reader_->Atoms().netActiveWindow, 1}})[0]
                .Items();
        return active.empty() ? NoWindow : static_cast<WindowHandle>(active[0]);
    }
    auto* focus = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const xcb_window_t window = focus ? focus->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(focus);
    EndIfConnectionLost(connection_);
    if (window == XCB_WINDOW_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT) return NoWindow;
    const unsigned long topLevel = TopLevelOf(window);
    if (topLevel == 0) return NoWindow;
    const xcb_window_t client = reader_->ClientOf(static_cast<xcb_window_t>(topLevel));
    return static_cast<WindowHandle>(client != XCB_WINDOW_NONE ? client : topLevel);
}

bool X11WindowSystem::WindowManagerRunning() {
    // ICCCM: a window manager owns WM_S<screen>; EWMH: it announces itself with a check window.
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display_));
    auto* atom = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(selection.size()),
                        selection.c_str()),
        nullptr);
    const xcb_atom_t name = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    auto* owner = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, name), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    EndIfConnectionLost(connection_);
    return owned || reader_->LiveManagerCheck() != XCB_WINDOW_NONE;
}

void X11WindowSystem::SetEventListener(std::function<void(const _XEvent&)> listener) {
    eventListener_ = std::move(listener);
}

void X11WindowSystem::MarkOwn(WindowHandle window) {
    const std::uint32_t mark = 1;
    const auto cookie =
        xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, window,
                                    reader_->Atoms().ownWindow, XCB_ATOM_CARDINAL, 32, 1, &mark);
    std::free(xcb_request_check(connection_, cookie));  // a window gone meanwhile needs none
    EndIfConnectionLost(connection_);
}

// ICCCM text out needs Xlib: COMPOUND_TEXT for a text that ISO 8859-1 cannot hold.
void X11WindowSystem::SetIconName(WindowHandle window, const std::string& name) {
    const ErrorTrap trap;
    SetIcccmText(display_, window, XA_WM_ICON_NAME, name);
    XSync(display_, False);  // every error of the request arrives inside the trap
}

}  // namespace dunmoral::linux_platform
