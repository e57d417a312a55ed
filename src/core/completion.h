// The shells' completions of the program's options, made from the program's own table of them
// (OptionDescriptions) when the program is built: no second list of options to drift.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace dunmoral {

// An option as the completions offer it.
struct OptionInfo {
    std::string shortName;  // "-a", or empty
    std::string longName;   // "--appear"
    bool takesValue = false;
    std::vector<std::string> values;  // the names its value is one of; empty: any value
    std::string summary;
};
// Every option, as the program reads them; --backend with `windowSystems` where there are some.
std::vector<OptionInfo> OptionTable(const std::vector<std::string>& windowSystems);

std::string BashCompletion(const std::vector<OptionInfo>& options);
std::string ZshCompletion(const std::vector<OptionInfo>& options);
std::string FishCompletion(const std::vector<OptionInfo>& options);

}  // namespace dunmoral
