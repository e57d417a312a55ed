#include "x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "x11/x11_atoms.h"
#include "x11/x11_error_trap.h"
#include "x11/x11_property.h"

namespace dunmoral::linux_platform {

namespace {

// Enough of a title for the 256 characters that tell a title longer than the title buffer,
// whatever the property's encoding: 4 bytes a character in UTF-8, escapes in COMPOUND_TEXT.
constexpr long TitleReadBytes = 4096;
// The instance part of WM_CLASS that the program's windows carry.
constexpr char OwnClass[] = "dunmoral";
// Window managers put the client at most a frame or two below the root.
constexpr int ClientSearchDepth = 3;

}  // namespace

struct X11WindowSystem::Atoms {
    Atom netSupported, netSupportingWmCheck, netClientList, netClientListStacking, netActiveWindow,
        netWmName, netWmPid, utf8String, wmName, wmState, string, compoundText, ownWindow;

    static Atoms Intern(Display* display) {
        // Each atom's name beside the member it fills; all are interned in one round trip.
        const AtomNames<Atoms, 13> names{{
            {"_NET_SUPPORTED", &Atoms::netSupported},
            {"_NET_SUPPORTING_WM_CHECK", &Atoms::netSupportingWmCheck},
            {"_NET_CLIENT_LIST", &Atoms::netClientList},
            {"_NET_CLIENT_LIST_STACKING", &Atoms::netClientListStacking},
            {"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
            {"_NET_WM_NAME", &Atoms::netWmName},
            {"_NET_WM_PID", &Atoms::netWmPid},
            {"UTF8_STRING", &Atoms::utf8String},
            {"WM_NAME", &Atoms::wmName},
            {"WM_STATE", &Atoms::wmState},
            {"STRING", &Atoms::string},
            {"COMPOUND_TEXT", &Atoms::compoundText},
            {OwnWindowAtomName, &Atoms::ownWindow},
        }};
        Atoms atoms{};
        InternAtoms(display, names, atoms);
        return atoms;
    }
};

std::unique_ptr<X11WindowSystem> X11WindowSystem::Open(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    SetLookupDisplay(display);
    InstallX11ErrorHandlers();
    auto atoms = std::make_unique<Atoms>(Atoms::Intern(display));
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(name, display, std::move(atoms)));
}

X11WindowSystem::X11WindowSystem(const char* name, _XDisplay* display, std::unique_ptr<Atoms> atoms)
    : name_(name),
      display_(display),
      root_(XDefaultRootWindow(display)),
      atoms_(std::move(atoms)) {}

X11WindowSystem::~X11WindowSystem() {
    if (LookupDisplay() == display_) SetLookupDisplay(nullptr);
    XCloseDisplay(display_);
}

std::optional<std::string> X11WindowSystem::ReadTitle(unsigned long window, long maxBytes) {
    // EWMH: _NET_WM_NAME in UTF-8 comes first; WM_NAME is the ICCCM name of older programs.
    if (auto name = ReadTextProperty(display_, window, atoms_->netWmName, maxBytes);
        name && name->type == atoms_->utf8String)
        return name->bytes;
    auto name = ReadTextProperty(display_, window, atoms_->wmName, maxBytes);
    if (!name) return std::nullopt;
    if (name->type != atoms_->string && name->type != atoms_->compoundText) return name->bytes;
    return TextPropertyToUtf8(display_, std::move(name->bytes), name->type);
}

// EWMH: a window manager announces itself with a check window that names itself; one that has
// gone leaves its properties behind, and the check window with them.
bool X11WindowSystem::CheckWindowLives() {
    const auto check = ReadItems(display_, root_, atoms_->netSupportingWmCheck);
    if (check.empty()) return false;
    const auto self = ReadItems(display_, check[0], atoms_->netSupportingWmCheck);
    return !self.empty() && self[0] == check[0];
}

bool X11WindowSystem::WindowManagerSupports(unsigned long feature) {
    if (!CheckWindowLives()) return false;
    const auto supported = ReadItems(display_, root_, atoms_->netSupported);
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

std::vector<unsigned long> X11WindowSystem::TopLevelClients() {
    // Topmost first, so that of several windows bearing a title the one on top is found.
    if (WindowManagerSupports(atoms_->netClientListStacking)) {
        auto clients = ReadItems(display_, root_, atoms_->netClientListStacking);
        std::reverse(clients.begin(), clients.end());
        return clients;
    }
    if (WindowManagerSupports(atoms_->netClientList))
        return ReadItems(display_, root_, atoms_->netClientList);

    std::vector<unsigned long> clients;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    const ErrorTrap trap;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return clients;
    for (unsigned int i = count; i-- > 0;) {
        // Without a window manager no window has WM_STATE: take the mapped ones themselves.
        if (const unsigned long client = ClientOf(children[i], ClientSearchDepth)) {
            clients.push_back(client);
        } else if (XWindowAttributes attributes{};
                   XGetWindowAttributes(display_, children[i], &attributes) &&
                   attributes.map_state == IsViewable) {
            clients.push_back(children[i]);
        }
    }
    if (children) XFree(children);
    return clients;
}

// ICCCM: the client window of a frame is the one that carries WM_STATE.
unsigned long X11WindowSystem::ClientOf(unsigned long frame, int depth) {
    const RawProperty state(display_, frame, atoms_->wmState, 0);
    if (!state.read) return None;
    if (state.type != None) return frame;
    if (depth == 0) return None;

    const ErrorTrap trap;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display_, frame, &rootReturn, &parent, &children, &childCount)) return None;
    unsigned long client = None;
    for (unsigned int i = 0; i < childCount && client == None; ++i)
        client = ClientOf(children[i], depth - 1);
    if (children) XFree(children);
    return client;
}

unsigned long X11WindowSystem::TopLevelOf(unsigned long window) {
    const ErrorTrap trap;
    for (;;) {
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root_ || parent == None) return window;
        window = parent;
    }
}

std::vector<ListedWindow> X11WindowSystem::TopLevelWindows() {
    std::vector<ListedWindow> windows;
    for (const unsigned long client : TopLevelClients()) {
        // A window without a title is listed untitled; one that vanished since the list was
        // read is left out.
        auto title = ReadTitle(client, TitleReadBytes);
        if (title || Exists(client))
            windows.push_back({static_cast<WindowHandle>(client), title.value_or("")});
    }
    return windows;
}

bool X11WindowSystem::Exists(unsigned long window) {
    const ErrorTrap trap;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

std::string X11WindowSystem::WindowTitle(WindowHandle window) {
    if (window == NoWindow) return {};
    return ReadTitle(window, TitleReadBytes).value_or(std::string());
}

// A window of this process (EWMH: _NET_WM_PID), or of another Dunmoral by its mark (or, of an
// older one, by its class): two waits for parts of one title would otherwise wait for each
// other's "waiting for ..." entries.
bool X11WindowSystem::IsOwnWindow(WindowHandle window) {
    if (WindowProcess(window) == static_cast<std::uint32_t>(getpid())) return true;
    if (const RawProperty mark(display_, window, atoms_->ownWindow, 1); mark.read && mark.type)
        return true;
    const std::vector<std::string> classes = WindowClasses(window);
    return std::find(classes.begin(), classes.end(), OwnClass) != classes.end();
}

std::optional<std::uint32_t> X11WindowSystem::WindowProcess(WindowHandle window) {
    const auto pid = ReadCardinal(display_, window, atoms_->netWmPid);
    if (!pid || *pid == 0 || *pid > 0xFFFFFFFFul) return std::nullopt;
    return static_cast<std::uint32_t>(*pid);
}

// ICCCM: WM_CLASS holds two texts, each ended by a zero byte.
std::vector<std::string> X11WindowSystem::WindowClasses(WindowHandle window) {
    const auto property = ReadTextProperty(display_, window, XA_WM_CLASS, 1024);
    std::vector<std::string> names;
    if (!property) return names;
    std::string_view rest = property->bytes;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        if (end > 0) names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

WindowHandle X11WindowSystem::ForegroundWindow() {
    if (WindowManagerSupports(atoms_->netActiveWindow)) {
        const auto active = ReadItems(display_, root_, atoms_->netActiveWindow);
        return active.empty() ? NoWindow : static_cast<WindowHandle>(active[0]);
    }
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    if (focus == None || focus == PointerRoot) return NoWindow;
    const unsigned long topLevel = TopLevelOf(focus);
    if (topLevel == None) return NoWindow;
    const unsigned long client = ClientOf(topLevel, ClientSearchDepth);
    return static_cast<WindowHandle>(client != None ? client : topLevel);
}

void X11WindowSystem::Watch(WindowHandle window) {
    const ErrorTrap trap;
    if (watched_ != None) XSelectInput(display_, watched_, NoEventMask);
    watched_ = window;
    watchedChanged_ = false;
    if (window != NoWindow) {
        XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
        // Checked after selecting: a window that was gone before can send no DestroyNotify.
        XWindowAttributes attributes{};
        watchedChanged_ = !XGetWindowAttributes(display_, window, &attributes);
    }
    XSync(display_, False);  // every error of these requests arrives inside the trap
}

void X11WindowSystem::WatchNewWindows(bool on) {
    watchingNewWindows_ = on;
    const ErrorTrap trap;
    // A window manager lists its clients on the root; without one, a new window maps there.
    XSelectInput(display_, root_, on ? PropertyChangeMask | SubstructureNotifyMask : NoEventMask);
    if (on) {
        FollowClientTitles();
    } else {
        for (const unsigned long client : renameWatched_)
            if (client != watched_) XSelectInput(display_, client, NoEventMask);
        renameWatched_.clear();
    }
    XSync(display_, False);  // every error of these requests arrives inside the trap
}

// A window renamed may now bear the title looked for: the title changes of every listed client
// are selected, those of clients listed later as they come.
void X11WindowSystem::FollowClientTitles() {
    const ErrorTrap trap;
    for (const unsigned long client : TopLevelClients()) {
        if (client != watched_ && renameWatched_.insert(client).second)
            XSelectInput(display_, client, PropertyChangeMask);
    }
}

int X11WindowSystem::EventFd() const {
    return ConnectionNumber(display_);
}

bool X11WindowSystem::HasQueuedEvents() {
    XFlush(display_);
    return XEventsQueued(display_, QueuedAlready) > 0;
}

bool X11WindowSystem::TakeWatchEvents() {
    bool changed = std::exchange(watchedChanged_, false), listChanged = false;
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (eventListener_) eventListener_(event);
        const bool newWindow = ShowsNewWindow(event);
        listChanged = listChanged || newWindow;
        changed = EndsOrRetitlesWatched(event) || newWindow || RenamesListed(event) || changed;
    }
    if (listChanged) FollowClientTitles();
    return changed && (watched_ != None || watchingNewWindows_);
}

bool X11WindowSystem::ShowsNewWindow(const XEvent& event) const {
    if (!watchingNewWindows_) return false;
    // Without a window manager the root's children come and go themselves.
    if (event.type == MapNotify) return event.xmap.event == root_;
    if (event.type == UnmapNotify) return event.xunmap.event == root_;
    if (event.type == DestroyNotify) return event.xdestroywindow.event == root_;
    return event.type == PropertyNotify && event.xproperty.window == root_ &&
           (event.xproperty.atom == atoms_->netClientList ||
            event.xproperty.atom == atoms_->netClientListStacking);
}

bool X11WindowSystem::IsTitle(unsigned long property) const {
    return property == atoms_->netWmName || property == atoms_->wmName;
}

bool X11WindowSystem::RenamesListed(const XEvent& event) const {
    return watchingNewWindows_ && event.type == PropertyNotify && IsTitle(event.xproperty.atom) &&
           renameWatched_.contains(event.xproperty.window);
}

// Unmapping or iconifying is no end: the window still exists and keeps its title.
bool X11WindowSystem::EndsOrRetitlesWatched(const XEvent& event) const {
    if (watched_ == None) return false;
    if (event.type == DestroyNotify) return event.xdestroywindow.window == watched_;
    return event.type == PropertyNotify && event.xproperty.window == watched_ &&
           IsTitle(event.xproperty.atom);
}

bool X11WindowSystem::WindowManagerRunning() {
    // ICCCM: a window manager owns WM_S<screen>; EWMH: it announces itself with a check window.
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display_));
    const Atom atom = XInternAtom(display_, selection.c_str(), False);
    return XGetSelectionOwner(display_, atom) != None || CheckWindowLives();
}

void X11WindowSystem::SetEventListener(std::function<void(const _XEvent&)> listener) {
    eventListener_ = std::move(listener);
}

void X11WindowSystem::MarkOwn(WindowHandle window) {
    const unsigned long mark = 1;
    const ErrorTrap trap;
    XChangeProperty(display_, window, atoms_->ownWindow, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&mark), 1);
    XSync(display_, False);  // every error of the request arrives inside the trap
}

void X11WindowSystem::SetIconName(WindowHandle window, const std::string& name) {
    const ErrorTrap trap;
    SetIcccmText(display_, window, XA_WM_ICON_NAME, name);
    XSync(display_, False);  // every error of the request arrives inside the trap
}

}  // namespace dunmoral::linux_platform
