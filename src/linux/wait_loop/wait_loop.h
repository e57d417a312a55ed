// The wait without the toolkit: the form's ticks and the window system's events in a loop of the
// program's own, for a wait that shows no window or only a taskbar entry of its own.
#pragma once

#include <functional>

#include "main_form.h"
#include "widgets.h"
#include "window_system.h"

namespace dunmoral::linux_platform {

enum class WaitLoopEnd {
    Quit,         // the form has posted its quit: the wait ended
    Interrupted,  // `interrupted` said so
};

// Runs the wait until the form posts its quit or `interrupted` (asked after every round of
// events and every tick) says so. The loop serves the form's timer meanwhile; its peer is
// detached again before this returns.
WaitLoopEnd RunWaitLoop(TApplication& application, TMainForm& form, LinuxWindowSystem& windows,
                        const std::function<bool()>& interrupted = {});

}  // namespace dunmoral::linux_platform
