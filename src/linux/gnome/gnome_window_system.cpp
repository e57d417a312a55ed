#include "gnome/gnome_window_system.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "program_end.h"
#include "session_bus/session_bus.h"
#include "window_list/listed_window_system.h"
#include "window_list/window_list.h"

namespace dunmoral::linux_platform {

namespace {

constexpr char ShellName[] = "org.gnome.Shell";
// The extension of ours that tells the Shell's windows (gnome/extension/).
constexpr char ExtensionUuid[] = "window-list@dunmoral.example.org";
constexpr char ExtensionName[] = "org.example.Dunmoral.Windows";
constexpr char ExtensionPath[] = "/org/example/Dunmoral/Windows";
constexpr char ExtensionInterface[] = "org.example.Dunmoral.Windows";
constexpr char Peer[] = "the GNOME Shell extension window-list@dunmoral.example.org";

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
        if (!bus_->EndWhenNameGone(ExtensionName, Peer)) {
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

}  // namespace

std::unique_ptr<LinuxWindowSystem> OpenGnomeWindowSystem(const char* name, ServiceOffer& offer) {
    offer = ServiceOffer::Absent;
    auto bus = SessionBus::Open();
    if (!bus || !bus->NameOwner(ShellName)) return nullptr;
    offer = ServiceOffer::Refused;
    if (!bus->NameOwner(ExtensionName)) {
        std::fprintf(stderr,
                     "dunmoral: GNOME Shell shows its windows only to its extensions: run "
                     "`gnome-extensions enable %s` (on Wayland an extension installed since the "
                     "login needs a new login first)\n",
                     ExtensionUuid);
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
