// A stand-in for the Shell and our extension on a session bus, for the tests without a
// compositor: owns the Shell's name and the extension's, answers List from its windows and sends
// the extension's signals, as told by the lines on its standard input (fields split by tabs):
//   add ID TITLE CLASS PID | title ID TITLE | focus ID | remove ID
//   rename-after-list ID TITLE  the next List reply is followed at once by that TitleChanged
//   bad-list                    List answers with the wrong signature from now on
//   bad-signal                  a WindowAdded signal whose arguments read as no window
//   release                     gives up the extension's name
// It prints "ready" once it owns both names and "done" after each line has been carried out.
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

struct Window {
    std::string title, wmClass;
    std::uint32_t pid = 0;
};

struct Fake {
    sd_bus* bus = nullptr;
    std::map<std::uint64_t, Window> windows;
    std::uint64_t focus = 0;
    bool badList = false;
    std::optional<std::pair<std::uint64_t, std::string>> renameAfterList;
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

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
}

void Carry(Fake& fake, const std::vector<std::string>& f) {
    const std::string command = f.empty() ? "" : f[0];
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
    } else {
        std::fprintf(stderr, "fake extension: cannot read \"%s\"\n", command.c_str());
        std::exit(2);
    }
}

}  // namespace

int main() {
    Fake fake;
    Check(sd_bus_open_user(&fake.bus), "session bus");
    sd_bus_slot* slot = nullptr;
    Check(sd_bus_add_object(fake.bus, &slot, Path, &OnCall, &fake), "object");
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
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(fake.bus);
    return 0;
}
