// The program's side of the toolkit module: loads it at the first need and stands in for its
// desktop and HTTP services until then.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "modules/toolkit.h"

namespace dunmoral::linux_platform {

class ToolkitLoader final : public Desktop, public HttpClient {
  public:
    explicit ToolkitLoader(const char* programPath) : programPath_(programPath) {}

    // The toolkit, loaded now if it is not yet; on failure the program ends with exit code 1.
    Toolkit& Load();
    // The same without ending the program: null, and why in `failure`, when it cannot load.
    Toolkit* TryLoad(std::string& failure);
    // The toolkit loaded and able to show a window here; false, and why in `failure`, when not.
    bool TryLoadWindows(std::string& failure);

    bool OpenUrl(const std::string& url) override;
    void ShowMessageBox(const std::string& message, const std::string& caption,
                        MessageButtons buttons, MessageAnswered answered) override;
    bool RunInBackground(std::function<void()> work, std::function<void()> done) override;
    void SetBusyCursor(bool busy) override;
    // Needs no toolkit: a quit posted before the loop is handed on when the loop starts.
    void PostQuitMessage(int exitCode) override;
    std::unique_ptr<HttpResponse> Get(const std::string& url, const std::string& agent) override;

    // Runs the toolkit's window and loop; a window that cannot be shown ends the program with 1.
    void Run(TApplication& application, TMainForm& form, LinuxWindowSystem& windows,
             const X11Hooks& x11);

  private:
    const char* programPath_;
    Toolkit* toolkit_ = nullptr;
    std::optional<int> pendingQuit_;  // the exit code of a quit posted before the loop
};

}  // namespace dunmoral::linux_platform
