#include "pipelined_titles.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace dunmoral::bench {

namespace {

// Enough of a title for 1024 characters, as the service reads it.
constexpr std::uint32_t TitleReadWords = 1024;

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Whether the reply holds a value of that type. A window gone meanwhile gives an error instead
// of a reply: no value.
bool Holds(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, std::uint32_t type) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
    const bool held = reply && reply->type == type && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    std::free(error);
    return held;
}

}  // namespace

std::unique_ptr<PipelinedTitles> PipelinedTitles::Open() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_atom_t netWmName = Intern(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8String = Intern(connection, "UTF8_STRING");
    const xcb_atom_t netWmPid = Intern(connection, "_NET_WM_PID");
    return std::unique_ptr<PipelinedTitles>(
        new PipelinedTitles(connection, netWmName, utf8String, netWmPid));
}

PipelinedTitles::PipelinedTitles(xcb_connection_t* connection, std::uint32_t netWmName,
                                 std::uint32_t utf8String, std::uint32_t netWmPid)
    : connection_(connection),
      netWmName_(netWmName),
      utf8String_(utf8String),
      netWmPid_(netWmPid) {}

PipelinedTitles::~PipelinedTitles() {
    xcb_disconnect(connection_);
}

std::size_t PipelinedTitles::Read(const std::vector<std::uint32_t>& windows) {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const std::uint32_t window : windows)
        cookies.push_back(
            xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, TitleReadWords));
    std::size_t titled = 0;
    for (const xcb_get_property_cookie_t cookie : cookies)
        if (Holds(connection_, cookie, utf8String_)) ++titled;
    return titled;
}

std::size_t PipelinedTitles::ReadLines(const std::vector<std::uint32_t>& windows) {
    struct Cookies {
        xcb_get_property_cookie_t title, windowClass, process;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const std::uint32_t window : windows)
        cookies.push_back(
            {xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, TitleReadWords),
             xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0,
                              TitleReadWords),
             xcb_get_property(connection_, 0, window, netWmPid_, XCB_ATOM_CARDINAL, 0, 1)});
    std::size_t titled = 0;
    for (const Cookies& window : cookies) {
        if (Holds(connection_, window.title, utf8String_)) ++titled;
        Holds(connection_, window.windowClass, XCB_ATOM_STRING);
        Holds(connection_, window.process, XCB_ATOM_CARDINAL);
    }
    return titled;
}

}  // namespace dunmoral::bench
