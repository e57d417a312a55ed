// Our object on the session bus that KWin's copy of our script reports to: it reads each report
// into the window list, and takes calls only from the process that owns KWin's bus name.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "window_list.h"

namespace dunmoral::linux_platform {

inline constexpr char KWinReportPath[] = "/org/example/Dunmoral/KWin";
inline constexpr char KWinReportInterface[] = "org.example.Dunmoral.KWinReport";

// A process id as the script sends it (decimal text); none for anything else.
std::optional<std::uint32_t> ReadProcessId(std::string_view text);

class KWinReport {
  public:
    // Serves the object on `bus` for as long as it lives; `kwin` is the unique bus name of
    // KWin's process, the only caller let in. `registered` says whether the bus took it.
    KWinReport(sd_bus* bus, std::string kwin, WindowList& windows, bool& registered);
    ~KWinReport();
    KWinReport(const KWinReport&) = delete;
    KWinReport& operator=(const KWinReport&) = delete;

    // The script has reported every window that was there when it started.
    bool Ready() const { return ready_; }
    // What the script said when it stopped on an error; it reports nothing more then.
    const std::optional<std::string>& Failure() const { return failure_; }

  private:
    struct Methods;  // the bus's callbacks, which reach into the members below

    sd_bus_slot* slot_ = nullptr;
    std::string kwin_;
    WindowList& windows_;
    bool ready_ = false;
    std::optional<std::string> failure_;
};

}  // namespace dunmoral::linux_platform
