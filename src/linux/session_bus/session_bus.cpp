#include "session_bus/session_bus.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "program_end.h"
#include "wayland/wayland_socket.h"

namespace dunmoral::linux_platform {

std::optional<pid_t> WaylandCompositorProcess() {
    // Without blocking: a compositor that does not accept leaves the connection in its backlog,
    // which is enough, as the kernel keeps the listener's credentials with it from the connect.
    const int socket = ConnectWaylandSocket(nullptr, true);
    if (socket < 0) return std::nullopt;
    std::optional<pid_t> compositor;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0)
        compositor = peer.pid;
    close(socket);
    return compositor;
}

std::optional<ProcessFacts> ReadProcessFacts(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    char text[1024];
    const ssize_t size = read(file, text, sizeof text - 1);
    close(file);
    if (size <= 0) return std::nullopt;
    const std::string stat(text, static_cast<std::size_t>(size));
    // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses, the last ")" ends it.
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcessFacts facts;
    facts.name = stat.substr(open + 1, close - open - 1);
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return std::nullopt;
    facts.parent = parent;
    return facts;
}

std::unique_ptr<SessionBus> SessionBus::Open() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

SessionBus::~SessionBus() {
    for (sd_bus_slot* slot : watchSlots_) sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus_);
}

int SessionBus::EventFd() const {
    return sd_bus_get_fd(bus_);
}

std::optional<std::string> SessionBus::NameOwner(const char* name) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const char* unique = nullptr;
    std::optional<std::string> owner;
    // The bus answers NameHasNoOwner when nobody owns it.
    if (sd_bus_call_method(bus_, BusDaemonName, "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &error, &reply, "s", name) >= 0 &&
        sd_bus_message_read(reply, "s", &unique) >= 0)
        owner = unique;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return owner;
}

std::optional<pid_t> SessionBus::ConnectionProcess(const std::string& unique) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::uint32_t pid = 0;
    std::optional<pid_t> process;
    if (sd_bus_call_method(bus_, BusDaemonName, "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetConnectionUnixProcessID", &error, &reply, "s",
                           unique.c_str()) >= 0 &&
        sd_bus_message_read(reply, "u", &pid) >= 0 && pid > 0)
        process = static_cast<pid_t>(pid);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return process;
}

void SessionBus::DispatchArrived() {
    for (;;) {
        const int handled = sd_bus_process(bus_, nullptr);
        if (handled < 0) EndForLostPeer("the session bus", std::strerror(-handled));
        if (handled == 0) return;
    }
}

int SessionBus::NameOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    const auto* watch = static_cast<const Watch*>(data);
    // The match names the daemon as the sender, but a signal sent to our name directly passes
    // any match: only the daemon's own word counts.
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::strcmp(sender, BusDaemonName) != 0 ||
        !sd_bus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged") ||
        !sd_bus_message_has_signature(message, "sss"))
        return 0;
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
    if (watch->name == name) watch->changed(newOwner ? newOwner : "");
    return 0;
}

bool SessionBus::WatchName(const std::string& name, OwnerChanged changed) {
    auto watch = std::make_unique<Watch>(Watch{name, std::move(changed)});
    // Only this name's changes wake us; one that went before the watch began is seen by the
    // caller's check after it.
    const std::string rule =
        "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
        "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
        name + "'";
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_match(bus_, &slot, rule.c_str(), &NameOwnerChanged, watch.get()) < 0)
        return false;
    watchSlots_.push_back(slot);
    watches_.push_back(std::move(watch));
    return true;
}

bool SessionBus::EndWhenPeerGone(const std::string& unique, const std::string& peer) {
    const bool watched = WatchName(unique, [peer](const std::string& newOwner) {
        if (newOwner.empty()) EndForLostPeer(peer, "it has left the session bus");
    });
    // A unique name is its connection's alone: owned, it is still there.
    return watched && NameOwner(unique.c_str()) == unique;
}

}  // namespace dunmoral::linux_platform
