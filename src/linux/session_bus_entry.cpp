// The session bus module's entry: the window systems that speak D-Bus.
#include <cstring>

#include "gnome_window_system.h"
#include "kwin_window_system.h"
#include "session_bus_module.h"

extern "C" __attribute__((visibility("default"))) dunmoral::linux_platform::LinuxWindowSystem*
dunmoral_open_bus_window_system(const char* name, dunmoral::linux_platform::ServiceOffer* offer,
                                const dunmoral::linux_platform::ProgramEndFunctions* programsEnd) {
    using namespace dunmoral::linux_platform;
    // Must come before a window system is opened, since from then on this module may have to end
    // the program.
    UseProgramsEnd(*programsEnd);
    *offer = ServiceOffer::Absent;
    // release() gives up ownership to the caller, which puts the raw pointer back into a
    // unique_ptr. An unknown name yields null and leaves the offer Absent.
    if (std::strcmp(name, "kwin") == 0) return OpenKWinWindowSystem(*offer).release();
    if (std::strcmp(name, "gnome") == 0) return OpenGnomeWindowSystem(*offer).release();
    return nullptr;
}
