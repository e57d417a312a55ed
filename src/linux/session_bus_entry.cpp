// The session bus module's entry: the window systems that speak D-Bus.
#include "gnome/gnome_window_system.h"
#include "kwin/kwin_window_system.h"
#include "modules/session_bus_module.h"

extern "C" __attribute__((visibility("default"))) dunmoral::linux_platform::LinuxWindowSystem*
dunmoral_open_bus_window_system(dunmoral::linux_platform::BusWindowSystem which, const char* name,
                                dunmoral::linux_platform::ServiceOffer* offer,
                                const dunmoral::linux_platform::ProgramEndFunctions* programsEnd) {
    using namespace dunmoral::linux_platform;
    UseProgramsEnd(*programsEnd);
    *offer = ServiceOffer::Absent;
    switch (which) {
        case BusWindowSystem::KWin:
            return OpenKWinWindowSystem(name, *offer).release();
        case BusWindowSystem::Gnome:
            return OpenGnomeWindowSystem(name, *offer).release();
    }
    return nullptr;
}
