// The one way the Linux program ends on a failure that leaves it nothing to do: a lost display
// or compositor, a window module that cannot be loaded.
#pragma once

#include <string>

namespace dunmoral::linux_platform {

// Writes "dunmoral: " and `reason` as one line on standard error and ends the process at once
// with exit code 1, without running exit handlers or destructors: it is called from handlers
// that must not return, on any thread, with libraries whose teardown would touch a dead
// connection.
[[noreturn]] void EndProgram(const std::string& reason);

}  // namespace dunmoral::linux_platform
