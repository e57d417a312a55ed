#include "x11/x11_batch.h"

#include <cstdlib>
#include <cstring>

#include "program_end.h"

namespace dunmoral::linux_platform {

namespace {

// Takes a reply and its error, both freed here; true when the request failed.
template <typename Reply>
bool Failed(Reply* reply, xcb_generic_error_t* error) {
    const bool failed = error != nullptr || reply == nullptr;
    std::free(error);
    return failed;
}

}  // namespace

std::vector<std::uint32_t> PropertyValue::Items() const {
    if (format != 32 || bytes.size() < 4) return {};  // memcpy takes no null pointer, even for 0
    std::vector<std::uint32_t> items(bytes.size() / 4);
    std::memcpy(items.data(), bytes.data(), items.size() * 4);
    return items;
}

std::vector<PropertyValue> ReadProperties(xcb_connection_t* connection,
                                          const std::vector<PropertyRequest>& requests) {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(requests.size());
    for (const PropertyRequest& r : requests)
        cookies.push_back(
            xcb_get_property(connection, 0, r.window, r.property, XCB_ATOM_ANY, 0, r.words));
    std::vector<PropertyValue> values(requests.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookies[i], &error);
        if (Failed(reply, error)) {
            values[i].gone = true;
        } else {
            values[i].type = reply->type;
            values[i].format = reply->format;
            const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
            values[i].bytes.assign(data,
                                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
    }
    EndIfConnectionLost(connection);
    return values;
}

std::vector<std::optional<std::vector<xcb_window_t>>> QueryTrees(
    xcb_connection_t* connection, const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows) cookies.push_back(xcb_query_tree(connection, window));
    std::vector<std::optional<std::vector<xcb_window_t>>> trees(windows.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = nullptr;
        xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, cookies[i], &error);
        if (!Failed(reply, error)) {
            const xcb_window_t* children = xcb_query_tree_children(reply);
            trees[i].emplace(children, children + xcb_query_tree_children_length(reply));
        }
        std::free(reply);
    }
    EndIfConnectionLost(connection);
    return trees;
}

std::vector<std::optional<WindowAttributes>> Attributes(xcb_connection_t* connection,
                                                        const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows)
        cookies.push_back(xcb_get_window_attributes(connection, window));
    std::vector<std::optional<WindowAttributes>> attributes(windows.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = nullptr;
        auto* reply = xcb_get_window_attributes_reply(connection, cookies[i], &error);
        if (!Failed(reply, error))
            attributes[i] = {reply->map_state == XCB_MAP_STATE_VIEWABLE, reply->all_event_masks};
        std::free(reply);
    }
    EndIfConnectionLost(connection);
    return attributes;
}

std::vector<bool> SelectEvents(xcb_connection_t* connection,
                               const std::vector<std::pair<xcb_window_t, std::uint32_t>>& masks) {
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(masks.size());
    for (const auto& [window, mask] : masks)
        cookies.push_back(
            xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask));
    // The first check waits for the server once; the others are answered by then.
    std::vector<bool> selected(masks.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection, cookies[i]);
        selected[i] = error == nullptr;
        std::free(error);
    }
    EndIfConnectionLost(connection);
    return selected;
}

void EndIfConnectionLost(xcb_connection_t* connection) {
    if (xcb_connection_has_error(connection)) EndForLostDisplay();
}

}  // namespace dunmoral::linux_platform
