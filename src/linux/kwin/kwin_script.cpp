#include "kwin/kwin_script.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

// What the end of the program needs to take the script back: set once, before the thread that
// takes the signals starts, and kept to the end of the process.
struct LoadedScript {
    std::string pluginName;
    sd_bus* mainBus = nullptr;  // the loading thread's connection, for an end on that thread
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
        result_ =
            sd_bus_message_new_method_call(bus, &message_, KWinBusName, path, interface, method);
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
    // order, also when this process ends right after.
    bool Post() {
        if (result_ >= 0) result_ = sd_bus_message_set_expect_reply(message_, 0);
        if (result_ >= 0) result_ = sd_bus_send(bus_, message_, nullptr);
        if (result_ >= 0) result_ = sd_bus_flush(bus_);
        return result_ >= 0;
    }
    sd_bus_message* Reply() const { return reply_; }
    bool Failed(const char* errorName) const { return sd_bus_error_has_name(&error_, errorName); }
    bool TimedOut() const { return result_ == -ETIMEDOUT; }
    std::string Why() const { return error_.message ? error_.message : std::strerror(-result_); }

  private:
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
    // The loading thread's connection serves it only there; any other thread opens its own.
    UnloadKWinScript(std::this_thread::get_id() == loaded.mainThread ? loaded.mainBus : nullptr);
}

// The lowest slot that no running Dunmoral holds. Its lock stays with this process, whose end
// (however it comes) lets it go; the descriptor is deliberately kept.
bool TakeSlot(const std::string& runtimeDir, int& slot, std::string& why) {
    for (slot = 0; slot < SlotCount; ++slot) {
        const std::string path =
            runtimeDir + "/dunmoral-kwin-slot-" + std::to_string(slot) + ".lock";
        const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0) {
            why = "cannot open " + path + " (" + std::strerror(errno) + ")";
            return false;
        }
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) return true;
        close(lock);
    }
    why = "every one of the " + std::to_string(SlotCount) + " KWin script slots is taken";
    return false;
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

bool LoadKWinScript(sd_bus* bus, const std::string& script, int& id, std::string& why) {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir) {
        why = "XDG_RUNTIME_DIR is not set: no private place for the KWin script";
        return false;
    }
    int slot = 0;
    if (!TakeSlot(runtimeDir, slot, why)) return false;
    LoadedScript& loaded = Loaded();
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
        sd_bus* own = nullptr;
        if (!bus && sd_bus_open_user(&own) < 0) own = nullptr;
        // The program ends right after: waiting for KWin's answer would only delay its end.
        if (sd_bus* via = bus ? bus : own)
            KWinCall(via, ScriptingPath, ScriptingInterface, "unloadScript")
                .With(loaded.pluginName)
                .Post();
        sd_bus_flush_close_unref(own);
        RemoveKWinScriptFile();
    });
}

}  // namespace dunmoral::linux_platform
