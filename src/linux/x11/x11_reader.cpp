#include "x11/x11_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "x11/x11_atoms.h"
#include "x11/x11_batch.h"
#include "x11/x11_property.h"

namespace dunmoral::linux_platform {

namespace {

// Enough of a title for the 256 characters that tell a title longer than the title buffer,
// whatever the property's encoding: 4 bytes a character in UTF-8, escapes in COMPOUND_TEXT.
constexpr std::uint32_t TitleReadWords = 1024;
constexpr std::uint32_t ClassReadWords = 256;
constexpr std::uint32_t ListReadWords = 1u << 20;
// The instance part of WM_CLASS that the program's windows carry.
constexpr char OwnClass[] = "dunmoral";
// Window managers put the client at most a frame or two below the root.
constexpr int ClientSearchDepth = 3;

// All of them sent before the first answer is awaited.
X11Atoms InternAtoms(xcb_connection_t* connection) {
    const std::array<std::pair<const char*, xcb_atom_t X11Atoms::*>, 14> names{{
        {"_NET_SUPPORTED", &X11Atoms::netSupported},
        {"_NET_SUPPORTING_WM_CHECK", &X11Atoms::netSupportingWmCheck},
        {"_NET_CLIENT_LIST", &X11Atoms::netClientList},
        {"_NET_CLIENT_LIST_STACKING", &X11Atoms::netClientListStacking},
        {"_NET_ACTIVE_WINDOW", &X11Atoms::netActiveWindow},
        {"_NET_WM_NAME", &X11Atoms::netWmName},
        {"_NET_WM_PID", &X11Atoms::netWmPid},
        {"UTF8_STRING", &X11Atoms::utf8String},
        {"WM_NAME", &X11Atoms::wmName},
        {"WM_STATE", &X11Atoms::wmState},
        {"WM_CLASS", &X11Atoms::wmClass},
        {"STRING", &X11Atoms::string},
        {"COMPOUND_TEXT", &X11Atoms::compoundText},
        {OwnWindowAtomName, &X11Atoms::ownWindow},
    }};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].first)), names[i].first);
    X11Atoms atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms.*names[i].second = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    EndIfConnectionLost(connection);
    return atoms;
}

// ISO 8859-1, the STRING encoding: each byte is the character of its code.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// ICCCM: WM_CLASS holds two texts, each ended by a zero byte.
std::vector<std::string> ClassNames(std::string_view rest) {
    std::vector<std::string> names;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        if (end > 0) names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

// The properties that tell the facts, in the order each window's are asked for.
struct FactKinds {
    std::array<bool, 3> asked;  // WM_CLASS, _NET_WM_PID, the mark
    // The own-window check needs all three, and is the only reader of the mark.
    bool Own() const { return asked[2]; }
};

FactKinds KindsFor(unsigned wanted) {
    const bool own = wanted & FactOwn;
    return {{own || (wanted & FactClasses), own || (wanted & FactProcess), own}};
}

}  // namespace

X11Reader::X11Reader(_XDisplay* display, xcb_connection_t* connection)
    : display_(display),
      connection_(connection),
      root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
      atoms_(InternAtoms(connection)) {}

// EWMH: a window manager announces itself with a check window that names itself; one that has
// gone leaves its properties behind, and the check window with them.
xcb_window_t X11Reader::LiveManagerCheck() {
    const auto check = ReadProperties(connection_, {{root_, atoms_.netSupportingWmCheck, 1}});
    const auto items = check[0].Items();
    if (items.empty()) return XCB_WINDOW_NONE;
    const auto self = ReadProperties(connection_, {{items[0], atoms_.netSupportingWmCheck, 1}});
    const auto selfItems = self[0].Items();
    return !selfItems.empty() && selfItems[0] == items[0] ? items[0]
                                                          : xcb_window_t{XCB_WINDOW_NONE};
}

bool X11Reader::ManagerSupports(xcb_atom_t feature) {
    if (LiveManagerCheck() == XCB_WINDOW_NONE) return false;
    const auto supported = ReadProperties(connection_, {{root_, atoms_.netSupported, 4096}});
    const auto items = supported[0].Items();
    return std::find(items.begin(), items.end(), feature) != items.end();
}

ClientList X11Reader::Clients() {
    // The root's lists and the manager's announcement in one round, its check window's own
    // word in a second.
    const auto root =
        ReadProperties(connection_, {{root_, atoms_.netSupportingWmCheck, 1},
                                     {root_, atoms_.netSupported, 4096},
                                     {root_, atoms_.netClientListStacking, ListReadWords},
                                     {root_, atoms_.netClientList, ListReadWords}});
    const auto check = root[0].Items();
    xcb_window_t live = XCB_WINDOW_NONE;
    if (!check.empty()) {
        const auto self = ReadProperties(connection_, {{check[0], atoms_.netSupportingWmCheck, 1}});
        const auto selfItems = self[0].Items();
        if (!selfItems.empty() && selfItems[0] == check[0]) live = check[0];
    }
    const auto supported = root[1].Items();
    const auto supports = [&](xcb_atom_t feature) {
        return live != XCB_WINDOW_NONE &&
               std::find(supported.begin(), supported.end(), feature) != supported.end();
    };
    // Topmost first, so that of several windows bearing a title the one on top is found.
    if (supports(atoms_.netClientListStacking)) {
        auto clients = root[2].Items();
        std::reverse(clients.begin(), clients.end());
        return {std::move(clients), live};
    }
    if (supports(atoms_.netClientList)) return {root[3].Items(), live};
    return {RootChildClients(), live};
}

// Without a window manager's list: the root's children that carry WM_STATE or have a client
// below that does (ICCCM), and, as without a window manager no window has WM_STATE, the
// mapped ones themselves. The root's attributes come in the children's batch: while no client
// redirects the root's children (no window manager runs, of any kind), none of them is a frame,
// so nothing below them is searched and only the unmapped ones need their WM_STATE read (a
// mapped child is a client either way). That leaves one request a window on a bare server.
std::vector<xcb_window_t> X11Reader::RootChildClients() {
    auto tree = QueryTrees(connection_, {root_});
    if (!tree[0]) return {};
    std::vector<xcb_window_t> windows{root_};  // then the children, topmost first
    windows.insert(windows.end(), tree[0]->rbegin(), tree[0]->rend());
    const auto attributes = Attributes(connection_, windows);
    const bool managed =
        attributes[0] && (attributes[0]->allEventMasks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    const auto searched = [&](std::size_t i) { return managed || !attributes[i]->viewable; };
    std::vector<xcb_window_t> frames;
    for (std::size_t i = 1; i < windows.size(); ++i)
        if (attributes[i] && searched(i)) frames.push_back(windows[i]);
    const std::vector<xcb_window_t> below = ClientsBelow(frames, managed ? ClientSearchDepth : 0);
    std::vector<xcb_window_t> clients;
    for (std::size_t i = 1, k = 0; i < windows.size(); ++i) {
        if (!attributes[i]) continue;  // gone
        const xcb_window_t client = searched(i) ? below[k++] : xcb_window_t{XCB_WINDOW_NONE};
        if (client != XCB_WINDOW_NONE) {
            clients.push_back(client);
        } else if (attributes[i]->viewable) {
            clients.push_back(windows[i]);
        }
    }
    return clients;
}

// ICCCM: the client of a frame is the window that carries WM_STATE, the frame itself or one
// below it; each level of every frame is one batch. None where there is none.
std::vector<xcb_window_t> X11Reader::ClientsBelow(const std::vector<xcb_window_t>& frames,
                                                  int depth) {
    std::vector<PropertyRequest> requests;
    for (const xcb_window_t frame : frames) requests.push_back({frame, atoms_.wmState, 0});
    const std::vector<PropertyValue> states = ReadProperties(connection_, requests);
    std::vector<xcb_window_t> clients(frames.size(), XCB_WINDOW_NONE);
    std::vector<std::size_t> searched;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (states[i].gone) continue;
        if (states[i].type != XCB_ATOM_NONE) {
            clients[i] = frames[i];
        } else if (depth > 0) {
            searched.push_back(i);
        }
    }
    if (searched.empty()) return clients;
    std::vector<xcb_window_t> searchedFrames;
    for (const std::size_t i : searched) searchedFrames.push_back(frames[i]);
    const auto trees = QueryTrees(connection_, searchedFrames);
    std::vector<xcb_window_t> children;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;  // each frame's children in it
    for (const auto& tree : trees) {
        const std::size_t first = children.size();
        if (tree) children.insert(children.end(), tree->begin(), tree->end());
        ranges.emplace_back(first, children.size());
    }
    const std::vector<xcb_window_t> found = ClientsBelow(children, depth - 1);
    for (std::size_t k = 0; k < searched.size(); ++k) {
        const auto [first, end] = ranges[k];
        const auto client = std::find_if(found.begin() + long(first), found.begin() + long(end),
                                         [](xcb_window_t w) { return w != XCB_WINDOW_NONE; });
        if (client != found.begin() + long(end)) clients[searched[k]] = *client;
    }
    return clients;
}

// EWMH: _NET_WM_NAME in UTF-8 comes first; WM_NAME is the ICCCM name of older programs, read
// in a second batch of only the windows that lack the first.
std::vector<std::optional<std::string>> X11Reader::Titles(
    const std::vector<xcb_window_t>& windows) {
    std::vector<PropertyRequest> requests;
    AskTitles(windows, requests);
    std::vector<PropertyValue> netNames = ReadProperties(connection_, requests);
    return TitlesFrom(windows, netNames);
}

void X11Reader::AskTitles(const std::vector<xcb_window_t>& windows,
                          std::vector<PropertyRequest>& requests) const {
    for (const xcb_window_t window : windows)
        requests.push_back({window, atoms_.netWmName, TitleReadWords});
}

std::vector<std::optional<std::string>> X11Reader::TitlesFrom(
    const std::vector<xcb_window_t>& windows, std::span<PropertyValue> netNames) {
    std::vector<std::optional<std::string>> titles(windows.size());
    std::vector<PropertyRequest> requests;
    std::vector<std::size_t> older;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (netNames[i].gone) continue;
        if (netNames[i].type == atoms_.utf8String && netNames[i].format == 8) {
            titles[i] = std::move(netNames[i].bytes);
        } else {
            older.push_back(i);
            requests.push_back({windows[i], atoms_.wmName, TitleReadWords});
        }
    }
    if (older.empty()) return titles;
    const std::vector<PropertyValue> names = ReadProperties(connection_, requests);
    for (std::size_t k = 0; k < older.size(); ++k)
        if (!names[k].gone) titles[older[k]] = TitleText(names[k]);
    return titles;
}

// A window without a name is listed untitled.
std::string X11Reader::TitleText(const PropertyValue& name) {
    if (name.type == XCB_ATOM_NONE || name.format != 8) return {};
    if (name.type == atoms_.string) return Latin1ToUtf8(name.bytes);
    // COMPOUND_TEXT switches between charsets by ISO 2022 escapes: Xlib's converter knows them.
    if (name.type == atoms_.compoundText)
        return TextPropertyToUtf8(display_, name.bytes, static_cast<Atom>(name.type));
    return name.bytes;
}

xcb_window_t X11Reader::ClientOf(xcb_window_t frame) {
    return ClientsBelow({frame}, ClientSearchDepth)[0];
}

// A window of this process (EWMH: _NET_WM_PID), or of another Dunmoral by its mark (or, of an
// older one, by its class): two waits for parts of one title would otherwise wait for each
// other's "waiting for ..." entries. What every window needs goes in one batch.
std::vector<std::optional<WindowFacts>> X11Reader::Facts(const std::vector<xcb_window_t>& windows,
                                                         unsigned wanted) {
    std::vector<PropertyRequest> requests;
    AskFacts(windows, wanted, requests);
    return FactsFrom(windows, wanted, ReadProperties(connection_, requests));
}

X11Reader::TitledFacts X11Reader::TitlesAndFacts(const std::vector<xcb_window_t>& windows,
                                                 unsigned wanted) {
    std::vector<PropertyRequest> requests;
    requests.reserve(windows.size() * 4);
    AskTitles(windows, requests);
    AskFacts(windows, wanted, requests);
    std::vector<PropertyValue> values = ReadProperties(connection_, requests);
    const std::span<PropertyValue> all(values);
    return {TitlesFrom(windows, all.first(windows.size())),
            FactsFrom(windows, wanted, all.subspan(windows.size()))};
}

void X11Reader::AskFacts(const std::vector<xcb_window_t>& windows, unsigned wanted,
                         std::vector<PropertyRequest>& requests) const {
    const FactKinds kinds = KindsFor(wanted);
    const std::array<PropertyRequest, 3> properties{
        {{XCB_WINDOW_NONE, atoms_.wmClass, ClassReadWords},
         {XCB_WINDOW_NONE, atoms_.netWmPid, 1},
         {XCB_WINDOW_NONE, atoms_.ownWindow, 0}}};  // there or not: no value is needed
    for (const xcb_window_t window : windows)
        for (std::size_t k = 0; k < properties.size(); ++k)
            if (kinds.asked[k])
                requests.push_back({window, properties[k].property, properties[k].words});
}

std::vector<std::optional<WindowFacts>> X11Reader::FactsFrom(
    const std::vector<xcb_window_t>& windows, unsigned wanted,
    std::span<const PropertyValue> values) const {
    const FactKinds kinds = KindsFor(wanted);
    std::vector<std::optional<WindowFacts>> facts(windows.size());
    const auto ourProcess = static_cast<std::uint32_t>(getpid());
    std::size_t next = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        std::array<const PropertyValue*, 3> read{};
        bool gone = false;
        for (std::size_t k = 0; k < read.size(); ++k) {
            if (!kinds.asked[k]) continue;
            read[k] = &values[next++];
            gone = gone || read[k]->gone;
        }
        if (gone) continue;
        WindowFacts& f = facts[i].emplace();
        if (read[0] && read[0]->format == 8) f.classes = ClassNames(read[0]->bytes);
        if (read[1])
            if (const auto items = read[1]->Items(); !items.empty() && items[0] != 0)
                f.process = items[0];
        f.own = kinds.Own() &&
                (f.process == ourProcess || read[2]->type != XCB_ATOM_NONE ||
                 std::find(f.classes.begin(), f.classes.end(), OwnClass) != f.classes.end());
    }
    return facts;
}

}  // namespace dunmoral::linux_platform
