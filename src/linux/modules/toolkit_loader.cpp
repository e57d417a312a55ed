#include "modules/toolkit_loader.h"

#include <dlfcn.h>
#include <utility>

#include "modules/module_path.h"
#include "program_end.h"

namespace dunmoral::linux_platform {
namespace {

[[noreturn]] void CannotLoad(const std::string& why) {
    EndProgram("cannot load the window toolkit (" + why + ")");
}

}  // namespace

Toolkit& ToolkitLoader::Load() {
    std::string failure;
    if (Toolkit* toolkit = TryLoad(failure)) return *toolkit;
    CannotLoad(failure);
}

Toolkit* ToolkitLoader::TryLoad(std::string& failure) {
    if (toolkit_) return toolkit_;
    void* module = OpenProgramModule(ToolkitModuleName, failure);
    if (!module) return nullptr;
    auto create = reinterpret_cast<CreateToolkitFunction>(dlsym(module, CreateToolkitSymbol));
    if (!create) {
        failure = std::string(ToolkitModuleName) + " has no entry";
        return nullptr;
    }
    toolkit_ = create(programPath_, &ThisProgramsEnd());
    return toolkit_;
}

bool ToolkitLoader::TryLoadWindows(std::string& failure) {
    Toolkit* toolkit = TryLoad(failure);
    if (!toolkit) {
        failure = "cannot load the window toolkit: " + failure;
        return false;
    }
    return toolkit->CanShowWindows(failure);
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
    std::string why;
    if (!toolkit.CanShowWindows(why)) EndProgram("cannot show the window (" + why + ")");
    if (pendingQuit_) toolkit.GetDesktop().PostQuitMessage(*pendingQuit_);
    toolkit.Run(application, form, windows, x11);
}

}  // namespace dunmoral::linux_platform
