// A stand-in for the Shell and our extension on a session bus, for the tests without a
// compositor: owns the Shell's name and the extension's, answers List from its windows and sends
// the extension's signals, as told by the lines on its standard input (fields split by tabs):
//   add ID TITLE CLASS PID | title ID TITLE | focus ID | remove ID
//   rename-after-list ID TITLE  the next List reply is followed at once by that TitleChanged
//   bad-list                    List answers with the wrong signature from now on
//   bad-signal                  a WindowAdded signal whose arguments read as no window
//   release                     gives up the extension's name
//   own                         takes the extension's name (back) on the Shell's connection
//   extension-elsewhere         the extension's name moves to a second connection of ours, which
//                               is not the Shell's
//   forget ID                   the window goes without a signal (as while the extension is away)
// and, as the Shell tells of its extensions (GetExtensionInfo) and its version:
//   shell-version VERSION       the Shell's ShellVersion (43.9 until told)
//   extension UUID STATE [ERROR [VERSIONS]]  what the Shell tells of UUID: its state, its error
//                               and the Shell versions its metadata lists (split by commas)
//   no-extensions               the Shell has no extensions interface from now on
//   bad-info                    GetExtensionInfo answers with the wrong signature from now on
// It prints "ready" once it owns both names and "done" after each line has been carried out. With
// FAKE_WAYLAND_SOCKET set it also listens on a Unix socket there, accepting nothing: the
// session's compositor, as the program finds it at the other end of WAYLAND_DISPLAY.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char ShellName[] = "org.gnome.Shell";
constexpr char ExtensionName[] = "org.example.Dunmoral.Windows";
constexpr char Path[] = "/org/example/Dunmoral/Windows";
constexpr char Interface[] = "org.example.Dunmoral.Windows";
constexpr char ShellPath[] = "/org/gnome/Shell";
constexpr char ExtensionsInterface[] = "org.gnome.Shell.Extensions";

struct Window {
    std::string title, wmClass;
    std::uint32_t pid = 0;
};

// What the Shell tells of one of its extensions.
struct Extension {
    double state = 0;
    std::string error;
    std::vector<std::string> versions;
};

struct Fake {
    sd_bus* bus = nullptr;
    sd_bus* elsewhere = nullptr;  // a second connection, not the Shell's
    std::map<std::uint64_t, Window> windows;
    std::uint64_t focus = 0;
    bool badList = false;
    std::optional<std::pair<std::uint64_t, std::string>> renameAfterList;
    std::string shellVersion = "43.9";
    std::map<std::string, Extension> extensions;
    bool extensionsInterface = true, badInfo = false;
};

void Check(int result, const char* what) {
    if (result >= 0) return;
    std::fprintf(stderr, "fake extension: %s: %s\n", what, std::strerror(-result));
    std::exit(2);
}

void Emit(Fake& fake, const char* member, const char* signature, auto... values) {
    Check(sd_bus_emit_signal(fake.bus, Path, Interface, member, signature, values...), member);
}

int AppendWindows(Fake& fake, sd_bus_message* reply) {
    int result = sd_bus_message_open_container(reply, 'a', "(tssub)");
    for (const auto& [id, window] : fake.windows)
        if (result >= 0)
            result = sd_bus_message_append(reply, "(tssub)", id, window.title.c_str(),
                                           window.wmClass.c_str(), window.pid, id == fake.focus);
    return result < 0 ? result : sd_bus_message_close_container(reply);
}

// Answers List on the extension's object; a plain object handler rather than a table of
// methods, which would not let a reply of the wrong signature out.
int OnCall(sd_bus_message* call, void* data, sd_bus_error*) {
    if (!sd_bus_message_is_method_call(call, Interface, "List")) return 0;
    auto& fake = *static_cast<Fake*>(data);
    sd_bus_message* reply = nullptr;
    Check(sd_bus_message_new_method_return(call, &reply), "List reply");
    Check(fake.badList ? sd_bus_message_append(reply, "a(ss)", 1, "title", "class")
                       : AppendWindows(fake, reply),
          "List reply");
    Check(sd_bus_send(nullptr, reply, nullptr), "List reply");
    sd_bus_message_unref(reply);
    if (auto rename = std::exchange(fake.renameAfterList, std::nullopt)) {
        fake.windows[rename->first].title = rename->second;
        Emit(fake, "TitleChanged", "ts", rename->first, rename->second.c_str());
    }
    return 1;
}

// GetExtensionInfo's answer as the Shell serialises an extension: its metadata's uuid and
// versions (strings in variants) beside the state and the error; empty for a uuid unknown.
int AppendInfo(const Fake& fake, const char* uuid, sd_bus_message* reply) {
    int result = sd_bus_message_open_container(reply, 'a', "{sv}");
    const auto found = fake.extensions.find(uuid);
    if (found != fake.extensions.end() && result >= 0) {
        const Extension& extension = found->second;
        result = sd_bus_message_append(reply, "{sv}{sv}{sv}", "uuid", "s", uuid, "state", "d",
                                       extension.state, "error", "s", extension.error.c_str());
        if (result >= 0) result = sd_bus_message_open_container(reply, 'e', "sv");
        if (result >= 0) result = sd_bus_message_append(reply, "s", "shell-version");
        if (result >= 0) result = sd_bus_message_open_container(reply, 'v', "av");
        if (result >= 0) result = sd_bus_message_open_container(reply, 'a', "v");
        for (const std::string& version : extension.versions)
            if (result >= 0) result = sd_bus_message_append(reply, "v", "s", version.c_str());
        for (int level = 0; level < 3 && result >= 0; ++level)
            result = sd_bus_message_close_container(reply);
    }
    return result < 0 ? result : sd_bus_message_close_container(reply);
}

// Answers the Shell's ShellVersion and GetExtensionInfo; other calls are left to sd-bus, which
// answers that there is no such method, as a Shell without the interface does.
int OnShellCall(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& fake = *static_cast<Fake*>(data);
    const char *first = nullptr, *second = nullptr;
    if (sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get")) {
        if (sd_bus_message_read(call, "ss", &first, &second) < 0 ||
            std::strcmp(first, ShellName) != 0 || std::strcmp(second, "ShellVersion") != 0)
            return 0;
        return sd_bus_reply_method_return(call, "v", "s", fake.shellVersion.c_str());
    }
    if (!fake.extensionsInterface ||
        !sd_bus_message_is_method_call(call, ExtensionsInterface, "GetExtensionInfo") ||
        sd_bus_message_read(call, "s", &first) < 0)
        return 0;
    if (fake.badInfo) return sd_bus_reply_method_return(call, "s", "no information");
    sd_bus_message* reply = nullptr;
    Check(sd_bus_message_new_method_return(call, &reply), "GetExtensionInfo reply");
    Check(AppendInfo(fake, first, reply), "GetExtensionInfo reply");
    Check(sd_bus_send(nullptr, reply, nullptr), "GetExtensionInfo reply");
    sd_bus_message_unref(reply);
    return 1;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
    return fields;
}

std::vector<std::string> Fields(const std::string& line) {
    return Split(line, '\t');
}

// The lines about the Shell's own answers; false for the others.
bool CarryShell(Fake& fake, const std::vector<std::string>& f) {
    const std::string command = f.empty() ? "" : f[0];
    if (command == "shell-version" && f.size() == 2) {
        fake.shellVersion = f[1];
    } else if (command == "extension" && f.size() >= 3 && f.size() <= 5) {
        fake.extensions[f[1]] = {std::stod(f[2]), f.size() > 3 ? f[3] : "",
                                 f.size() > 4 ? Split(f[4], ',') : std::vector<std::string>{}};
    } else if (command == "no-extensions") {
        fake.extensionsInterface = false;
    } else if (command == "bad-info") {
        fake.badInfo = true;
    } else {
        return false;
    }
    return true;
}

void Carry(Fake& fake, const std::vector<std::string>& f) {
    const std::string command = f.empty() ? "" : f[0];
    if (CarryShell(fake, f)) return;
    const std::uint64_t id = f.size() > 1 ? std::stoull(f[1]) : 0;
    if (command == "add" && f.size() == 5) {
        Window window{f[2], f[3], static_cast<std::uint32_t>(std::stoul(f[4]))};
        fake.windows[id] = window;
        Emit(fake, "WindowAdded", "tssu", id, window.title.c_str(), window.wmClass.c_str(),
             window.pid);
    } else if (command == "title" && f.size() == 3) {
        fake.windows[id].title = f[2];
        Emit(fake, "TitleChanged", "ts", id, f[2].c_str());
    } else if (command == "focus" && f.size() == 2) {
        fake.focus = id;
        Emit(fake, "FocusChanged", "t", id);
    } else if (command == "remove" && f.size() == 2) {
        fake.windows.erase(id);
        Emit(fake, "WindowRemoved", "t", id);
    } else if (command == "rename-after-list" && f.size() == 3) {
        fake.renameAfterList.emplace(id, f[2]);
    } else if (command == "bad-list") {
        fake.badList = true;
    } else if (command == "bad-signal") {
        Emit(fake, "WindowAdded", "s", "no window");
    } else if (command == "release") {
        Check(sd_bus_release_name(fake.bus, ExtensionName), "release");
    } else if (command == "own") {
        Check(sd_bus_request_name(fake.bus, ExtensionName, 0), "own");
    } else if (command == "extension-elsewhere") {
        Check(sd_bus_release_name(fake.bus, ExtensionName), "release");
        Check(sd_bus_open_user(&fake.elsewhere), "second connection");
        Check(sd_bus_request_name(fake.elsewhere, ExtensionName, 0), "own elsewhere");
    } else if (command == "forget" && f.size() == 2) {
        fake.windows.erase(id);
    } else {
        std::fprintf(stderr, "fake extension: cannot read \"%s\"\n", command.c_str());
        std::exit(2);
    }
}

}  // namespace

// The stand-in compositor's socket: a connection finds this process at its other end.
void ListenAsCompositor(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) std::exit(2);
    std::strcpy(address.sun_path, path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0 ||
        bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket, 64) != 0) {
        std::perror("fake extension: the Wayland socket");
        std::exit(2);
    }
}

int main() {
    Fake fake;
    if (const char* socket = std::getenv("FAKE_WAYLAND_SOCKET"); socket && *socket) {
        unlink(socket);
        ListenAsCompositor(socket);
    }
    Check(sd_bus_open_user(&fake.bus), "session bus");
    sd_bus_slot *slot = nullptr, *shellSlot = nullptr;
    Check(sd_bus_add_object(fake.bus, &slot, Path, &OnCall, &fake), "object");
    Check(sd_bus_add_object(fake.bus, &shellSlot, ShellPath, &OnShellCall, &fake), "Shell object");
    Check(sd_bus_request_name(fake.bus, ShellName, 0), ShellName);
    Check(sd_bus_request_name(fake.bus, ExtensionName, 0), ExtensionName);
    std::puts("ready");
    std::fflush(stdout);
    std::string input;
    for (;;) {
        while (sd_bus_process(fake.bus, nullptr) > 0) {
        }
        Check(sd_bus_flush(fake.bus), "flush");
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sd_bus_get_fd(fake.bus), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        char chunk[4096];
        const ssize_t size = read(STDIN_FILENO, chunk, sizeof chunk);
        if (size <= 0) break;  // the test has ended
        input.append(chunk, static_cast<std::size_t>(size));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
            Carry(fake, Fields(input.substr(0, end)));
            input.erase(0, end + 1);
            Check(sd_bus_flush(fake.bus), "flush");
            std::puts("done");
            std::fflush(stdout);
        }
    }
    sd_bus_slot_unref(shellSlot);
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(fake.elsewhere);
    sd_bus_flush_close_unref(fake.bus);
    if (const char* socket = std::getenv("FAKE_WAYLAND_SOCKET"); socket && *socket) unlink(socket);
    return 0;
}
