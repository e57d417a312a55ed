// A build step: writes the shells' completions of the Linux program's options (bash, zsh, fish)
// from the program's own table, with the window systems --backend takes.
//   dunmoral_completions BASH_FILE ZSH_FILE FISH_FILE
#include <cstdio>
#include <fstream>

#include "completion.h"
#include "window_system_choice.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: dunmoral_completions BASH_FILE ZSH_FILE FISH_FILE\n", stderr);
        return 2;
    }
    using namespace dunmoral;
    const auto options = OptionTable(linux_platform::WindowSystemNames());
    const std::string texts[] = {BashCompletion(options), ZshCompletion(options),
                                 FishCompletion(options)};
    for (int i = 0; i < 3; ++i) {
        std::ofstream file(argv[i + 1], std::ios::binary);
        file << texts[i];
        if (!file.flush()) {
            std::fprintf(stderr, "dunmoral_completions: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
