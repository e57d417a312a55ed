// Our object on the session bus that KWin's copy of our script reports to: it reads each report
// into the window list, and takes calls only from KWin's connection (by its unique name) that
// bear the secret made for this run, which only our script knows: another script that KWin
// runs calls from KWin's connection too.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "window_list/window_list.h"

namespace dunmoral::linux_platform {

inline constexpr char KWinBusName[] = "org.kde.KWin";
inline constexpr char KWinReportPath[] = "/org/example/Dunmoral/KWin";
inline constexpr char KWinReportInterface[] = "org.example.Dunmoral.KWinReport";

// KWin shows a caption with suffixes that the window never set: a number that tells windows of
// one title apart (" <2>"), the host of a remote window (" <@host>"), a shortcut (" {Meta+E}"),
// "(Not Responding)". True when `caption` may end with one.
bool MayBearKWinSuffix(std::string_view caption);

// The title a window set itself, by the script's key for it; none for a window not known.
using OwnTitleSource = std::function<std::optional<std::string>(const std::string& key)>;
// KWin's own record of the window (getWindowInfo), whose caption bears no suffix; `kwin` is
// KWin's unique bus name.
std::optional<std::string> AskKWinForTitle(sd_bus* bus, const std::string& kwin,
                                           const std::string& key);

// A secret for one run's script: 128 random bits in hex (getrandom); none when the kernel gives
// no random bytes. Never shown: it goes into the script's text alone.
std::optional<std::string> NewReportSecret();
// Whether `given` is `secret`, in a time that does not depend on where they differ.
bool SameSecret(std::string_view given, std::string_view secret);

class KWinReport {
  public:
    // Serves the object on `bus` for as long as it lives; `kwin` is the unique bus name of
    // KWin's connection, the only caller let in, and every call must bear `secret` as its first
    // argument (a call without it is answered AccessDenied and changes nothing). `registered`
    // says whether the bus took it. A caption that may bear a suffix is replaced by the
    // window's own title from `ownTitles`.
    KWinReport(sd_bus* bus, std::string kwin, std::string secret, WindowList& windows,
               OwnTitleSource ownTitles, bool& registered);
    ~KWinReport();
    KWinReport(const KWinReport&) = delete;
    KWinReport& operator=(const KWinReport&) = delete;

    // The script has reported every window that was there when it started.
    bool Ready() const { return ready_; }
    // What the script said when it stopped on an error; it reports nothing more then.
    const std::optional<std::string>& Failure() const { return failure_; }

  private:
    struct Methods;  // the bus's callbacks, which reach into the members below

    std::string OwnTitle(const char* key, std::string caption) const;

    sd_bus_slot* slot_ = nullptr;
    sd_bus_slot* guard_ = nullptr;
    std::string kwin_;
    std::string secret_;
    WindowList& windows_;
    OwnTitleSource ownTitles_;
    bool ready_ = false;
    std::optional<std::string> failure_;
};

}  // namespace dunmoral::linux_platform
