// The command line from argv, and the program's own path.
#pragma once

#include <string>
#include <vector>

#include "services.h"

namespace dunmoral::linux_platform {

// The arguments exactly as the caller passed them in argv; nothing is re-split.
class ArgvCommandLine final : public CommandLineSource {
  public:
    ArgvCommandLine(int argc, char** argv);
    std::optional<std::vector<std::string>> ShellArguments() override;
    std::string SavedCommandLine() override;  // Linux keeps no command line as one text
    std::string ModulePath() override;        // /proc/self/exe

  private:
    std::vector<std::string> arguments_;
};

// The running program's file, as the system knows it (/proc/self/exe); empty if unknown.
std::string RunningProgramPath();

}  // namespace dunmoral::linux_platform
