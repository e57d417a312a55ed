#include "main_form.h"

#include <exception>
#include <memory>
#include <utility>

#include "about_text.h"
#include "command_line.h"
#include "options.h"

namespace dunmoral {

namespace {

const std::string IdleCaption = "wait for program terminating";
const std::string WaitingPrefix = "waiting for ";
const std::string WaitingForInput = "waiting for input";
const std::string NotFoundSuffix = " not found";
const std::string LookingPrefix = "looking for ";
const std::string CaptureHint = "please click on target window";
const std::string ProgramName = "Dunmoral";
const std::string ProgramFileName = "Dunmoral.exe";

const std::string CheckFailedText = "Could not check the release of this program.";
const std::string NewReleaseText =
    "There is a new release of this program! Would you like to download it now?";
const std::string LatestReleaseText = "This program is the latest release.";

}  // namespace

TMainForm::TMainForm(Services& services, TApplication& application, FormSettings settings)
    : services_(services), application_(application), settings_(std::move(settings)) {
    ApplyDesign();
    OnActivate = OnClick = OnDblClick = [this] { CheckAppName(); };
    OnDeactivate = [this] { GetHandle(); };
    AppName.OnChange = [this] { CheckAppName(); };
    Warten.OnClick = [this] { StartStop(); };
    Capture.OnClick = [this] { ToggleCapture(); };
    Timer.OnTimer = [this] { Pruefe(); };
    eMailVal.OnClick = [this] { eMailValClick(eMailVal); };
    InternetVal.OnClick = [this] { InternetValClick(InternetVal); };
}

void TMainForm::ApplyDesign() {
    SetText(std::string(MainFormDesign.caption));
    for (const ControlDesign& design : MainFormControls()) {
        TControl* control = ControlByName(design.name);
        control->SetText(std::string(design.text));
        control->SetEnabled(design.enabled);
        if (design.defaultButton) SetDefaultButton(&Warten);
    }
    // A shell script runs the program by its bare name; only a Windows batch needs "start /wait".
    if (!settings_.platform.batchExample) {
        Label1.SetText("for use in shell scripts");
        Label3.SetText("");
    }
    Timer.SetInterval(50);
}

void TMainForm::ReadParam() {
    FillAboutLabels();
    application_.OnDeactivate = [this] { GetHandle(); };
    ReadArgument();
}

void TMainForm::FillAboutLabels() {
    const copyrite::ContactStrings& contacts = settings_.contacts;
    AutorVal.SetText(contacts.AuthorText);
    Strasse.SetText(contacts.StreetText);
    Ort.SetText(contacts.CityText);
    TelefonRegion.SetText(contacts.PhoneRegionText);
    TelefonVal.SetText(contacts.PhoneText);
    TelefaxVal.SetText(contacts.FaxText);
    eMailVal.SetText(contacts.EMailText);
    InternetVal.SetText(contacts.WebText);
    CompilerVal.SetText(zusatz::CompilerName());
    ReleaseVal.SetText(zusatz::ReleaseText(ReleaseYear, ReleaseMonth, ReleaseDay));
}

// Batch start: exactly one non-empty argument, or the title behind the options, is the title to
// wait for.
void TMainForm::ReadArgument() {
    CommandLineSource& commandLine = services_.commandLine;
    MyName.SetText(
        zusatz::ExeBaseName(commandLine.ModulePath(), settings_.platform.pathSeparators));
    TargetHandle = NoWindow;
    const CommandRequest request = ReadRequest(commandLine, settings_.platform.windowsOptions);
    format_ = request.format;
    // The limits count from here: the first lookup among many windows takes its time too.
    const std::int64_t start = services_.clock.MonotonicMilliseconds();
    if (request.request == Request::List) {
        ListWindows(request.criteria);
        return;
    }
    const WindowCriteria& criteria = request.criteria;
    // A class or a process alone names the window too; an empty title alone opens the window.
    const bool batch = request.request == Request::Wait &&
                       (!criteria.title.empty() || criteria.className || criteria.processId);
    if (batch && !CriteriaUsable(criteria)) return;
    if (batch && request.options.until != WaitUntil::Gone) {
        StartMoment(request, start);
        return;
    }
    if (batch) {
        criteria_ = criteria;
        waitForAll_ = request.options.all;
        printWindows_ = request.options.print;
        // One lookup: the field's change would look the title up once more.
        const Event onChange = std::exchange(AppName.OnChange, nullptr);
        AppName.SetText(criteria.title);
        AppName.OnChange = onChange;
        TargetHandle = LookUp();
        if (TargetHandle == NoWindow && !criteria.title.empty())
            Hinweis.SetText(criteria.title + NotFoundSuffix);
    }
    UpdateControls();
    if (!batch) return;
    waitFromOptions_ = request.optionsGiven;
    lastCheckMilliseconds_ = services_.clock.MonotonicMilliseconds() - start;
    if (const auto timeout = request.options.timeoutMilliseconds)
        timeoutDeadline_ = start + *timeout;
    if (TargetHandle != NoWindow) {
        SetState(WindowState::Minimized);
        BeginWait();
        UpdateControls();
    } else if (const auto appear = request.options.appearMilliseconds) {
        SetState(WindowState::Minimized);
        StartLookingFor(start + *appear);
    }
    // A window that vanished at any lookup before the wait could start counts as gone: a
    // script waiting for this program must never be left waiting for a wait that never ran.
    // Where only part of the session is seen, a window not found is not known to be gone.
    const bool unseen = TargetHandle == NoWindow && !services_.windows.SeesEveryWindow();
    if (!Timer.Enabled()) PostQuit(unseen ? ExitUnusable : ExitDone);
}

// The wait runs before its window exists: each tick looks the title up until it appears.
void TMainForm::StartLookingFor(std::int64_t deadline) {
    appearDeadline_ = deadline;
    Timer.SetEnabled(true);
    services_.windows.WatchNewWindows(true);
    ShowLookingStatus();
    UpdateControls();
}

// While the window is looked for, the status line says so with the time of the last look.
void TMainForm::ShowLookingStatus() {
    const std::string time =
        brenutil::TimeText(settings_.timeFormat, services_.clock.LocalTimeOfDay());
    Hinweis.SetText(time + " " + LookingPrefix + AppName.Text());
}

// Looks for the window while the wait has none; true once there is one to wait for.
bool TMainForm::TargetAppeared() {
    if (!appearDeadline_) return true;
    if (services_.clock.MonotonicMilliseconds() >= *appearDeadline_) {
        EndWait(ExitNotAppeared);
        return false;
    }
    const WindowHandle found = LookUp();
    if (found == NoWindow) {
        if (services_.clock.MonotonicMilliseconds() >= *appearDeadline_) {
            EndWait(ExitNotAppeared);
        } else {
            ShowLookingStatus();
        }
        return false;
    }
    appearDeadline_.reset();
    if (!waitForAll_) services_.windows.WatchNewWindows(false);
    TargetHandle = found;
    Hinweis.SetText("");
    services_.windows.Watch(TargetHandle);
    PrintWaitedFor();
    return true;
}

// The nearest limit comes before a check as long as the last one could end: the check is left
// out, and the tick that reaches the limit ends the wait. A check that ran past a limit
// anyway ends the wait by it, unless it saw the wait's end.
bool TMainForm::CheckWouldOverrun() {
    const std::int64_t now = services_.clock.MonotonicMilliseconds();
    const auto before = [&](const std::optional<std::int64_t>& deadline) {
        return deadline && now < *deadline && now + lastCheckMilliseconds_ > *deadline;
    };
    return before(timeoutDeadline_) || before(appearDeadline_);
}

bool TMainForm::TimeLimitReached() {
    if (!timeoutDeadline_ || services_.clock.MonotonicMilliseconds() < *timeoutDeadline_)
        return false;
    // The moment did not come: a window that never matched did not appear; one that matched
    // but never became active, or stayed active, was still there.
    const bool neverThere = appearDeadline_ || until_ == WaitUntil::Present ||
                            (until_ == WaitUntil::Active && !everMatched_);
    EndWait(neverThere ? ExitNotAppeared : ExitTimedOut);
    return true;
}

// The timer stops and so does every watch of the wait.
void TMainForm::StopWaiting() {
    Timer.SetEnabled(false);
    services_.windows.Watch(NoWindow);
    if (appearDeadline_ || waitForAll_ || until_ == WaitUntil::Present)
        services_.windows.WatchNewWindows(false);
    if (until_ == WaitUntil::Active || until_ == WaitUntil::Inactive)
        services_.windows.WatchForeground(false);
    appearDeadline_.reset();
}

// The wait is over and so is the program.
void TMainForm::EndWait(int exitCode) {
    StopWaiting();
    PostQuit(exitCode);
    UpdateControls();
}

void TMainForm::CloseByUser() {
    if (quitPosted_) return;  // the wait has already ended with its own code
    EndWait(Timer.Enabled() && waitFromOptions_ ? ExitCancelled : ExitDone);
}

void TMainForm::PostQuit(int exitCode) {
    quitPosted_ = true;
    // The window is gone, yet the script did not get every line it asked for.
    exitCode_ = printLost_ && exitCode == ExitDone ? ExitUnusable : exitCode;
    services_.desktop.PostQuitMessage(exitCode);
}

void TMainForm::CheckAppName() {
    if (!Timer.Enabled() && !AppName.Text().empty()) {
        TargetHandle = LookUp();
        Hinweis.SetText(TargetHandle == NoWindow ? AppName.Text() + NotFoundSuffix : "");
    }
    UpdateControls();
}

void TMainForm::StartStop() {
    if (Timer.Enabled() && waitFromOptions_) {
        EndWait(ExitCancelled);
        return;
    }
    if (Timer.Enabled()) {
        // Cancelled: from here on the window is for interactive use.
        StopWaiting();
        Hinweis.SetText(WaitingForInput);
    } else {
        CheckAppName();
        if (TargetHandle != NoWindow) BeginWait();
    }
    UpdateControls();
}

// The wait for the window found: its watch, and for --all the watch of every window.
void TMainForm::BeginWait() {
    Hinweis.SetText("");
    Timer.SetEnabled(true);
    services_.windows.Watch(TargetHandle);
    if (waitForAll_) services_.windows.WatchNewWindows(true);
    PrintWaitedFor();
}

void TMainForm::Pruefe() {
    if (until_ != WaitUntil::Gone) {
        if (!TimeLimitReached()) CheckMoment();
        return;
    }
    if (TimeLimitReached() || CheckWouldOverrun()) return;
    const std::int64_t started = services_.clock.MonotonicMilliseconds();
    const bool appeared = TargetAppeared();
    const std::string title = !appeared     ? std::string()
                              : waitForAll_ ? FollowMatches()
                                            : CutTitle(services_.windows.WindowTitle(TargetHandle));
    lastCheckMilliseconds_ = services_.clock.MonotonicMilliseconds() - started;
    if (!Timer.Enabled()) return;  // the appear limit has ended the wait
    if (appeared && title.empty()) {
        // The window is gone, untitled or unreadable: the wait is over and so is the program.
        EndWait(ExitDone);
        return;
    }
    if (TimeLimitReached() || !appeared) return;
    AppName.SetText(title);
    SetTitle(WaitingPrefix + AppName.Text());
    const std::string time =
        brenutil::TimeText(settings_.timeFormat, services_.clock.LocalTimeOfDay());
    Hinweis.SetText(time + " " + WaitingPrefix + AppName.Text());
    UpdateControls();
}

void TMainForm::ToggleCapture() {
    Capturing = !Capturing;
    if (Capturing) {
        Hinweis.SetText(CaptureHint);
    } else {
        CheckAppName();
    }
    UpdateControls();
}

void TMainForm::GetHandle() {
    if (Capturing) {
        TargetHandle = services_.windows.ForegroundWindow();
        const std::string title = CutTitle(services_.windows.WindowTitle(TargetHandle));
        if (!title.empty()) AppName.SetText(title);
        SetFocus();
    }
    UpdateControls();
}

void TMainForm::eMailValClick(const TLabel& Sender) {
    const std::string url = "mailto:" + Sender.Text() + " ? subject=" + ProgramName;
    services_.desktop.OpenUrl(url);
}

// The check runs from the click until an address is handed on, under the busy cursor. The
// fetch runs away from the loop and the box is shown by the loop, so the wait's checks and
// limits go on meanwhile; once the wait has ended the program, nothing more is shown or opened.
void TMainForm::InternetValClick(const TLabel& Sender) {
    if (releaseCheckRunning_) return;
    releaseCheckRunning_ = true;
    webAddress_ = Sender.Text();
    Desktop& desktop = services_.desktop;
    desktop.SetBusyCursor(true);
    auto outcome = std::make_shared<ReleaseOutcome>();
    outcome->link = ProgramFileName;
    // Touches only the outcome, the HTTP client and copies: it runs on another thread.
    auto fetch = [outcome, &http = services_.http, host = settings_.downloadHost,
                  upper = settings_.platform.upperCase] {
        try {
            outcome->checked =
                zusatz::CheckRelease(http, host, outcome->link, ReleaseYear, ReleaseMonth,
                                     ReleaseDay, outcome->newer, upper);
        } catch (const std::exception&) {
            outcome->checked = false;  // no memory for the page: a failed check
        }
    };
    auto fetched = [this, outcome] {
        application_.Dispatch([this, outcome] { ReleaseChecked(outcome); });
    };
    // Without a thread for the fetch, the check has failed.
    if (!desktop.RunInBackground(fetch, fetched)) ReleaseChecked(outcome);
}

void TMainForm::ReleaseChecked(const std::shared_ptr<const ReleaseOutcome>& outcome) {
    if (quitPosted_) return;
    const bool offered = outcome->checked && outcome->newer;
    const std::string& message =
        !outcome->checked ? CheckFailedText : (offered ? NewReleaseText : LatestReleaseText);
    services_.desktop.ShowMessageBox(
        message, Text(), offered ? MessageButtons::YesNo : MessageButtons::Ok,
        [this, outcome](MessageAnswer answer) {
            application_.Dispatch([this, outcome, answer] { ReleaseAnswered(*outcome, answer); });
        });
}

void TMainForm::ReleaseAnswered(const ReleaseOutcome& outcome, MessageAnswer answer) {
    if (quitPosted_) return;
    // Only a web address goes to the shell: a link to a local file or another scheme found on
    // the page is not opened, and the web address is opened instead.
    std::string target = webAddress_;
    if (outcome.checked && outcome.newer && answer == MessageAnswer::Yes) {
        const std::string url =
            zusatz::SafeDownloadUrl(outcome.link, zusatz::DownloadPageUrl(settings_.downloadHost));
        if (!url.empty()) target = url;
    }
    services_.desktop.OpenUrl(target);
    services_.desktop.SetBusyCursor(false);
    releaseCheckRunning_ = false;
}

void TMainForm::SetTitle(const std::string& Text) {
    SetText(Text);
    application_.SetText(Text);
}

void TMainForm::UpdateControls() {
    if (Timer.Enabled()) {
        AppName.SetEnabled(false);
        Capture.SetEnabled(false);
        Warten.SetText("&Cancel");
        Capturing = false;
        SetTitle(WaitingPrefix + AppName.Text());
    } else {
        AppName.SetEnabled(true);
        Capture.SetEnabled(true);
        Warten.SetText("&Start");
        Warten.SetEnabled(TargetHandle != NoWindow);
        SetTitle(IdleCaption);
    }
    if (Capturing) {
        Capture.SetText("&OK");
        Warten.SetEnabled(false);
    } else {
        Capture.SetText("&Capture");
        // Cancel works while the window is still looked for, when there is no target yet.
        Warten.SetEnabled(Timer.Enabled() || TargetHandle != NoWindow);
    }
}

}  // namespace dunmoral
