// The command-line splitter over any text: the count, the first and last arguments and the one
// behind them, and the fallback path of ArgCount and ArgStr.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"

namespace {

class SavedLineOnly : public dunmoral::CommandLineSource {
  public:
    explicit SavedLineOnly(std::string line) : line_(std::move(line)) {}
    std::optional<std::vector<std::string>> ShellArguments() override { return std::nullopt; }
    std::string SavedCommandLine() override { return line_; }
    std::string ModulePath() override { return "/fuzz/dunmoral"; }

  private:
    std::string line_;
};

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dunmoral::zusatz;
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::int32_t count = 0;
    std::string arg;
    SplitCommandLine(line, count, arg);
    Check(count >= -1);
    // An argument is never longer than the text it was split from; none follows the last.
    for (const std::int32_t index : {1, 2, count, count + 1}) {
        if (index < 1) continue;
        std::int32_t fetch = index;
        SplitCommandLine(line, fetch, arg);
        Check(fetch == index && arg.size() <= line.size());
        Check(index <= count || arg.empty());
    }
    // The fallback path of the program's arguments counts the same, and has no argument behind.
    SavedLineOnly source(line);
    Check(ArgCount(source) == count);
    if (count >= 0) Check(ArgStr(source, count + 1).empty());
    return 0;
}
