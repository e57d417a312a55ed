#include "toolkit_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "command_line_source.h"

namespace dunmoral::linux_platform {
namespace {

// Beside the program in the build tree; in the installed tree under the library folder.
std::vector<std::string> ModuleCandidates() {
    const std::string path = RunningProgramPath();
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    return {folder + ToolkitModuleName,
            folder + DUNMORAL_MODULE_DIR_FROM_BIN + "/" + ToolkitModuleName};
}

[[noreturn]] void CannotLoad(const std::string& why) {
    std::fprintf(stderr, "dunmoral: cannot load the window toolkit (%s)\n", why.c_str());
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

Toolkit& ToolkitLoader::Load() {
    if (toolkit_) return *toolkit_;
    std::string failures;
    for (const std::string& candidate : ModuleCandidates()) {
        // Never unloaded: the process ends with the toolkit in place.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failures += (failures.empty() ? "" : "; ") + std::string(dlerror());
            continue;
        }
        auto create = reinterpret_cast<CreateToolkitFunction>(dlsym(module, CreateToolkitSymbol));
        if (!create) CannotLoad(candidate + " has no entry");
        toolkit_ = create(programPath_);
        return *toolkit_;
    }
    CannotLoad(failures);
}

bool ToolkitLoader::OpenUrl(const std::string& url) {
    return Load().GetDesktop().OpenUrl(url);
}

void ToolkitLoader::ShowMessageBox(const std::string& message, const std::string& caption,
                                   MessageButtons buttons, MessageAnswered answered) {
    Load().GetDesktop().ShowMessageBox(message, caption, buttons, std::move(answered));
}

bool ToolkitLoader::RunInBackground(std::function<void()> work, std::function<void()> done) {
    return Load().GetDesktop().RunInBackground(std::move(work), std::move(done));
}

void ToolkitLoader::SetBusyCursor(bool busy) {
    Load().GetDesktop().SetBusyCursor(busy);
}

void ToolkitLoader::PostQuitMessage(int exitCode) {
    // Avoids Load, which could end the program with a load error instead of the quit. Before
    // loading, a second quit replaces the first one's code.
    if (toolkit_) {
        toolkit_->GetDesktop().PostQuitMessage(exitCode);
    } else {
        pendingQuit_ = exitCode;
    }
}

std::unique_ptr<HttpResponse> ToolkitLoader::Get(const std::string& url, const std::string& agent) {
    return Load().GetHttp().Get(url, agent);
}

void ToolkitLoader::Run(TApplication& application, TMainForm& form, LinuxWindowSystem& windows,
                        const X11Hooks& x11) {
    Toolkit& toolkit = Load();
    // Must come before the loop starts, since Run returns only after a quit.
    if (pendingQuit_) toolkit.GetDesktop().PostQuitMessage(*pendingQuit_);
    toolkit.Run(application, form, windows, x11);
}

}  // namespace dunmoral::linux_platform
