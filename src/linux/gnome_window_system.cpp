#include "gnome_window_system.h"

namespace dunmoral::linux_platform {

std::unique_ptr<LinuxWindowSystem> OpenGnomeWindowSystem(ServiceOffer& offer) {
    offer = ServiceOffer::Absent;
    return nullptr;
}

}  // namespace dunmoral::linux_platform
