// Reads of many windows over xcb with every request sent before the first reply is awaited:
// among thousands of windows one round trip at a time would wait for thousands in turn. A
// window that vanished meanwhile answers with an error in its own reply, which fails only it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dunmoral::linux_platform {

// One property of one window, up to `words` 32-bit units of it.
struct PropertyRequest {
    xcb_window_t window;
    xcb_atom_t property;
    std::uint32_t words;
};

struct PropertyValue {
    bool gone = false;                // the window has vanished
    xcb_atom_t type = XCB_ATOM_NONE;  // None: the window lacks the property
    std::uint8_t format = 0;
    std::string bytes;

    // The 32-bit items; none unless the format is 32.
    std::vector<std::uint32_t> Items() const;
};

std::vector<PropertyValue> ReadProperties(xcb_connection_t* connection,
                                          const std::vector<PropertyRequest>& requests);

// The children of each window, bottom first; nullopt for one that has vanished.
std::vector<std::optional<std::vector<xcb_window_t>>> QueryTrees(
    xcb_connection_t* connection, const std::vector<xcb_window_t>& windows);

struct WindowAttributes {
    bool viewable = false;
    std::uint32_t allEventMasks = 0;  // what every client has selected on the window
};

// Each window's attributes; nullopt for one that has vanished.
std::vector<std::optional<WindowAttributes>> Attributes(xcb_connection_t* connection,
                                                        const std::vector<xcb_window_t>& windows);

// Sets each window's event mask for this connection; false for one that has vanished.
std::vector<bool> SelectEvents(xcb_connection_t* connection,
                               const std::vector<std::pair<xcb_window_t, std::uint32_t>>& masks);

// Nothing can be read once the connection is gone: the program ends with its message.
void EndIfConnectionLost(xcb_connection_t* connection);

}  // namespace dunmoral::linux_platform
