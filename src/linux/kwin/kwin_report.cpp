#include "kwin/kwin_report.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "options.h"

namespace dunmoral::linux_platform {

bool MayBearKWinSuffix(std::string_view caption) {
    return caption.ends_with('>') || caption.ends_with('}') || caption.ends_with(')');
}

// The "caption" of KWin's record names the title as the window set it.
std::optional<std::string> AskKWinForTitle(sd_bus* bus, const std::string& kwin,
                                           const std::string& key) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::optional<std::string> title;
    if (sd_bus_call_method(bus, kwin.c_str(), "/KWin", "org.kde.KWin", "getWindowInfo", &error,
                           &reply, "s", key.c_str()) >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "{sv}") > 0) {
        while (!title && sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
            const char* name = nullptr;
            const char* value = nullptr;
            if (sd_bus_message_read(reply, "s", &name) < 0) break;
            if (std::strcmp(name, "caption") == 0) {
                if (sd_bus_message_read(reply, "v", "s", &value) < 0) break;
                title = value;
            } else if (sd_bus_message_skip(reply, "v") < 0) {
                break;
            }
            sd_bus_message_exit_container(reply);
        }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return title;
}

std::string KWinReport::OwnTitle(const char* key, std::string caption) const {
    if (!MayBearKWinSuffix(caption)) return caption;
    return ownTitles_(key).value_or(std::move(caption));
}

std::optional<std::string> NewReportSecret() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t part = getrandom(bytes + got, sizeof bytes - got, 0);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) return std::nullopt;
        got += static_cast<std::size_t>(part);
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string secret;
    for (const unsigned char byte : bytes) {
        secret += Digits[byte >> 4];
        secret += Digits[byte & 15];
    }
    return secret;
}

bool SameSecret(std::string_view given, std::string_view secret) {
    // Every character of the secret is compared, whatever the first difference.
    unsigned difference = given.size() != secret.size() ? 1 : 0;
    for (std::size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(i < given.size() ? given[i] : 0) ^
                      static_cast<unsigned char>(secret[i]);
    return difference == 0;
}

struct KWinReport::Methods {
    // Anyone on the session bus could call us, and any script that KWin runs calls from KWin's
    // connection: only KWin's connection with our script's secret tells us about windows. The
    // secret is every call's first argument.
    static bool Genuine(KWinReport& self, sd_bus_message* message) {
        const char* sender = sd_bus_message_get_sender(message);
        const char* signature = sd_bus_message_get_signature(message, 1);
        const char* secret = nullptr;
        const bool genuine = sender && self.kwin_ == sender && signature && signature[0] == 's' &&
                             sd_bus_message_read(message, "s", &secret) >= 0 && secret &&
                             SameSecret(secret, self.secret_);
        return genuine;
    }

    static int Refuse(sd_bus_error* error) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_ACCESS_DENIED,
                               "only Dunmoral's script in KWin reports windows to Dunmoral");
        return -EACCES;
    }

    // Ahead of the table below (sd-bus runs an object's own handler first): a call to our
    // interface that is not genuine is refused whatever its arguments, also one whose form
    // matches no method.
    static int Guard(sd_bus_message* message, void* data, sd_bus_error* error) {
        if (!sd_bus_message_is_method_call(message, KWinReportInterface, nullptr)) return 0;
        auto* self = static_cast<KWinReport*>(data);
        const bool genuine = Genuine(*self, message);
        if (sd_bus_message_rewind(message, 1) < 0 || !genuine) return Refuse(error);
        return 0;  // the table's method takes it
    }

    // Each method checks the call again and reads past the secret.
    static KWinReport* FromKWin(sd_bus_message* message, void* data, sd_bus_error* error) {
        auto* self = static_cast<KWinReport*>(data);
        if (Genuine(*self, message)) return self;
        Refuse(error);
        return nullptr;
    }

    static int Window(sd_bus_message* message, void* data, sd_bus_error* error) {
        KWinReport* self = FromKWin(message, data, error);
        if (!self) return -EACCES;
        const char *key = nullptr, *title = nullptr, *appClass = nullptr, *process = nullptr;
        if (const int read =
                sd_bus_message_read(message, "ssss", &key, &title, &appClass, &process);
            read < 0)
            return read;
        self->windows_.Report(key, self->OwnTitle(key, title), appClass, ParseProcessId(process));
        return sd_bus_reply_method_return(message, "");
    }

    static int Title(sd_bus_message* message, void* data, sd_bus_error* error) {
        KWinReport* self = FromKWin(message, data, error);
        if (!self) return -EACCES;
        const char *key = nullptr, *title = nullptr;
        if (const int read = sd_bus_message_read(message, "ss", &key, &title); read < 0)
            return read;
        self->windows_.ReportTitle(key, self->OwnTitle(key, title));
        return sd_bus_reply_method_return(message, "");
    }

    static int Active(sd_bus_message* message, void* data, sd_bus_error* error) {
        KWinReport* self = FromKWin(message, data, error);
        if (!self) return -EACCES;
        const char* key = nullptr;
        if (const int read = sd_bus_message_read(message, "s", &key); read < 0) return read;
        self->windows_.ReportActive(key);
        return sd_bus_reply_method_return(message, "");
    }

    static int Closed(sd_bus_message* message, void* data, sd_bus_error* error) {
        KWinReport* self = FromKWin(message, data, error);
        if (!self) return -EACCES;
        const char* key = nullptr;
        if (const int read = sd_bus_message_read(message, "s", &key); read < 0) return read;
        self->windows_.ReportClosed(key);
        return sd_bus_reply_method_return(message, "");
    }

    static int Ready(sd_bus_message* message, void* data, sd_bus_error* error) {
        KWinReport* self = FromKWin(message, data, error);
        if (!self) return -EACCES;
        self->ready_ = true;
        return sd_bus_reply_method_return(message, "");
    }

    static int Failed(sd_bus_message* message, void* data, sd_bus_error* error) {
        KWinReport* self = FromKWin(message, data, error);
        if (!self) return -EACCES;
        const char* why = nullptr;
        if (const int read = sd_bus_message_read(message, "s", &why); read < 0) return read;
        // The first error counts: what the script says after it may follow from it.
        if (!self->failure_) self->failure_ = why;
        return sd_bus_reply_method_return(message, "");
    }

    static constexpr sd_bus_vtable Table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Window", "sssss", "", &Window, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Title", "sss", "", &Title, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Active", "ss", "", &Active, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Closed", "ss", "", &Closed, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Ready", "s", "", &Ready, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Failed", "ss", "", &Failed, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
};

KWinReport::KWinReport(sd_bus* bus, std::string kwin, std::string secret, WindowList& windows,
                       OwnTitleSource ownTitles, bool& registered)
    : kwin_(std::move(kwin)),
      secret_(std::move(secret)),
      windows_(windows),
      ownTitles_(std::move(ownTitles)) {
    registered = !secret_.empty() &&
                 sd_bus_add_object(bus, &guard_, KWinReportPath, &Methods::Guard, this) >= 0 &&
                 sd_bus_add_object_vtable(bus, &slot_, KWinReportPath, KWinReportInterface,
                                          Methods::Table, this) >= 0;
}

KWinReport::~KWinReport() {
    sd_bus_slot_unref(slot_);
    sd_bus_slot_unref(guard_);
}

}  // namespace dunmoral::linux_platform
