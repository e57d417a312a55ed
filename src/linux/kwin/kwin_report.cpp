#include "kwin/kwin_report.h"

#include <cstring>
#include <utility>

#include "options.h"

namespace dunmoral::linux_platform {

bool MayBearKWinSuffix(std::string_view caption) {
    return caption.ends_with('>') || caption.ends_with('}') || caption.ends_with(')');
}

// The "caption" of KWin's record names the title as the window set it.
std::optional<std::string> AskKWinForTitle(sd_bus* bus, const std::string& key) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::optional<std::string> title;
    if (sd_bus_call_method(bus, KWinBusName, "/KWin", "org.kde.KWin", "getWindowInfo", &error,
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

struct KWinReport::Methods {
    // Anyone on the session bus could call us; only KWin's process tells us about windows.
    static KWinReport* FromKWin(sd_bus_message* message, void* data, sd_bus_error* error) {
        auto* self = static_cast<KWinReport*>(data);
        const char* sender = sd_bus_message_get_sender(message);
        if (sender && self->kwin_ == sender) return self;
        sd_bus_error_set_const(error, SD_BUS_ERROR_ACCESS_DENIED,
                               "only KWin reports windows to Dunmoral");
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
        SD_BUS_METHOD("Window", "ssss", "", &Window, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Title", "ss", "", &Title, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Active", "s", "", &Active, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Closed", "s", "", &Closed, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Ready", "", "", &Ready, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Failed", "s", "", &Failed, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
};

KWinReport::KWinReport(sd_bus* bus, std::string kwin, WindowList& windows, OwnTitleSource ownTitles,
                       bool& registered)
    : kwin_(std::move(kwin)), windows_(windows), ownTitles_(std::move(ownTitles)) {
    registered = sd_bus_add_object_vtable(bus, &slot_, KWinReportPath, KWinReportInterface,
                                          Methods::Table, this) >= 0;
}

KWinReport::~KWinReport() {
    sd_bus_slot_unref(slot_);
}

}  // namespace dunmoral::linux_platform
