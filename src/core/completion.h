// The shells' completions of the program's options, made from the program's own table of them
// (OptionTable) when the program is built: no second list of options to drift.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace dunmoral {

std::string BashCompletion(const std::vector<OptionInfo>& options);
std::string ZshCompletion(const std::vector<OptionInfo>& options);
std::string FishCompletion(const std::vector<OptionInfo>& options);

}  // namespace dunmoral
