#include "modules/module_path.h"

#include <dlfcn.h>

#include "command_line_source.h"

namespace dunmoral::linux_platform {

std::vector<std::string> ModuleCandidates(const std::string& programPath,
                                          std::string_view moduleDirFromBin,
                                          std::string_view moduleName) {
    if (programPath.empty() || programPath.front() != '/') return {};
    const std::string folder = programPath.substr(0, programPath.find_last_of('/') + 1);
    const std::string name(moduleName);
    return {folder + name, folder + std::string(moduleDirFromBin) + "/" + name};
}

void* OpenProgramModule(std::string_view moduleName, std::string& failure) {
    const auto candidates =
        ModuleCandidates(RunningProgramPath(), DUNMORAL_MODULE_DIR_FROM_BIN, moduleName);
    failure = candidates.empty()
                  ? "cannot tell the program's own folder: /proc/self/exe is unreadable"
                  : "";
    for (const std::string& candidate : candidates) {
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        failure += (failure.empty() ? "" : "; ") + std::string(dlerror());
    }
    return nullptr;
}

}  // namespace dunmoral::linux_platform
