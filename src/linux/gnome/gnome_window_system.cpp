#include "gnome/gnome_window_system.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gnome/extension_state.h"
#include "program_end.h"
#include "session_bus/session_bus.h"
#include "window_list/listed_window_system.h"
#include "window_list/window_list.h"

namespace dunmoral::linux_platform {

namespace {

constexpr char ShellName[] = "org.gnome.Shell";
constexpr char ShellPath[] = "/org/gnome/Shell";
// The extension of ours that tells the Shell's windows (gnome/extension/), whichever of its
// two forms runs: both own this name and serve this object.
constexpr char ExtensionName[] = "org.example.Dunmoral.Windows";
constexpr char ExtensionPath[] = "/org/example/Dunmoral/Windows";
constexpr char ExtensionInterface[] = "org.example.Dunmoral.Windows";
constexpr char Peer[] = "the GNOME Shell extension \"Dunmoral window list\"";

// The extension's window ids as the list's keys.
std::string Key(std::uint64_t id) {
    return id == 0 ? std::string() : std::to_string(id);
}

std::optional<std::uint32_t> Process(std::uint32_t pid) {
    return pid == 0 ? std::nullopt : std::optional(pid);
}

// A message of the extension's without the form it should have: nothing it reports can be
// trusted any more.
[[noreturn]] void EndForUnreadable(const char* what, int error) {
    EndProgram(std::string(Peer) + " sent a " + what + " that cannot be read (" +
               std::strerror(error < 0 ? -error : EBADMSG) + ")");
}

// How long the extension may be away, its name without the Shell as its owner, before the
// wait ends: the Shell disables and enables extensions as its session mode changes (a screen
// lock, an extension before ours disabled), and ours comes back within moments.
constexpr auto ExtensionGrace = std::chrono::seconds(10);

class GnomeWindowList final : public WindowListProtocol {
  public:
    // `shell`: the unique bus name of GNOME Shell's connection, proven to be the compositor's.
    GnomeWindowList(std::unique_ptr<SessionBus> bus, std::string shell, WindowList& list)
        : bus_(std::move(bus)), shell_(std::move(shell)), list_(list) {}
    ~GnomeWindowList() override { sd_bus_slot_unref(signals_); }
    GnomeWindowList(const GnomeWindowList&) = delete;
    GnomeWindowList& operator=(const GnomeWindowList&) = delete;

    int EventFd() const override { return bus_->EventFd(); }
    void DispatchArrived() override {
        bus_->DispatchArrived();
        CatchUp();
    }
    bool KnowsProcesses() const override { return true; }

    // A round trip to the Shell's connection, where the extension lives: whatever it sent
    // before the answer has arrived with it.
    void Synchronise() override {
        sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
        const int result =
            sd_bus_call_method(bus_->Bus(), shell_.c_str(), ExtensionPath,
                               "org.freedesktop.DBus.Peer", "Ping", &error, nullptr, "");
        if (result < 0)
            EndForLostPeer("GNOME Shell", error.message ? error.message : std::strerror(-result));
        DispatchArrived();
    }

    // Subscribes to the extension's signals, then reads its list; false, with the reason in
    // `why`, when it does not answer. A signal that arrives before the list's reply is applied
    // after it: each report holds the window's state then, so the replay ends where the
    // extension stands. Signals, calls and the name's owner: all by the Shell's unique name.
    bool Start(std::string& why) {
        int result = sd_bus_match_signal(bus_->Bus(), &signals_, shell_.c_str(), ExtensionPath,
                                         ExtensionInterface, nullptr, &OnSignal, this);
        if (result < 0) {
            why = std::string("the session bus refused to pass its signals: ") +
                  std::strerror(-result);
            return false;
        }
        if (!bus_->EndWhenPeerGone(shell_, "GNOME Shell")) {
            why = "GNOME Shell left the session bus";
            return false;
        }
        if (!bus_->WatchName(ExtensionName,
                             [this](const std::string& owner) { OwnerChanged(owner); }) ||
            bus_->NameOwner(ExtensionName) != shell_) {
            why = "it left the session bus";
            return false;
        }
        return ReadList(why);
    }

  private:
    using Clock = std::chrono::steady_clock;

    // The bus daemon's word on the extension's name. Owned by another connection than the
    // Shell's, or by none, the extension is away: its signals stop, and those of another owner
    // are never taken. Back with the Shell, its list is read anew.
    void OwnerChanged(const std::string& owner) {
        if (owner == shell_) {
            if (awaySince_) relist_ = true;
            return;
        }
        relist_ = false;
        foreignOwner_ = !owner.empty();
        if (!awaySince_) awaySince_ = Clock::now();
    }

    // After each dispatch: the list read anew once the extension is back, or the end of the
    // wait once it has been away for longer than the grace.
    void CatchUp() {
        if (relist_) {
            relist_ = false;
            std::string why;
            // A list that does not come leaves the extension away: the grace goes on.
            if (bus_->NameOwner(ExtensionName) == shell_ && ReadList(why)) awaySince_.reset();
        }
        if (awaySince_ && Clock::now() - *awaySince_ >= ExtensionGrace)
            EndProgram(std::string("lost ") + Peer + " (" +
                       (foreignOwner_ ? "another program, not GNOME Shell, holds its name on the "
                                        "session bus"
                                      : "it gave up its name on the session bus") +
                       ", and it has not come back within " +
                       std::to_string(ExtensionGrace.count()) +
                       " s: disabled, or stopped by the Shell)");
    }

    // The whole list, as the extension holds it now: a window it no longer lists has closed.
    bool ReadList(std::string& why) {
        sd_bus_message* reply = nullptr;
        sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
        const int result = sd_bus_call_method(bus_->Bus(), shell_.c_str(), ExtensionPath,
                                              ExtensionInterface, "List", &error, &reply, "");
        if (result < 0) {
            why = error.message ? error.message : std::strerror(-result);
            sd_bus_error_free(&error);
            return false;
        }
        ReadWindows(reply);
        sd_bus_message_unref(reply);
        return true;
    }

    void ReadWindows(sd_bus_message* reply) {
        int result = sd_bus_message_has_signature(reply, "a(tssub)")
                         ? sd_bus_message_enter_container(reply, 'a', "(tssub)")
                         : -EBADMSG;
        std::set<std::string> listed;
        bool focusListed = false;
        for (;;) {
            std::uint64_t id = 0;
            const char *title = nullptr, *wmClass = nullptr;
            std::uint32_t pid = 0;
            int focused = 0;
            if (result >= 0)
                result =
                    sd_bus_message_read(reply, "(tssub)", &id, &title, &wmClass, &pid, &focused);
            if (result < 0) EndForUnreadable("window list", result);
            if (result == 0) break;
            listed.insert(Key(id));
            list_.Report(Key(id), title, wmClass, Process(pid));
            if (focused) {
                list_.ReportActive(Key(id));
                focusListed = true;
            }
        }
        std::vector<std::string> gone;
        for (const ReportedWindow& window : list_.Windows())
            if (!listed.contains(window.key)) gone.push_back(window.key);
        for (const std::string& key : gone) list_.ReportClosed(key);
        if (!focusListed) list_.ReportActive({});
    }

    static int OnSignal(sd_bus_message* message, void* data, sd_bus_error*) {
        static_cast<GnomeWindowList*>(data)->Apply(message);
        return 0;
    }

    // Each signal's arguments, checked against its signature before they are read. The match
    // names the Shell's connection, and so does the sender of each signal taken: a signal sent
    // to our name directly passes any match.
    void Apply(sd_bus_message* message) {
        const char* sender = sd_bus_message_get_sender(message);
        if (!sender || shell_ != sender) return;
        const char* member = sd_bus_message_get_member(message);
        std::uint64_t id = 0;
        const char *title = nullptr, *wmClass = nullptr;
        std::uint32_t pid = 0;
        int result = 1;
        const auto read = [&](const char* signature, auto*... values) {
            result = sd_bus_message_has_signature(message, signature)
                         ? sd_bus_message_read(message, signature, values...)
                         : -EBADMSG;
            if (result < 0) EndForUnreadable("signal", result);
        };
        if (!member) return;
        if (std::strcmp(member, "WindowAdded") == 0) {
            read("tssu", &id, &title, &wmClass, &pid);
            list_.Report(Key(id), title, wmClass, Process(pid));
        } else if (std::strcmp(member, "TitleChanged") == 0) {
            read("ts", &id, &title);
            list_.ReportTitle(Key(id), title);
        } else if (std::strcmp(member, "FocusChanged") == 0) {
            read("t", &id);
            list_.ReportActive(Key(id));
        } else if (std::strcmp(member, "WindowRemoved") == 0) {
            read("t", &id);
            list_.ReportClosed(Key(id));
        }
        // Other signals belong to a later extension and say nothing we need.
    }

    std::unique_ptr<SessionBus> bus_;
    std::string shell_;
    WindowList& list_;
    sd_bus_slot* signals_ = nullptr;
    std::optional<Clock::time_point> awaySince_;  // since when the Shell has not owned the name
    bool foreignOwner_ = false;                   // another connection has held it meanwhile
    bool relist_ = false;                         // back: its list is to be read anew
};

// The Shell's version ("48.2"); empty when it does not tell.
std::string ShellVersion(sd_bus* bus, const char* shell) {
    char* version = nullptr;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    sd_bus_get_property_string(bus, shell, ShellPath, ShellName, "ShellVersion", &error, &version);
    sd_bus_error_free(&error);
    std::string text = version ? version : "";
    std::free(version);
    return text;
}

// The metadata's list of Shell versions, an array of variants that should hold strings.
int ReadVersions(sd_bus_message* info, std::vector<std::string>& versions) {
    int result = sd_bus_message_enter_container(info, 'v', "av");
    if (result >= 0) result = sd_bus_message_enter_container(info, 'a', "v");
    while (result >= 0) {
        const char* contents = nullptr;
        result = sd_bus_message_peek_type(info, nullptr, &contents);
        if (result <= 0) break;
        const char* version = nullptr;
        if (std::strcmp(contents, "s") == 0) {
            result = sd_bus_message_read(info, "v", "s", &version);
            if (result >= 0) versions.emplace_back(version);
        } else {
            result = sd_bus_message_skip(info, "v");
        }
    }
    if (result >= 0) result = sd_bus_message_exit_container(info);
    return result < 0 ? result : sd_bus_message_exit_container(info);
}

// One entry of GetExtensionInfo's answer; those of other names or types are passed over.
int ReadFact(sd_bus_message* info, std::string_view key, ExtensionFacts& facts) {
    const char* contents = nullptr;
    int result = sd_bus_message_peek_type(info, nullptr, &contents);
    if (result < 0) return result;
    const std::string_view type = contents ? contents : "";
    if (key == "state" && type == "d") return sd_bus_message_read(info, "v", "d", &facts.state);
    if (key == "shell-version" && type == "av") return ReadVersions(info, facts.shellVersions);
    if (key == "error" && type == "s") {
        const char* error = nullptr;
        result = sd_bus_message_read(info, "v", "s", &error);
        if (result >= 0) facts.error = error;
        return result;
    }
    return sd_bus_message_skip(info, "v");
}

// What the Shell `shell` says of `uuid` (an empty answer: a uuid it does not know); false, with
// the reason in `why`, when it cannot be asked.
bool AskShell(sd_bus* bus, const char* shell, const char* uuid, ExtensionFacts& facts,
              std::string& why) {
    sd_bus_message* info = nullptr;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    int result = sd_bus_call_method(bus, shell, ShellPath, "org.gnome.Shell.Extensions",
                                    "GetExtensionInfo", &error, &info, "s", uuid);
    if (result < 0) {
        why = error.message ? error.message : std::strerror(-result);
        sd_bus_error_free(&error);
        return false;
    }
    result = sd_bus_message_has_signature(info, "a{sv}")
                 ? sd_bus_message_enter_container(info, 'a', "{sv}")
                 : -EBADMSG;
    while (result >= 0 && (result = sd_bus_message_enter_container(info, 'e', "sv")) > 0) {
        facts.known = true;
        const char* key = nullptr;
        result = sd_bus_message_read(info, "s", &key);
        if (result >= 0) result = ReadFact(info, key, facts);
        if (result >= 0) result = sd_bus_message_exit_container(info);
    }
    sd_bus_message_unref(info);
    if (result < 0) why = std::string("an answer that cannot be read: ") + std::strerror(-result);
    return result >= 0;
}

// A folder of `uuid` with its metadata where the Shell looks for extensions.
bool Installed(const char* uuid) {
    for (const std::string& folder : ExtensionFolders(
             std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS")))
        if (access((folder + "/" + uuid + "/metadata.json").c_str(), F_OK) == 0) return true;
    return false;
}

// Why our extension does not own its name, as the Shell `shell` (its unique name: no other
// program answers for it) tells of both forms, the one that fits the Shell first; `holder`
// names the program that holds the name instead, if one does.
std::string WhyNoExtension(sd_bus* bus, const char* shell,
                           const std::optional<std::string>& holder) {
    ExtensionReport report;
    report.nameHolder = holder;
    report.shellVersion = ShellVersion(bus, shell);
    struct Form {
        const char* uuid;
        ExtensionFacts* facts;
    };
    Form forms[] = {{ModuleExtensionUuid, &report.module}, {ScriptExtensionUuid, &report.script}};
    if (!FitsModuleForm(report.shellVersion)) std::swap(forms[0], forms[1]);
    std::string why;
    for (const Form& form : forms) {
        form.facts->installed = Installed(form.uuid);
        if (!report.unasked && !AskShell(bus, shell, form.uuid, *form.facts, why))
            report.unasked = why;
    }
    return WhyExtensionDoesNotServe(report);
}

// Whether the connection `shell` (the owner of the Shell's name) is this session's compositor:
// GNOME Shell serves the session's Wayland socket from its own process. Any other program of the
// session could own the Shell's name; none of them serves the socket.
bool IsSessionsCompositor(SessionBus& bus, const std::string& shell) {
    const std::optional<pid_t> compositor = WaylandCompositorProcess();
    return compositor && bus.ConnectionProcess(shell) == compositor;
}

// Who holds the extension's name in the Shell's stead, for the user to find it.
std::string Holder(SessionBus& bus, const std::string& owner) {
    const std::optional<pid_t> process = bus.ConnectionProcess(owner);
    if (!process) return "connection " + owner;
    std::string holder = "process " + std::to_string(*process);
    if (const std::optional<ProcessFacts> facts = ReadProcessFacts(*process))
        holder += " (" + facts->name + ")";
    return holder;
}

}  // namespace

std::unique_ptr<LinuxWindowSystem> OpenGnomeWindowSystem(const char* name, ServiceOffer& offer) {
    offer = ServiceOffer::Absent;
    auto bus = SessionBus::Open();
    if (!bus) return nullptr;
    sd_bus_set_method_call_timeout(bus->Bus(), CallTimeoutUsec);
    const std::optional<std::string> shell = bus->NameOwner(ShellName);
    if (!shell || !IsSessionsCompositor(*bus, *shell)) return nullptr;
    offer = ServiceOffer::Refused;
    // The extension lives in the Shell: its name is owned by the Shell's own connection.
    const std::optional<std::string> extension = bus->NameOwner(ExtensionName);
    if (extension != shell) {
        std::optional<std::string> holder;
        if (extension) holder = Holder(*bus, *extension);
        std::fprintf(stderr, "dunmoral: %s\n",
                     WhyNoExtension(bus->Bus(), shell->c_str(), holder).c_str());
        return nullptr;
    }
    auto list = std::make_unique<WindowList>();
    auto protocol = std::make_unique<GnomeWindowList>(std::move(bus), *shell, *list);
    std::string why;
    if (!protocol->Start(why)) {
        std::fprintf(stderr, "dunmoral: %s does not answer (%s)\n", Peer, why.c_str());
        return nullptr;
    }
    offer = ServiceOffer::Ready;
    return std::make_unique<ListedWindowSystem>(name, std::move(list), std::move(protocol));
}

}  // namespace dunmoral::linux_platform
