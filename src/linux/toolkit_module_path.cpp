#include "toolkit_module_path.h"

namespace dunmoral::linux_platform {

std::vector<std::string> ToolkitModuleCandidates(const std::string& programPath,
                                                 std::string_view moduleDirFromBin) {
    if (programPath.empty() || programPath.front() != '/') return {};
    const std::string folder = programPath.substr(0, programPath.find_last_of('/') + 1);
    return {folder + ToolkitModuleName,
            folder + std::string(moduleDirFromBin) + "/" + ToolkitModuleName};
}

}  // namespace dunmoral::linux_platform
