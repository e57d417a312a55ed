// The Qt application of the window module: made once, at the first need, and never torn down.
#pragma once

#include <QProcessEnvironment>
#include <string>

namespace dunmoral::linux_platform {

// Creates the Qt application on first use, for the program named `programPath`; it is never
// destroyed: the process ends without the toolkit's teardown. From then on, the loss of the
// toolkit's own connection to the X display or the Wayland compositor, which it often notices
// first, ends the program with the program's message and exit code 1, as the loss of the
// lookup's connection does.
void EnsureQtApplication(const char* programPath = "dunmoral");

// From now on, a message of the toolkit once `connection` (the lookup's connection to the X
// display) has been closed by the server is the lost display: the program ends with its own
// message and code 1, not with the toolkit's words or an abort. (A crash then is the program's
// X11 error handling's to end so.)
void WatchLookupConnection(int connection);

// Whether one of the platforms that Qt would try here can start: its plugin is installed and
// its display answers. Where none can, Qt would end the process at its start; `why` says why.
bool QtPlatformCanStart(std::string& why);

// The environment the user started the program with, for the programs it starts: without what
// the program set for the toolkit alone.
QProcessEnvironment UsersEnvironment();

}  // namespace dunmoral::linux_platform
