#include "kwin/kwin_script.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "kwin/kwin_report.h"
#include "program_end.h"
#include "session_bus/session_bus.h"

namespace dunmoral::linux_platform {

namespace {

constexpr char ScriptingPath[] = "/Scripting";
constexpr char ScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr char ScriptInterface[] = "org.kde.kwin.Script";
constexpr int SlotCount = 64;
// A slot is held by owning this name with its number on the session bus: the bus daemon lets one
// connection at a time own it, whatever runtime folder each run has, and takes it from a process
// that ends however it ends. So one KWin (one session bus) gives each run a plugin name of its own.
constexpr char SlotNamePrefix[] = "org.example.Dunmoral.KWinSlot";
// The end of the program waits this long at most for its last message to be written.
constexpr auto FlushLimit = std::chrono::seconds(1);

// What the end of the program needs to take the script back: set once, before the thread that
// takes the signals starts, and kept to the end of the process.
struct LoadedScript {
    std::string kwin;  // KWin's unique bus name: every call goes to its connection
    std::string pluginName;
    sd_bus* mainBus = nullptr;  // the loading thread's connection, for an end on that thread
    // Opened at the load, for an end on any other thread (a signal's): opening a connection then
    // would wait for a bus that may not answer.
    sd_bus* spareBus = nullptr;
    std::thread::id mainThread;
    std::once_flag unloaded;
    std::mutex fileMutex;
    std::string filePath;  // empty once removed
};

LoadedScript& Loaded() {
    static auto* loaded = new LoadedScript;  // never destroyed: the end hooks may run after main
    return *loaded;
}

// One method call to KWin with a bounded wait.
class KWinCall {
  public:
    KWinCall(sd_bus* bus, const char* path, const char* interface, const char* method) : bus_(bus) {
        const std::string& kwin = Loaded().kwin;
        result_ = sd_bus_message_new_method_call(
            bus, &message_, kwin.empty() ? KWinBusName : kwin.c_str(), path, interface, method);
    }
    ~KWinCall() {
        sd_bus_message_unref(message_);
        sd_bus_message_unref(reply_);
        sd_bus_error_free(&error_);
    }
    KWinCall(const KWinCall&) = delete;
    KWinCall& operator=(const KWinCall&) = delete;

    KWinCall& With(const std::string& text) {
        if (result_ >= 0) result_ = sd_bus_message_append(message_, "s", text.c_str());
        return *this;
    }
    bool Send(std::uint64_t timeoutUsec = CallTimeoutUsec) {
        if (result_ >= 0) result_ = sd_bus_call(bus_, message_, timeoutUsec, &error_, &reply_);
        return result_ >= 0;
    }
    // Sends it without waiting for the answer: once it is written, the bus delivers it in
    // order, also when this process ends right after. A bus that does not read is given a
    // second at most.
    bool Post() {
        if (result_ >= 0) result_ = sd_bus_message_set_expect_reply(message_, 0);
        if (result_ >= 0) result_ = sd_bus_send(bus_, message_, nullptr);
        return result_ >= 0 && FlushWithin(FlushLimit);
    }
    sd_bus_message* Reply() const { return reply_; }
    bool Failed(const char* errorName) const { return sd_bus_error_has_name(&error_, errorName); }
    bool TimedOut() const { return result_ == -ETIMEDOUT; }
    std::string Why() const { return error_.message ? error_.message : std::strerror(-result_); }

  private:
    bool FlushWithin(std::chrono::steady_clock::duration limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::uint64_t queued = 0;
            if (sd_bus_get_n_queued_write(bus_, &queued) < 0) return false;
            if (queued == 0) return true;
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) return false;
            const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            if (sd_bus_wait(bus_, static_cast<std::uint64_t>(usec)) < 0 ||
                sd_bus_process(bus_, nullptr) < 0)
                return false;
        }
    }

    sd_bus* bus_;
    sd_bus_message* message_ = nullptr;
    sd_bus_message* reply_ = nullptr;
    sd_bus_error error_ = SD_BUS_ERROR_NULL;
    int result_;
};

// The signals that end a program and that it does not ignore: one started with a signal ignored
// (nohup, or a background job of a shell) keeps ignoring it.
sigset_t EndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&signals, number);
    }
    return signals;
}

sigset_t& HeldSignals() {
    static sigset_t held;
    return held;
}

// The held signals come here: the script is taken back, then the signal ends the process as it
// would have without us.
void GuardAgainstEndingSignals() {
    std::thread([] {
        int number = 0;
        while (sigwait(&HeldSignals(), &number) != 0) {
        }
        UnloadKWinScript(nullptr);
        signal(number, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, number);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(number);
        _exit(128 + number);  // not reached: the default action of each held signal ends us
    }).detach();
}

void UnloadAtProgramEnd() {
    LoadedScript& loaded = Loaded();
    // The loading thread's connection serves it only there; any other thread takes the spare.
    UnloadKWinScript(std::this_thread::get_id() == loaded.mainThread ? loaded.mainBus : nullptr);
}

// The lowest slot that no running Dunmoral of this session holds, by its name on the bus; the
// name stays with this connection, whose end (however the process ends) lets it go.
bool TakeSlot(sd_bus* bus, int& slot, std::string& why) {
    for (slot = 0; slot < SlotCount; ++slot) {
        const std::string name = SlotNamePrefix + std::to_string(slot);
        const int taken = sd_bus_request_name(bus, name.c_str(), 0);
        if (taken > 0) return true;
        if (taken != -EEXIST) {
            why = "the session bus refused the name " + name + " (" + std::strerror(-taken) + ")";
            return false;
        }
    }
    why = "every one of the " + std::to_string(SlotCount) + " KWin script slots is taken";
    return false;
}

// The XDG rules: a folder of the user's own that nobody else may enter. Another user who could
// write there could swap our script before KWin reads it.
bool PrivateRuntimeDir(std::string& dir, std::string& why) {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (!named || !*named) {
        why = "XDG_RUNTIME_DIR is not set: no private place for the KWin script";
        return false;
    }
    dir = named;
    struct stat folder {};
    if (lstat(named, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        why = "XDG_RUNTIME_DIR (" + dir + ") is not a folder: no private place for the KWin script";
        return false;
    }
    if (folder.st_uid != geteuid() || (folder.st_mode & 077) != 0) {
        why = "XDG_RUNTIME_DIR (" + dir +
              ") is not the user's alone (it must be theirs, with no access for others): no "
              "private place for the KWin script";
        return false;
    }
    return true;
}

// A private file (mode 0600) of a name nobody else can take, for KWin to read the script from.
bool WriteScriptFile(const std::string& runtimeDir, const std::string& script, std::string& path,
                     std::string& why) {
    path = runtimeDir + "/dunmoral-kwin-XXXXXX";
    const int file = mkostemp(path.data(), O_CLOEXEC);
    if (file < 0) {
        why = "cannot write the KWin script in " + runtimeDir + " (" + std::strerror(errno) + ")";
        path.clear();
        return false;
    }
    std::size_t written = 0;
    while (written < script.size()) {
        const ssize_t part = write(file, script.data() + written, script.size() - written);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) break;
        written += static_cast<std::size_t>(part);
    }
    const bool complete = close(file) == 0 && written == script.size();
    if (!complete) {
        why = "cannot write the KWin script in " + runtimeDir;
        unlink(path.c_str());
        path.clear();
    }
    return complete;
}

// KWin takes a plugin name once; the old script's end comes a moment after unloadScript.
bool LoadUnderName(sd_bus* bus, const std::string& path, const std::string& name, int& id,
                   std::string& why) {
    KWinCall(bus, ScriptingPath, ScriptingInterface, "unloadScript").With(name).Send();
    for (int attempt = 0; attempt < 100; ++attempt) {
        KWinCall load(bus, ScriptingPath, ScriptingInterface, "loadScript");
        if (!load.With(path).With(name).Send()) {
            why = "KWin did not load the script (" + load.Why() + ")";
            return false;
        }
        if (sd_bus_message_read(load.Reply(), "i", &id) < 0) id = -1;
        if (id >= 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why = "KWin refused to load the script under the name " + name;
    return false;
}

}  // namespace

void HoldEndingSignals() {
    HeldSignals() = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &HeldSignals(), nullptr);
}

bool LoadKWinScript(sd_bus* bus, const std::string& kwin, const std::string& script, int& id,
                    std::string& why) {
    Loaded().kwin = kwin;
    std::string runtimeDir;
    if (!PrivateRuntimeDir(runtimeDir, why)) return false;
    int slot = 0;
    if (!TakeSlot(bus, slot, why)) return false;
    LoadedScript& loaded = Loaded();
    const char* spareName = nullptr;  // asked now, so that the connection is ready now
    if (sd_bus_open_user(&loaded.spareBus) < 0 ||
        sd_bus_get_unique_name(loaded.spareBus, &spareName) < 0) {
        why = "cannot open a second connection to the session bus";
        return false;
    }
    loaded.pluginName = "dunmoral-report-" + std::to_string(slot);
    loaded.mainBus = bus;
    loaded.mainThread = std::this_thread::get_id();
    if (!WriteScriptFile(runtimeDir, script, loaded.filePath, why)) return false;
    // From here on the script may be in KWin: every way the program ends takes it back.
    GuardAgainstEndingSignals();
    AtProgramEnd(&UnloadAtProgramEnd);
    return LoadUnderName(bus, loaded.filePath, loaded.pluginName, id, why);
}

bool RunKWinScript(sd_bus* bus, int id, std::string& why) {
    // KWin 6 serves each script at /Scripting/Script<id>, KWin 5 at /<id>.
    const std::string number = std::to_string(id);
    for (const std::string& path : {"/Scripting/Script" + number, "/" + number}) {
        KWinCall run(bus, path.c_str(), ScriptInterface, "run");
        if (run.Send()) return true;
        if (!run.Failed(SD_BUS_ERROR_UNKNOWN_OBJECT) && !run.Failed(SD_BUS_ERROR_UNKNOWN_METHOD) &&
            !run.Failed(SD_BUS_ERROR_UNKNOWN_INTERFACE)) {
            why = "KWin did not run the script (" + run.Why() + ")";
            return false;
        }
    }
    why = "KWin offers no script " + number + " to run";
    return false;
}

bool StartKWinScripts(sd_bus* bus, std::string& why) {
    KWinCall start(bus, ScriptingPath, ScriptingInterface, "start");
    if (start.Send()) return true;
    why = "KWin did not start the script (" + start.Why() + ")";
    return false;
}

bool AskKWinScriptLoaded(sd_bus* bus, bool& loaded, bool& timedOut, std::string& why) {
    KWinCall ask(bus, ScriptingPath, ScriptingInterface, "isScriptLoaded");
    int answer = 0;
    const bool answered =
        ask.With(Loaded().pluginName).Send() && sd_bus_message_read(ask.Reply(), "b", &answer) >= 0;
    loaded = answer != 0;
    timedOut = ask.TimedOut();
    if (!answered) why = ask.Why();
    return answered;
}

void RemoveKWinScriptFile() {
    LoadedScript& loaded = Loaded();
    const std::lock_guard lock(loaded.fileMutex);
    if (!loaded.filePath.empty()) unlink(loaded.filePath.c_str());
    loaded.filePath.clear();
}

void UnloadKWinScript(sd_bus* bus) {
    LoadedScript& loaded = Loaded();
    if (loaded.pluginName.empty()) return;
    std::call_once(loaded.unloaded, [&loaded, bus] {
        // The program ends right after: waiting for KWin's answer would only delay its end.
        if (sd_bus* via = bus ? bus : loaded.spareBus)
            KWinCall(via, ScriptingPath, ScriptingInterface, "unloadScript")
                .With(loaded.pluginName)
                .Post();
        RemoveKWinScriptFile();
    });
}

}  // namespace dunmoral::linux_platform
