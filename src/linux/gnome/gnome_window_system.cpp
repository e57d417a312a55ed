#include "gnome/gnome_window_system.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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

class GnomeWindowList final : public WindowListProtocol {
  public:
    GnomeWindowList(std::unique_ptr<SessionBus> bus, WindowList& list)
        : bus_(std::move(bus)), list_(list) {}
    ~GnomeWindowList() override { sd_bus_slot_unref(signals_); }
    GnomeWindowList(const GnomeWindowList&) = delete;
    GnomeWindowList& operator=(const GnomeWindowList&) = delete;

    int EventFd() const override { return bus_->EventFd(); }
    void DispatchArrived() override { bus_->DispatchArrived(); }
    bool KnowsProcesses() const override { return true; }

    // A round trip to the extension: whatever it sent before the answer has arrived with it.
    void Synchronise() override {
        sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
        const int result =
            sd_bus_call_method(bus_->Bus(), ExtensionName, ExtensionPath,
                               "org.freedesktop.DBus.Peer", "Ping", &error, nullptr, "");
        if (result < 0)
            EndForLostPeer(Peer, error.message ? error.message : std::strerror(-result));
        DispatchArrived();
    }

    // Subscribes to the extension's signals, then reads its list; false, with the reason in
    // `why`, when it does not answer. A signal that arrives before the list's reply is applied
    // after it: each report holds the window's state then, so the replay ends where the
    // extension stands.
    bool Start(std::string& why) {
        int result = sd_bus_match_signal(bus_->Bus(), &signals_, ExtensionName, ExtensionPath,
                                         ExtensionInterface, nullptr, &OnSignal, this);
        if (result < 0) {
            why = std::string("the session bus refused to pass its signals: ") +
                  std::strerror(-result);
            return false;
        }
        if (!bus_->WatchName(ExtensionName,
                             [](const std::string& owner) {
                                 if (owner.empty())
                                     EndForLostPeer(Peer, "it has left the session bus");
                             }) ||
            !bus_->NameOwner(ExtensionName)) {
            why = "it left the session bus";
            return false;
        }
        sd_bus_message* reply = nullptr;
        sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
        result = sd_bus_call_method(bus_->Bus(), ExtensionName, ExtensionPath, ExtensionInterface,
                                    "List", &error, &reply, "");
        if (result < 0) {
            why = error.message ? error.message : std::strerror(-result);
            sd_bus_error_free(&error);
            return false;
        }
        ReadList(reply);
        sd_bus_message_unref(reply);
        return true;
    }

  private:
    void ReadList(sd_bus_message* reply) {
        int result = sd_bus_message_has_signature(reply, "a(tssub)")
                         ? sd_bus_message_enter_container(reply, 'a', "(tssub)")
                         : -EBADMSG;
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
            list_.Report(Key(id), title, wmClass, Process(pid));
            if (focused) list_.ReportActive(Key(id));
        }
    }

    static int OnSignal(sd_bus_message* message, void* data, sd_bus_error*) {
        static_cast<GnomeWindowList*>(data)->Apply(message);
        return 0;
    }

    // Each signal's arguments, checked against its signature before they are read.
    void Apply(sd_bus_message* message) {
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
    WindowList& list_;
    sd_bus_slot* signals_ = nullptr;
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
// program answers for it) tells of both forms, the one that fits the Shell first.
std::string WhyNoExtension(sd_bus* bus, const char* shell) {
    ExtensionReport report;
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

}  // namespace

std::unique_ptr<LinuxWindowSystem> OpenGnomeWindowSystem(const char* name, ServiceOffer& offer) {
    offer = ServiceOffer::Absent;
    auto bus = SessionBus::Open();
    if (!bus) return nullptr;
    sd_bus_set_method_call_timeout(bus->Bus(), CallTimeoutUsec);
    const std::optional<std::string> shell = bus->NameOwner(ShellName);
    if (!shell) return nullptr;
    offer = ServiceOffer::Refused;
    if (!bus->NameOwner(ExtensionName)) {
        std::fprintf(stderr, "dunmoral: %s\n", WhyNoExtension(bus->Bus(), shell->c_str()).c_str());
        return nullptr;
    }
    auto list = std::make_unique<WindowList>();
    auto protocol = std::make_unique<GnomeWindowList>(std::move(bus), *list);
    std::string why;
    if (!protocol->Start(why)) {
        std::fprintf(stderr, "dunmoral: %s does not answer (%s)\n", Peer, why.c_str());
        return nullptr;
    }
    offer = ServiceOffer::Ready;
    return std::make_unique<ListedWindowSystem>(name, std::move(list), std::move(protocol));
}

}  // namespace dunmoral::linux_platform
