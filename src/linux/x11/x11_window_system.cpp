#include "x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "fatal_exit.h"
#include "x11_atoms.h"

namespace dunmoral::linux_platform {

namespace {

// Enough of a title for the 256 characters that tell a title longer than the title buffer,
// whatever the property's encoding: 4 bytes a character in UTF-8, escapes in COMPOUND_TEXT.
constexpr long TitleReadBytes = 4096;
// The instance part of WM_CLASS that the program's windows carry.
constexpr char OwnClass[] = "dunmoral";
// Window managers put the client at most a frame or two below the root.
constexpr int ClientSearchDepth = 3;

// The errors of a window that vanished between two requests: they fail only the request at hand.
bool IsVanishedWindowError(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable ||
           error.error_code == BadMatch;
}

// Xlib's handlers are global to the process, and the toolkit installs its own as it starts.
// The program's one handler tolerates a vanished window on the service's connection and passes
// every other error on to the handler that it replaced: the toolkit's connection keeps its
// handling. It is put in front once for the whole process and again, for a while, around the
// service's requests, in case another library has replaced it since.
Display* lookupDisplay = nullptr;
XErrorHandler replacedHandler = nullptr;
bool passingOn = false;

int HandleXError(Display* display, XErrorEvent* error) {
    if (display == lookupDisplay && IsVanishedWindowError(*error)) return 0;
    // A handler that replaced ours may hand an error back to it as to its predecessor: it has
    // had the error then, and passing it on again would never end.
    if (passingOn || !replacedHandler) return 0;
    passingOn = true;
    const int result = replacedHandler(display, error);
    passingOn = false;
    return result;
}

// Puts the program's handler in front; returns the handler that was in front before.
XErrorHandler PutHandlerInFront() {
    const XErrorHandler previous = XSetErrorHandler(&HandleXError);
    if (previous != &HandleXError) replacedHandler = previous;
    return previous;
}

// While a trap is set, the service's requests are safe from a vanished window even when
// another library has replaced the program's handler since; that library's handler takes
// every other error meanwhile and is put back afterwards. Traps nest.
class ErrorTrap {
  public:
    // `display` is the service's connection, whose vanished windows the handler tolerates.
    explicit ErrorTrap([[maybe_unused]] Display* display)
        : outerReplaced_(replacedHandler), outerHandler_(PutHandlerInFront()) {}
    ~ErrorTrap() {
        XSetErrorHandler(outerHandler_);
        replacedHandler = outerReplaced_;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

  private:
    XErrorHandler outerReplaced_;  // taken first, before the handler goes in front
    XErrorHandler outerHandler_;
};

// One reply of XGetWindowProperty, freed with it; a vanished window gives read false.
struct RawProperty {
    RawProperty(Display* display, Window window, Atom property, long longLength) {
        const ErrorTrap trap(display);
        read = XGetWindowProperty(display, window, property, 0, longLength, False, AnyPropertyType,
                                  &type, &format, &count, &bytesAfter, &data) == Success;
    }
    ~RawProperty() {
        if (data) XFree(data);
    }
    RawProperty(const RawProperty&) = delete;
    RawProperty& operator=(const RawProperty&) = delete;

    bool read = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, bytesAfter = 0;
    unsigned char* data = nullptr;
};

// Xlib calls this when the server goes away; returning would make Xlib end the process anyway.
int ReportLostConnection(Display* /*display*/) {
    X11WindowSystem::EndForLostDisplay();
}

}  // namespace

struct X11WindowSystem::Atoms {
    Atom netSupported, netSupportingWmCheck, netClientList, netClientListStacking, netActiveWindow,
        netWmName, netWmPid, utf8String, wmName, wmState, string, compoundText;

    static Atoms Intern(Display* display) {
        // Each atom's name beside the member it fills; all are interned in one round trip.
        const AtomNames<Atoms, 12> names{{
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
        }};
        Atoms atoms{};
        InternAtoms(display, names, atoms);
        return atoms;
    }
};

namespace {

// An ICCCM text property (STRING in ISO 8859-1, COMPOUND_TEXT) as UTF-8, converted by Xlib;
// the bytes as they are when Xlib cannot convert them.
std::string TextPropertyToUtf8(Display* display, std::string bytes, Atom type) {
    XTextProperty text{reinterpret_cast<unsigned char*>(bytes.data()), type, 8, bytes.size()};
    char** list = nullptr;
    int listCount = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &listCount) >= Success && listCount > 0)
        bytes = list[0];
    if (list) XFreeStringList(list);
    return bytes;
}

}  // namespace

void X11WindowSystem::EndForLostDisplay() {
    EndProgram("lost the connection to the X display");
}

void X11WindowSystem::InstallErrorHandlers() {
    XSetIOErrorHandler(&ReportLostConnection);
    PutHandlerInFront();
}

std::unique_ptr<X11WindowSystem> X11WindowSystem::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    lookupDisplay = display;
    InstallErrorHandlers();
    auto atoms = std::make_unique<Atoms>(Atoms::Intern(display));
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(display, std::move(atoms)));
}

X11WindowSystem::X11WindowSystem(_XDisplay* display, std::unique_ptr<Atoms> atoms)
    : display_(display), root_(XDefaultRootWindow(display)), atoms_(std::move(atoms)) {}

X11WindowSystem::~X11WindowSystem() {
    if (lookupDisplay == display_) lookupDisplay = nullptr;
    XCloseDisplay(display_);
}

std::optional<X11WindowSystem::Property> X11WindowSystem::ReadProperty(unsigned long window,
                                                                       unsigned long property,
                                                                       long maxBytes) {
    const RawProperty raw(display_, window, property, (maxBytes + 3) / 4);
    if (!raw.read || raw.type == None || raw.format != 8) return std::nullopt;
    const auto size = static_cast<long>(raw.count);
    return Property{raw.type,
                    std::string(reinterpret_cast<const char*>(raw.data), std::min(size, maxBytes))};
}

std::optional<unsigned long> X11WindowSystem::ReadCardinal(unsigned long window,
                                                           unsigned long property) {
    const RawProperty raw(display_, window, property, 1);
    if (!raw.read || raw.format != 32 || raw.count < 1) return std::nullopt;
    return *reinterpret_cast<const unsigned long*>(raw.data);
}

std::vector<unsigned long> X11WindowSystem::ReadWindowList(unsigned long window,
                                                           unsigned long property) {
    const RawProperty raw(display_, window, property, 65536);
    if (!raw.read || raw.format != 32) return {};
    // Xlib hands 32-bit items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(raw.data);
    return {items, items + raw.count};
}

std::optional<std::string> X11WindowSystem::ReadTitle(unsigned long window, long maxBytes) {
    // EWMH: _NET_WM_NAME in UTF-8 comes first; WM_NAME is the ICCCM name of older programs.
    if (auto name = ReadProperty(window, atoms_->netWmName, maxBytes);
        name && name->type == atoms_->utf8String)
        return name->bytes;
    auto name = ReadProperty(window, atoms_->wmName, maxBytes);
    if (!name) return std::nullopt;
    if (name->type != atoms_->string && name->type != atoms_->compoundText) return name->bytes;
    return TextPropertyToUtf8(display_, std::move(name->bytes), name->type);
}

bool X11WindowSystem::WindowManagerSupports(unsigned long feature) {
    // A window manager that has gone leaves its properties behind; its check window tells.
    const auto check = ReadWindowList(root_, atoms_->netSupportingWmCheck);
    if (check.empty()) return false;
    const auto self = ReadWindowList(check[0], atoms_->netSupportingWmCheck);
    if (self.empty() || self[0] != check[0]) return false;
    const auto supported = ReadWindowList(root_, atoms_->netSupported);
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

std::vector<unsigned long> X11WindowSystem::TopLevelClients() {
    // Topmost first, so that of several windows bearing a title the one on top is found.
    if (WindowManagerSupports(atoms_->netClientListStacking)) {
        auto clients = ReadWindowList(root_, atoms_->netClientListStacking);
        std::reverse(clients.begin(), clients.end());
        return clients;
    }
    if (WindowManagerSupports(atoms_->netClientList))
        return ReadWindowList(root_, atoms_->netClientList);

    std::vector<unsigned long> clients;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    const ErrorTrap trap(display_);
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

    const ErrorTrap trap(display_);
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
    const ErrorTrap trap(display_);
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
    const ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

std::string X11WindowSystem::WindowTitle(WindowHandle window) {
    if (window == NoWindow) return {};
    return ReadTitle(window, TitleReadBytes).value_or(std::string());
}

// A window of this process (EWMH: _NET_WM_PID), or of another Dunmoral by its class: two waits
// for parts of one title would otherwise wait for each other's "waiting for ..." entries.
bool X11WindowSystem::IsOwnWindow(WindowHandle window) {
    if (WindowProcess(window) == static_cast<std::uint32_t>(getpid())) return true;
    const std::vector<std::string> classes = WindowClasses(window);
    return std::find(classes.begin(), classes.end(), OwnClass) != classes.end();
}

std::optional<std::uint32_t> X11WindowSystem::WindowProcess(WindowHandle window) {
    const auto pid = ReadCardinal(window, atoms_->netWmPid);
    if (!pid || *pid == 0 || *pid > 0xFFFFFFFFul) return std::nullopt;
    return static_cast<std::uint32_t>(*pid);
}

// ICCCM: WM_CLASS holds two texts, each ended by a zero byte.
std::vector<std::string> X11WindowSystem::WindowClasses(WindowHandle window) {
    const auto property = ReadProperty(window, XA_WM_CLASS, 1024);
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
        const auto active = ReadWindowList(root_, atoms_->netActiveWindow);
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
    const ErrorTrap trap(display_);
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
    const ErrorTrap trap(display_);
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
    const ErrorTrap trap(display_);
    for (const unsigned long client : TopLevelClients()) {
        if (client != watched_ && renameWatched_.insert(client).second)
            XSelectInput(display_, client, PropertyChangeMask);
    }
}

int X11WindowSystem::EventFd() const {
    return ConnectionNumber(display_);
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
    if (XGetSelectionOwner(display_, atom) != None) return true;
    const auto check = ReadWindowList(root_, atoms_->netSupportingWmCheck);
    return !check.empty() && ReadWindowList(check[0], atoms_->netSupportingWmCheck) == check;
}

void X11WindowSystem::SetEventListener(std::function<void(const _XEvent&)> listener) {
    eventListener_ = std::move(listener);
}

void X11WindowSystem::SetIconName(WindowHandle window, const std::string& name) {
    std::string text = name;
    char* list[] = {text.data()};
    XTextProperty property{};
    // STRING when the name fits ISO 8859-1, else COMPOUND_TEXT, as ICCCM asks.
    if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &property) < Success)
        return;
    const ErrorTrap trap(display_);
    XSetWMIconName(display_, window, &property);
    XFree(property.value);
    XSync(display_, False);
}

}  // namespace dunmoral::linux_platform
