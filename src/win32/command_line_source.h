// The process's command line: the shell's split of the UTF-16 text, the text saved at start,
// and the program file's path, all in UTF-8.
#pragma once

#include "services.h"

namespace dunmoral::win32 {

class Win32CommandLine : public CommandLineSource {
  public:
    // Saves the command line now: construct it once, at process start.
    Win32CommandLine();
    std::optional<std::vector<std::string>> ShellArguments() override;
    std::string SavedCommandLine() override { return saved_; }
    std::string ModulePath() override;

  private:
    std::string saved_;
};

}  // namespace dunmoral::win32
