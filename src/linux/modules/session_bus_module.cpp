#include "modules/session_bus_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "modules/module_path.h"

namespace dunmoral::linux_platform {

std::unique_ptr<LinuxWindowSystem> OpenBusWindowSystem(BusWindowSystem which, const char* name,
                                                       ServiceOffer& offer) {
    static OpenBusWindowSystemFunction open = nullptr;
    std::string failure;
    if (!open) {
        // Never closed: the window system it makes lives as long as the program.
        if (void* module = OpenProgramModule(SessionBusModuleName, failure))
            open = reinterpret_cast<OpenBusWindowSystemFunction>(
                dlsym(module, OpenBusWindowSystemSymbol));
        else if (failure.empty())
            failure = std::string(SessionBusModuleName) + " has no entry";
    }
    if (!open) {
        std::fprintf(stderr,
                     "dunmoral: cannot ask KWin or GNOME Shell for their windows (cannot load "
                     "%s: %s)\n",
                     SessionBusModuleName, failure.c_str());
        offer = ServiceOffer::Refused;
        return nullptr;
    }
    return std::unique_ptr<LinuxWindowSystem>(open(which, name, &offer, &ThisProgramsEnd()));
}

}  // namespace dunmoral::linux_platform
