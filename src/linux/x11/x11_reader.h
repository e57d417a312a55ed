// What the X11 window system reads of the session, over xcb in batches (x11_batch.h): the
// client list as the window manager or the root's children tell it, the titles, and the facts
// of many windows at once. It keeps no state but the atoms.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services.h"
#include "x11/x11_batch.h"

struct _XDisplay;

namespace dunmoral::linux_platform {

struct X11Atoms {
    xcb_atom_t netSupported, netSupportingWmCheck, netClientList, netClientListStacking,
        netActiveWindow, netWmName, netWmPid, utf8String, wmName, wmState, wmClass, string,
        compoundText, ownWindow;
};

// Where the client list came from: a live EWMH window manager (its check window, whose end
// says that it has gone), or the root's children.
struct ClientList {
    std::vector<xcb_window_t> clients;  // topmost first
    xcb_window_t managerCheck = XCB_WINDOW_NONE;
};

class X11Reader {
  public:
    // `display` is the Xlib connection over which `connection` runs: COMPOUND_TEXT titles are
    // converted by Xlib, which knows the encodings' charsets.
    X11Reader(_XDisplay* display, xcb_connection_t* connection);

    const X11Atoms& Atoms() const { return atoms_; }
    xcb_window_t Root() const { return root_; }
    // The EWMH window manager's check window when one lives, else None.
    xcb_window_t LiveManagerCheck();
    bool ManagerSupports(xcb_atom_t feature);

    ClientList Clients();
    // Each window's title as UTF-8; nullopt for a window that has vanished.
    std::vector<std::optional<std::string>> Titles(const std::vector<xcb_window_t>& windows);
    // The facts in `wanted` (WindowFact bits) of each window; nullopt for one that has vanished.
    std::vector<std::optional<WindowFacts>> Facts(const std::vector<xcb_window_t>& windows,
                                                  unsigned wanted);
    // Both of each window, in one batch.
    struct TitledFacts {
        std::vector<std::optional<std::string>> titles;
        std::vector<std::optional<WindowFacts>> facts;
    };
    TitledFacts TitlesAndFacts(const std::vector<xcb_window_t>& windows, unsigned wanted);
    // The client of a top-level frame (the window carrying WM_STATE), or None.
    xcb_window_t ClientOf(xcb_window_t frame);

  private:
    std::vector<xcb_window_t> RootChildClients();
    std::vector<xcb_window_t> ClientsBelow(const std::vector<xcb_window_t>& frames, int depth);
    std::string TitleText(const PropertyValue& name);
    void AskTitles(const std::vector<xcb_window_t>& windows,
                   std::vector<PropertyRequest>& requests) const;
    std::vector<std::optional<std::string>> TitlesFrom(const std::vector<xcb_window_t>& windows,
                                                       std::span<PropertyValue> netNames);
    void AskFacts(const std::vector<xcb_window_t>& windows, unsigned wanted,
                  std::vector<PropertyRequest>& requests) const;
    std::vector<std::optional<WindowFacts>> FactsFrom(const std::vector<xcb_window_t>& windows,
                                                      unsigned wanted,
                                                      std::span<const PropertyValue> values) const;

    _XDisplay* display_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    X11Atoms atoms_{};
};

}  // namespace dunmoral::linux_platform
