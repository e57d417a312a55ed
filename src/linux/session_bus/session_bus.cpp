#include "session_bus/session_bus.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <utility>

#include "program_end.h"

namespace dunmoral::linux_platform {

std::unique_ptr<SessionBus> SessionBus::Open() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

SessionBus::~SessionBus() {
    sd_bus_slot_unref(nameWatch_);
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
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                           name) >= 0 &&
        sd_bus_message_read(reply, "s", &unique) >= 0)
        owner = unique;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return owner;
}

void SessionBus::DispatchArrived() {
    for (;;) {
        const int handled = sd_bus_process(bus_, nullptr);
        if (handled < 0) EndForLostPeer("the session bus", std::strerror(-handled));
        if (handled == 0) return;
    }
}

int SessionBus::NameOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<SessionBus*>(data);
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
    if (self->watchedName_ == name && (!newOwner || !*newOwner))
        EndForLostPeer(self->peer_, std::string(name) + " has left the session bus");
    return 0;
}

bool SessionBus::EndWhenNameGone(const char* name, std::string peer) {
    watchedName_ = name;
    peer_ = std::move(peer);
    // Only this name's changes wake us; one that went before the watch began is seen by the check.
    const std::string rule =
        "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
        "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
        watchedName_ + "'";
    return sd_bus_add_match(bus_, &nameWatch_, rule.c_str(), &NameOwnerChanged, this) >= 0 &&
           NameOwner(name);
}

}  // namespace dunmoral::linux_platform
