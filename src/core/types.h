// Small value types shared by the whole program; no operating-system header is allowed here.
#pragma once

#include <cstdint>

namespace dunmoral {

// A top-level window of the window system: a window handle on Windows, an X window id on X11,
// a number of our own for a Wayland toplevel.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle NoWindow = 0;

// A window title is read into a buffer of 256 characters, so it holds at most 255.
inline constexpr int TitleBufferSize = 256;
inline constexpr int MaxTitleLength = TitleBufferSize - 1;

// The build's release date, shown in the about block and compared by the release check.
inline constexpr int ReleaseYear = 2012;
inline constexpr int ReleaseMonth = 5;
inline constexpr int ReleaseDay = 6;

// A point on the screen, in pixels from its top-left corner.
struct ScreenPoint {
    int x = 0, y = 0;
};

struct TimeOfDay {
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
};

}  // namespace dunmoral
