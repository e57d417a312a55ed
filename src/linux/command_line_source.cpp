/*
 * The arguments are copied at construction and handed out unchanged; the program's path comes from
 * the system, with the first argument as fallback.
 */
#include "command_line_source.h"

#include <unistd.h>

#include <array>

namespace dunmoral::linux_platform {

ArgvCommandLine::ArgvCommandLine(int argc, char** argv) : arguments_(argv, argv + argc) {}

std::optional<std::vector<std::string>> ArgvCommandLine::ShellArguments() {
    return arguments_;
}

std::string ArgvCommandLine::SavedCommandLine() {
    return {};
}

std::string ArgvCommandLine::ModulePath() {
    std::string path = RunningProgramPath();
    if (path.empty() && !arguments_.empty()) path = arguments_[0];
    return path;
}

std::string RunningProgramPath() {
    std::array<char, 4096> path{};
    // readlink writes no final null, so the returned length ends the string; -1 for failure gives
    // an empty path.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

}  // namespace dunmoral::linux_platform
