// TMainForm's wait for a moment other than the window's end (--until present, active,
// inactive): no window of its own, decided from the list and the foreground window that every
// window system reports, at every tick and whenever the window system says they changed.
#include "main_form.h"

namespace dunmoral {

void TMainForm::StartMoment(const CommandRequest& request, std::int64_t start) {
    const bool focus = request.options.until != WaitUntil::Present;
    if (focus && !services_.windows.KnowsForeground()) {
        const std::string name = services_.windows.Name();
        services_.console.WriteError(
            "dunmoral: " +
            (name.empty() ? std::string("this window system")
                          : "the window system '" + name + "'") +
            " does not tell which window is active, so --until active and inactive cannot be "
            "used here\n");
        PostQuit(ExitUnusable);
        return;
    }
    criteria_ = request.criteria;
    printWindows_ = request.options.print;
    until_ = request.options.until;
    waitFromOptions_ = true;
    AppName.SetText(criteria_.title);
    if (const auto timeout = request.options.timeoutMilliseconds)
        timeoutDeadline_ = start + *timeout;
    SetState(WindowState::Hidden);
    if (focus) {
        services_.windows.WatchForeground(true);
    } else {
        services_.windows.WatchNewWindows(true);
    }
    Timer.SetEnabled(true);
    CheckMoment();  // the moment may be now already
}

// The criteria hold for the window (never one of the program's own).
bool TMainForm::IsMatch(WindowHandle window) {
    if (window == NoWindow) return false;
    std::string reason;
    const auto matcher = WindowMatcher::Make(criteria_, reason);
    if (!matcher) return false;
    const ListedWindow listed{window, services_.windows.WindowTitle(window)};
    return !matcher->Select(services_.windows, {listed}).empty();
}

void TMainForm::CheckMoment() {
    if (until_ == WaitUntil::Present) {
        const WindowHandle found = LookUp();
        if (found == NoWindow) return;
        PrintMoment(found);
        EndWait(ExitDone);
        return;
    }
    const WindowHandle active = services_.windows.ForegroundWindow();
    const bool matching = IsMatch(active);
    if (until_ == WaitUntil::Active) {
        if (matching) {
            PrintMoment(active);
            EndWait(ExitDone);
        } else if (!everMatched_) {
            everMatched_ = LookUp() != NoWindow;  // for the code of a time limit
        }
        return;
    }
    if (matching) {
        lastActive_ = active;
        return;
    }
    PrintMoment(lastActive_);  // the window that lost the focus, when one had it
    EndWait(ExitDone);
}

void TMainForm::PrintMoment(WindowHandle window) {
    if (window == NoWindow || !printWindows_) return;
    WindowSystem& windows = services_.windows;
    const ListedWindow found{window, windows.WindowTitle(window)};
    PrintWindows({{found, windows.ReadFacts({window}, FactClasses | FactProcess).at(0)}});
}

}  // namespace dunmoral
