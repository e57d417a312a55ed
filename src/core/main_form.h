// TMainForm: the program's one window and every rule of the wait, the capture, the batch start
// and the about block. It speaks to the platform only through Services and the widget models.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contacts.h"
#include "form_design.h"
#include "options.h"
#include "platform_facts.h"
#include "release_check.h"
#include "services.h"
#include "time_text.h"
#include "widgets.h"
#include "window_lookup.h"

namespace dunmoral {

// What the start-up hands the form besides the services.
struct FormSettings {
    copyrite::ContactStrings contacts;
    brenutil::TimeFormat timeFormat;
    std::string downloadHost;
    PlatformFacts platform;
};

// What one release check found; the fetch fills it away from the loop, the box and the
// opener read it afterwards.
struct ReleaseOutcome {
    bool checked = false;  // the listed date could be split into day, month name and year
    bool newer = false;    // the listed date differs from the build's
    std::string link;      // in: the download link's visible text; out: its target
};

class TMainForm : public TForm {
  public:
    TMainForm(Services& services, TApplication& application, FormSettings settings);
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Controls, named as in the design; the form finds each by that name (ControlByName).
    TLabel Label1{*this, "Label1"}, Label2{*this, "Label2"}, Label3{*this, "Label3"},
        Label4{*this, "Label4"}, Label5{*this, "Label5"}, Label6{*this, "Label6"},
        Label7{*this, "Label7"}, Label8{*this, "Label8"}, Label9{*this, "Label9"},
        Label10{*this, "Label10"}, Label11{*this, "Label11"};
    TLabel CompilerVal{*this, "CompilerVal"}, ReleaseVal{*this, "ReleaseVal"},
        Label14{*this, "Label14"}, Label15{*this, "Label15"}, MyName{*this, "MyName"},
        AutorVal{*this, "AutorVal"}, Strasse{*this, "Strasse"}, Ort{*this, "Ort"},
        TelefonVal{*this, "TelefonVal"}, TelefonRegion{*this, "TelefonRegion"},
        TelefaxVal{*this, "TelefaxVal"}, eMailVal{*this, "eMailVal"},
        InternetVal{*this, "InternetVal"};
    TButton Warten{*this, "Warten"}, Capture{*this, "Capture"};
    TTimer Timer;
    TEdit AppName{*this, "AppName"}, Hinweis{*this, "Hinweis"};
    TGroupBox GroupBox{*this, "GroupBox"};

    // State: with Timer's enabled flag, these make up the whole state of the window.
    WindowHandle TargetHandle = NoWindow;
    bool Capturing = false;

    // Handlers.
    void ReadParam();  // the creation handler: about labels, capture binding, the argument
    void CheckAppName();
    void StartStop();
    void Pruefe();
    void ToggleCapture();
    void GetHandle();
    void eMailValClick(const TLabel& Sender);
    void InternetValClick(const TLabel& Sender);

    void SetTitle(const std::string& Text);
    void UpdateControls();

    // Input: the platform saw the awaited window end or change its title; it is checked now,
    // by the same tick as every 50 ms (nothing happens when no wait runs).
    void AwaitedWindowChanged() { Timer.Tick(); }
    // Input: the user closed the window. The program ends; a wait that options asked for ends
    // as cancelled, so that the script does not take it for a window that has gone.
    void CloseByUser();
    // True once the form has asked the message loop to end, and the exit code it asked for.
    bool QuitPosted() const { return quitPosted_; }
    int ExitCode() const { return exitCode_; }

  private:
    // The release check's steps after the click, each a handler of its own: the fetch's
    // outcome shown in a box, then the answer acted on.
    void ReleaseChecked(const std::shared_ptr<const ReleaseOutcome>& outcome);
    void ReleaseAnswered(const ReleaseOutcome& outcome, MessageAnswer answer);
    void FillAboutLabels();
    void ReadArgument();
    void ApplyDesign();
    void PostQuit(int exitCode);
    void StartLookingFor(std::int64_t deadline);
    bool TargetAppeared();
    bool TimeLimitReached();
    bool CheckWouldOverrun();
    void BeginWait();
    void StopWaiting();
    void ShowLookingStatus();
    WindowHandle LookUp();
    std::vector<FoundWindow> Matches(const WindowCriteria& criteria, unsigned extraFacts);
    std::vector<FoundWindow> TitledMatches();
    bool CriteriaUsable(const WindowCriteria& criteria);
    void ListWindows(const WindowCriteria& criteria);
    std::string FollowMatches();
    void PrintWaitedFor();
    void PrintWindows(const std::vector<FoundWindow>& windows);
    void WritePrinted(const std::string& lines);
    void EndWait(int exitCode);
    // --until present, active, inactive: the wait for a moment other than the window's end; its
    // time limit counts from `start`, as every limit does.
    void StartMoment(const CommandRequest& request, std::int64_t start);
    void CheckMoment();
    bool IsMatch(WindowHandle window);
    void PrintMoment(WindowHandle window);

    Services& services_;
    TApplication& application_;
    FormSettings settings_;
    bool quitPosted_ = false;
    int exitCode_ = 0;
    // The wait was asked for with options: a script reads its end by the exit code, so the
    // user's Cancel ends the program as cancelled rather than opening the window for input.
    bool waitFromOptions_ = false;
    // How the field's title finds its window: the whole title, unless options say otherwise.
    WindowCriteria criteria_;
    bool waitForAll_ = false;  // --all: until no window matches any more
    WaitUntil until_ = WaitUntil::Gone;
    OutputFormat format_ = OutputFormat::Tsv;
    bool everMatched_ = false;            // --until active: a window matched meanwhile
    WindowHandle lastActive_ = NoWindow;  // --until inactive: the match that had the focus
    bool printWindows_ = false;           // --print: each window waited for, once
    std::set<WindowHandle> printed_;      // the windows printed that the wait still follows
    // A --print line could not be written: the wait goes on, but its end is no success.
    bool printLost_ = false;
    // Limits of a batch start's options, in the clock's milliseconds.
    std::optional<std::int64_t> appearDeadline_;  // set while the window is looked for
    std::optional<std::int64_t> timeoutDeadline_;
    // How long the last check took: a check that could not end before a time limit is not
    // begun, so that the limit ends the wait in time.
    std::int64_t lastCheckMilliseconds_ = 0;
    RepeatedLookup lookups_;  // the wait's lookups, kept while the window list is
    // From the click on the web address until an address is handed on; another click meanwhile
    // starts no second check.
    bool releaseCheckRunning_ = false;
    std::string webAddress_;  // the clicked label's text, opened unless a download is
};

}  // namespace dunmoral
