#include "x11/x11_taskbar_entry.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "form_design.h"
#include "x11/program_icon.h"
#include "x11/x11_atoms.h"
#include "x11/x11_property.h"

namespace dunmoral::linux_platform {

namespace {

// The window manager sends this in WM_PROTOCOLS when the user closes the window.
constexpr long DeleteWindowIndex = 0;

std::string FileName(std::string_view programPath) {
    const std::size_t slash = programPath.rfind('/');
    return std::string(slash == std::string_view::npos ? programPath
                                                       : programPath.substr(slash + 1));
}

// ICCCM: the instance name comes from RESOURCE_NAME, else the program's file name, which is
// also the class name: as the toolkit's window has them.
std::string InstanceName(std::string_view programPath) {
    if (const char* resource = std::getenv("RESOURCE_NAME"); resource && *resource) return resource;
    return FileName(programPath);
}

}  // namespace

X11TaskbarEntry::X11TaskbarEntry(Display* display, bool windowManagerRunning,
                                 const char* programPath, const std::string& title,
                                 const std::string& taskbarText)
    : display_(display),
      screen_(DefaultScreen(display)),
      windowManagerRunning_(windowManagerRunning) {
    InternAtoms();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display_, screen_);
    window_ = XCreateWindow(display_, RootWindow(display_, screen_), MainFormDesign.left,
                            MainFormDesign.top, unsigned(MainFormDesign.clientWidth),
                            unsigned(MainFormDesign.clientHeight), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel, &attributes);
    SetIdentity(programPath);
    SetHints();
    SetTitle(title);
    SetTaskbarText(taskbarText);
    // Selected after the program's own property writes, so that every state change read later
    // is the window manager's.
    XSelectInput(display_, window_, StructureNotifyMask | PropertyChangeMask);
    if (windowManagerRunning_) XMapWindow(display_, window_);  // the manager keeps it iconic
    XFlush(display_);
}

void X11TaskbarEntry::InternAtoms() {
    const AtomNames<AtomValues, 13> names{{
        {"WM_PROTOCOLS", &AtomValues::wmProtocols},
        {"WM_DELETE_WINDOW", &AtomValues::wmDeleteWindow},
        {"_NET_WM_NAME", &AtomValues::netWmName},
        {"_NET_WM_ICON_NAME", &AtomValues::netWmIconName},
        {"_NET_WM_STATE", &AtomValues::netWmState},
        {"_NET_WM_STATE_HIDDEN", &AtomValues::netWmStateHidden},
        {"_NET_WM_PID", &AtomValues::netWmPid},
        {"_NET_WM_ICON", &AtomValues::netWmIcon},
        {"_NET_WM_WINDOW_TYPE", &AtomValues::netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &AtomValues::netWmWindowTypeNormal},
        {"_NET_FRAME_EXTENTS", &AtomValues::netFrameExtents},
        {"UTF8_STRING", &AtomValues::utf8String},
        {OwnWindowAtomName, &AtomValues::ownWindow},
    }};
    dunmoral::linux_platform::InternAtoms(display_, names, atoms_);
}

// Class, machine and process, as the toolkit's window has them (it sets no WM_COMMAND): the
// program's own windows are known by them (a lookup never matches its own entry), and the
// taskbar groups and decorates the entry by them.
void X11TaskbarEntry::SetIdentity(const char* programPath) {
    std::string instance = InstanceName(programPath), className = FileName(programPath);
    XClassHint classHint{instance.data(), className.data()};
    XSetWMProperties(display_, window_, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &classHint);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display_, window_, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const unsigned long mark = 1;
    XChangeProperty(display_, window_, atoms_.ownWindow, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&mark), 1);
    XChangeProperty(display_, window_, atoms_.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ProgramIconArgb),
                    int(ProgramIconArgbItems));
}

void X11TaskbarEntry::SetHints() {
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = IconicState;
    XSetWMHints(display_, window_, &wmHints);
    // Placed as the toolkit places its window (a position of its own, which the window manager
    // keeps, also when it maps the entry on a restore), of a fixed size: the window it stands
    // for can be neither resized nor maximised.
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
    sizeHints.min_width = sizeHints.max_width = MainFormDesign.clientWidth;
    sizeHints.min_height = sizeHints.max_height = MainFormDesign.clientHeight;
    sizeHints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(display_, window_, &sizeHints);
    Atom deleteWindow = atoms_.wmDeleteWindow;
    XSetWMProtocols(display_, window_, &deleteWindow, 1);
    const Atom type = atoms_.netWmWindowTypeNormal, hidden = atoms_.netWmStateHidden;
    XChangeProperty(display_, window_, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    XChangeProperty(display_, window_, atoms_.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), 1);
}

void X11TaskbarEntry::SetTextProperties(unsigned long icccmName, unsigned long netName,
                                        const std::string& text) {
    // EWMH: UTF-8 in the _NET_ name; ICCCM: STRING where the text fits ISO 8859-1, else
    // COMPOUND_TEXT.
    XChangeProperty(display_, window_, netName, atoms_.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    SetIcccmText(display_, window_, icccmName, text);
    XFlush(display_);
}

void X11TaskbarEntry::SetTitle(const std::string& title) {
    SetTextProperties(XA_WM_NAME, atoms_.netWmName, title);
}

void X11TaskbarEntry::SetTaskbarText(const std::string& taskbarText) {
    SetTextProperties(XA_WM_ICON_NAME, atoms_.netWmIconName, taskbarText);
}

bool X11TaskbarEntry::IsHidden() {
    const auto states = RawProperty(display_, window_, atoms_.netWmState, 64, XA_ATOM).Items();
    return std::find(states.begin(), states.end(), atoms_.netWmStateHidden) != states.end();
}

X11TaskbarEntry::Request X11TaskbarEntry::Interpret(const XEvent& event) {
    if (window_ == None || event.xany.window != window_) return Request::Nothing;
    switch (event.type) {
        case MapNotify:
            return Request::Restore;
        case PropertyNotify: {
            if (event.xproperty.atom != atoms_.netWmState) return Request::Nothing;
            // Only a state that the window manager has shown hidden can lose it.
            const bool hidden = IsHidden();
            const bool restored = seenHidden_ && !hidden;
            seenHidden_ = hidden;
            // The manager may place the window anew as it shows it: the place is the one the
            // entry had while it was hidden.
            if (hidden) iconicPlace_ = FramePlace();
            return restored ? Request::Restore : Request::Nothing;
        }
        case ClientMessage:
            return event.xclient.message_type == atoms_.wmProtocols &&
                           static_cast<Atom>(event.xclient.data.l[DeleteWindowIndex]) ==
                               atoms_.wmDeleteWindow
                       ? Request::Close
                       : Request::Nothing;
        default:
            return Request::Nothing;
    }
}

void X11TaskbarEntry::Iconify() {
    if (windowManagerRunning_) {
        XIconifyWindow(display_, window_, screen_);
    } else {
        XUnmapWindow(display_, window_);  // nothing would take the request to iconify
    }
    XFlush(display_);
}

std::optional<ScreenPoint> X11TaskbarEntry::RestorePlace() {
    if (window_ == None) return std::nullopt;
    return iconicPlace_ ? iconicPlace_ : FramePlace();
}

std::optional<ScreenPoint> X11TaskbarEntry::FramePlace() {
    if (window_ == None) return std::nullopt;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display_, window_, RootWindow(display_, screen_), 0, 0, &x, &y, &child);
    // EWMH: the frame's left, right, top and bottom widths.
    const auto extents =
        RawProperty(display_, window_, atoms_.netFrameExtents, 4, XA_CARDINAL).Items();
    if (extents.size() == 4) {
        x -= int(extents[0]);
        y -= int(extents[2]);
    }
    return ScreenPoint{x, y};
}

void X11TaskbarEntry::Destroy() {
    if (window_ == None) return;
    XDestroyWindow(display_, std::exchange(window_, None));
    XFlush(display_);
}

}  // namespace dunmoral::linux_platform
