#include "session_bus.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <utility>

#include "fatal_exit.h"

namespace dunmoral::linux_platform {

void EndForLostPeer(const std::string& what, const std::string& why) {
    EndProgram("lost " + what + " (" + why + ")");
}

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

bool SessionBus::NameHasOwner(const char* name) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int hasOwner = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", name) >= 0)
        sd_bus_message_read(reply, "b", &hasOwner);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return hasOwner != 0;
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
           NameHasOwner(name);
}

}  // namespace dunmoral::linux_platform
