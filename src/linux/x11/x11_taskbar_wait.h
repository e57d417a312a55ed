// The minimised batch wait on X11 without the toolkit: the form's ticks and the watch's events
// in a loop of the program's own, with the taskbar entry as the form's only view.
#pragma once

#include "main_form.h"
#include "widgets.h"
#include "x11/x11_taskbar_entry.h"
#include "x11/x11_window_system.h"

namespace dunmoral::linux_platform {

enum class TaskbarWaitEnd {
    Quit,     // the form has posted its quit (the wait ended, or the user closed the entry)
    Restore,  // the user restored the entry: the window is to be shown
};

// Runs the wait until it ends or the entry is restored. The form's texts go to the entry
// meanwhile; its peers are detached again before this returns.
TaskbarWaitEnd RunTaskbarWait(TApplication& application, TMainForm& form, X11WindowSystem& x11,
                              X11TaskbarEntry& entry);

}  // namespace dunmoral::linux_platform
