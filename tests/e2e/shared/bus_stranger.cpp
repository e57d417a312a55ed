// A stranger on the session bus, a program of the user's own session that is not the compositor:
// it owns or queues for names, sends signals to anyone or to one connection, and listens on a
// socket, as told by the lines on its standard input (fields split by tabs):
//   own NAME                 owns NAME (prints "owned NAME", or "refused NAME" when another has it)
//   queue NAME               asks for NAME, waiting in line behind its owner ("queued NAME")
//   release NAME             gives NAME up
//   signal DEST PATH INTERFACE MEMBER [SIGNATURE ARGUMENT...]
//                            sends the signal to DEST alone (a bus name), or to every match ("-");
//                            the signature's types are s, t, u and b
//   listen PATH              listens on a Unix socket at PATH, accepting nothing (a stand-in
//                            compositor's socket: whoever connects finds this process there)
// It prints "ready" once it is on the bus, "owned NAME" whenever the bus daemon hands it a name
// it queued for, "called INTERFACE.MEMBER" for each method call it gets (answered with an error:
// a witness that whoever called it has come so far), and "done" after each line has been
// carried out.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(int result, const char* what) {
    if (result >= 0) return;
    std::fprintf(stderr, "bus stranger: %s: %s\n", what, std::strerror(-result));
    std::exit(2);
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int OnNameAcquired(sd_bus_message* message, void*, sd_bus_error*) {
    const char* sender = sd_bus_message_get_sender(message);
    const char* name = nullptr;
    if (sender && std::strcmp(sender, "org.freedesktop.DBus") == 0 &&
        sd_bus_message_read(message, "s", &name) >= 0 && name && name[0] != ':')
        Say(std::string("owned ") + name);
    return 0;
}

int OnMessage(sd_bus_message* message, void*, sd_bus_error*) {
    if (!sd_bus_message_is_method_call(message, nullptr, nullptr)) return 0;
    const char* interface = sd_bus_message_get_interface(message);
    const char* member = sd_bus_message_get_member(message);
    Say(std::string("called ") + (interface ? interface : "") + "." + (member ? member : ""));
    return 0;  // sd-bus answers that there is no such object
}

// Split by tabs, an empty last field included (an empty string argument).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

void Signal(sd_bus* bus, const std::vector<std::string>& f) {
    if (f.size() < 5) {
        std::fprintf(stderr, "bus stranger: signal DEST PATH INTERFACE MEMBER [SIGNATURE ...]\n");
        std::exit(2);
    }
    sd_bus_message* message = nullptr;
    Check(sd_bus_message_new_signal(bus, &message, f[2].c_str(), f[3].c_str(), f[4].c_str()),
          "signal");
    if (f[1] != "-") Check(sd_bus_message_set_destination(message, f[1].c_str()), "destination");
    const std::string signature = f.size() > 5 ? f[5] : "";
    if (signature.size() != (f.size() > 6 ? f.size() - 6 : 0)) {
        std::fprintf(stderr, "bus stranger: the signature does not fit the arguments\n");
        std::exit(2);
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const std::string& value = f[6 + i];
        switch (signature[i]) {
            case 's':
                Check(sd_bus_message_append(message, "s", value.c_str()), "argument");
                break;
            case 't':
                Check(sd_bus_message_append(message, "t",
                                            static_cast<std::uint64_t>(std::stoull(value))),
                      "argument");
                break;
            case 'u':
                Check(sd_bus_message_append(message, "u",
                                            static_cast<std::uint32_t>(std::stoul(value))),
                      "argument");
                break;
            case 'b':
                Check(sd_bus_message_append(message, "b", value == "true" ? 1 : 0), "argument");
                break;
            default:
                std::fprintf(stderr, "bus stranger: cannot send type %c\n", signature[i]);
                std::exit(2);
        }
    }
    Check(sd_bus_send(bus, message, nullptr), "send");
    sd_bus_message_unref(message);
}

void Listen(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) std::exit(2);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0 ||
        bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket, 64) != 0) {
        std::perror("bus stranger: listen");
        std::exit(2);
    }
    // Kept open to the end of the process.
}

void Carry(sd_bus* bus, const std::vector<std::string>& f) {
    const std::string command = f.empty() ? "" : f[0];
    if ((command == "own" || command == "queue") && f.size() == 2) {
        const int taken =
            sd_bus_request_name(bus, f[1].c_str(), command == "queue" ? SD_BUS_NAME_QUEUE : 0);
        if (taken > 0)
            Say("owned " + f[1]);
        else if (taken == 0)
            Say("queued " + f[1]);
        else if (taken == -EEXIST)
            Say("refused " + f[1]);
        else
            Check(taken, "request name");
    } else if (command == "release" && f.size() == 2) {
        Check(sd_bus_release_name(bus, f[1].c_str()), "release");
    } else if (command == "signal") {
        Signal(bus, f);
    } else if (command == "listen" && f.size() == 2) {
        Listen(f[1]);
    } else {
        std::fprintf(stderr, "bus stranger: cannot read \"%s\"\n", command.c_str());
        std::exit(2);
    }
}

}  // namespace

int main() {
    sd_bus* bus = nullptr;
    Check(sd_bus_open_user(&bus), "session bus");
    Check(sd_bus_match_signal(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameAcquired", &OnNameAcquired, nullptr),
          "match");
    Check(sd_bus_add_filter(bus, nullptr, &OnMessage, nullptr), "filter");
    Say("ready");
    std::string input;
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        Check(sd_bus_flush(bus), "flush");
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sd_bus_get_fd(bus), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        char chunk[4096];
        const ssize_t size = read(STDIN_FILENO, chunk, sizeof chunk);
        if (size <= 0) break;  // the test has ended
        input.append(chunk, static_cast<std::size_t>(size));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
            Carry(bus, Fields(input.substr(0, end)));
            input.erase(0, end + 1);
            Check(sd_bus_flush(bus), "flush");
            Say("done");
        }
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
