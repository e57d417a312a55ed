#include "kwin/kwin_window_system.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kwin/kwin_report.h"
#include "kwin/kwin_script.h"
#include "program_end.h"
#include "session_bus/session_bus.h"
#include "window_list/listed_window_system.h"

namespace dunmoral::linux_platform {

extern const char KWinReportScript[];  // kwin/window_report.js, built in

namespace {

using Clock = std::chrono::steady_clock;
// KWin runs the script within milliseconds of being asked; this bounds a KWin that does not.
constexpr auto StartTimeout = std::chrono::seconds(5);

class KWinProtocol final : public WindowListProtocol {
  public:
    KWinProtocol(std::unique_ptr<SessionBus> bus, std::unique_ptr<KWinReport> report)
        : bus_(std::move(bus)), report_(std::move(report)) {}
    ~KWinProtocol() override { UnloadKWinScript(bus_->Bus()); }

    int EventFd() const override { return bus_->EventFd(); }
    bool KnowsProcesses() const override { return true; }

    void DispatchArrived() override {
        bus_->DispatchArrived();
        // The script stops at its first error; what it reports from then on cannot be trusted.
        if (report_->Failure()) EndProgram("KWin's window report failed: " + *report_->Failure());
    }

    // KWin answers on its main thread, where the script runs: the reports it made before are on
    // their way ahead of the answer, and are read with it.
    void Synchronise() override {
        bool loaded = false, timedOut = false;
        std::string why;
        if (!AskKWinScriptLoaded(bus_->Bus(), loaded, timedOut, why)) {
            if (timedOut) EndProgram("KWin did not answer (" + why + ")");
            EndForLostPeer(sd_bus_is_open(bus_->Bus()) > 0 ? "KWin" : "the session bus", why);
        }
        if (!loaded) EndProgram("KWin no longer runs Dunmoral's window report (it was unloaded)");
        DispatchArrived();
    }

  private:
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<KWinReport> report_;
};

std::unique_ptr<LinuxWindowSystem> Refuse(ServiceOffer& offer, sd_bus* bus,
                                          const std::string& why) {
    std::fprintf(stderr, "dunmoral: %s\n", why.c_str());
    UnloadKWinScript(bus);
    offer = ServiceOffer::Refused;
    return nullptr;
}

// Reads the reports until the script says it has told every window, or failed; false when
// the time ran out first.
bool AwaitStart(SessionBus& bus, const KWinReport& report, Clock::time_point deadline) {
    while (!report.Ready() && !report.Failure()) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        const int waited = sd_bus_wait(bus.Bus(), static_cast<std::uint64_t>(usec));
        if (waited < 0) EndForLostPeer("the session bus", std::strerror(-waited));
        bus.DispatchArrived();
    }
    return true;
}

// Loads and runs the script; true once it has reported every window.
bool StartScript(SessionBus& bus, const std::string& kwin, const std::string& secret,
                 const KWinReport& report, std::string& why) {
    const char* ourName = nullptr;
    if (sd_bus_get_unique_name(bus.Bus(), &ourName) < 0) {
        why = "the session bus gave no name";
        return false;
    }
    int id = -1;
    if (!LoadKWinScript(bus.Bus(), kwin, KWinScriptFor(ourName, secret), id, why) ||
        !RunKWinScript(bus.Bus(), id, why))
        return false;
    // KWin 5 answers the run once the script has run, so its first reports are here already.
    // When none are, the number KWin gave ours was an older script's too (KWin 5.27 numbers a
    // new script by how many are loaded) and the run reached that one; KWin's start runs every
    // loaded script that does not run yet, ours among them.
    bus.DispatchArrived();
    if (!report.Ready() && !report.Failure() && !StartKWinScripts(bus.Bus(), why)) return false;
    const bool answered = AwaitStart(bus, report, Clock::now() + StartTimeout);
    RemoveKWinScriptFile();
    if (report.Failure()) {
        why = "KWin's window report failed: " + *report.Failure();
        return false;
    }
    if (!answered) why = "KWin did not run Dunmoral's window report (no answer within 5 s)";
    return answered;
}

// kwin_wayland_wrapper as the kernel names its process (15 characters at most).
constexpr char WrapperProcessName[] = "kwin_wayland_wr";

// Whether the connection `kwin` (the owner of KWin's name) is this session's compositor: its
// process is the one at the other end of the Wayland socket, or was started by that one when
// that is KWin's wrapper. Plasma's session starts kwin_wayland_wrapper, which makes the socket,
// starts kwin_wayland with it (and again after a crash) and starts nothing else. Any other
// program of the session could own KWin's name; none of them serves the session's socket.
bool IsSessionsCompositor(SessionBus& bus, const std::string& kwin) {
    const std::optional<pid_t> compositor = WaylandCompositorProcess();
    const std::optional<pid_t> owner = bus.ConnectionProcess(kwin);
    if (!compositor || !owner) return false;
    if (*owner == *compositor) return true;
    const std::optional<ProcessFacts> started = ReadProcessFacts(*owner);
    const std::optional<ProcessFacts> wrapper = ReadProcessFacts(*compositor);
    return started && wrapper && started->parent == *compositor &&
           wrapper->name == WrapperProcessName;
}

}  // namespace

std::string KWinScriptFor(const std::string& ourName, const std::string& secret) {
    std::string script = KWinReportScript;
    for (const auto& [placeholder, value] :
         {std::pair<std::string, const std::string&>{"@DUNMORAL_BUS_NAME@", ourName},
          std::pair<std::string, const std::string&>{"@DUNMORAL_SECRET@", secret}})
        script.replace(script.find(placeholder), placeholder.size(), value);
    return script;
}

std::unique_ptr<LinuxWindowSystem> OpenKWinWindowSystem(const char* name, ServiceOffer& offer) {
    offer = ServiceOffer::Absent;
    // An X11 session keeps X11, even under KWin.
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return nullptr;
    auto bus = SessionBus::Open();
    if (!bus) return nullptr;
    sd_bus_set_method_call_timeout(bus->Bus(), CallTimeoutUsec);
    const std::optional<std::string> kwin = bus->NameOwner(KWinBusName);
    // A name that anyone may own: KWin is the one that is this session's compositor.
    if (!kwin || !IsSessionsCompositor(*bus, *kwin)) return nullptr;
    // From here on everything goes to and is taken from that connection, by its unique name.
    if (!bus->EndWhenPeerGone(*kwin, "KWin"))
        return Refuse(offer, nullptr, "KWin left the session bus as it was asked for its windows");
    const std::optional<std::string> secret = NewReportSecret();
    if (!secret)
        return Refuse(offer, nullptr, "the system gives no random bytes for the KWin script");
    auto windows = std::make_unique<WindowList>();
    bool registered = false;
    auto report = std::make_unique<KWinReport>(
        bus->Bus(), *kwin, *secret, *windows,
        [raw = bus->Bus(), kwin = *kwin](const std::string& key) {
            return AskKWinForTitle(raw, kwin, key);
        },
        registered);
    if (!registered)
        return Refuse(offer, nullptr, "cannot offer KWin an object on the session bus");
    // Before any thread exists: from the script's load on, a thread of ours takes these signals.
    HoldEndingSignals();
    std::string why;
    if (!StartScript(*bus, *kwin, *secret, *report, why)) return Refuse(offer, bus->Bus(), why);
    offer = ServiceOffer::Ready;
    return std::make_unique<ListedWindowSystem>(
        name, std::move(windows),
        std::make_unique<KWinProtocol>(std::move(bus), std::move(report)));
}

}  // namespace dunmoral::linux_platform
