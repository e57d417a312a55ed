// Where the program looks for its modules (the window toolkit, the session bus): only in absolute
// places that it was installed with, never relative to the current folder or on the library path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dunmoral::linux_platform {

inline constexpr char ToolkitModuleName[] = "dunmoral-window.so";
inline constexpr char SessionBusModuleName[] = "dunmoral-session-bus.so";

// The files to try in turn: beside the program (the build tree), then the installed library
// folder, `moduleDirFromBin` away from the program's folder. None when `programPath` is not
// absolute (the system could not tell it): a module found from a relative folder could be
// anyone's.
std::vector<std::string> ModuleCandidates(const std::string& programPath,
                                          std::string_view moduleDirFromBin,
                                          std::string_view moduleName = ToolkitModuleName);

// Opens the module `moduleName` of the running program, never to be closed; null, with
// `failure` saying why, when none of its places holds one that loads.
void* OpenProgramModule(std::string_view moduleName, std::string& failure);

}  // namespace dunmoral::linux_platform
