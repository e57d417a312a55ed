#include "kwin_window_system.h"

namespace dunmoral::linux_platform {

std::unique_ptr<LinuxWindowSystem> OpenKWinWindowSystem(ServiceOffer& offer) {
    offer = ServiceOffer::Absent;
    return nullptr;
}

}  // namespace dunmoral::linux_platform
