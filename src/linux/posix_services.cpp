#include "posix_services.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <ctime>

extern char** environ;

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
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

TimeOfDay LocalClock::LocalTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::int64_t LocalClock::MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
    // With SIGCHLD ignored the kernel reaps our children, so none stays a zombie; the child
    // gets the default disposition back, since a program started by it may wait for its own.
    static const bool reaping = signal(SIGCHLD, SIG_IGN) != SIG_ERR;
    if (!reaping) return false;

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0;
}

}  // namespace dunmoral::linux_platform
