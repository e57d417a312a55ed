// The floor of a window list's cost on X11: every window's _NET_WM_NAME asked for at once over
// xcb and the replies taken afterwards, so that the whole batch waits for one round trip where
// a request at a time waits for one per window. The floor of a list reads the facts of its
// lines the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace dunmoral::bench {

class PipelinedTitles {
  public:
    // Connects to the display named by DISPLAY; null when there is none.
    static std::unique_ptr<PipelinedTitles> Open();
    ~PipelinedTitles();
    PipelinedTitles(const PipelinedTitles&) = delete;
    PipelinedTitles& operator=(const PipelinedTitles&) = delete;

    // Reads the titles of the windows; the number of them that have a UTF-8 title.
    std::size_t Read(const std::vector<std::uint32_t>& windows);
    // Reads what a list line tells of each window (its title, WM_CLASS and _NET_WM_PID), all in
    // one batch; the number of windows with a UTF-8 title.
    std::size_t ReadLines(const std::vector<std::uint32_t>& windows);

  private:
    PipelinedTitles(xcb_connection_t* connection, std::uint32_t netWmName, std::uint32_t utf8String,
                    std::uint32_t netWmPid);

    xcb_connection_t* connection_;
    std::uint32_t netWmName_, utf8String_, netWmPid_;
};

}  // namespace dunmoral::bench
