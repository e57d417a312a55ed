// Small value types shared by the whole program; no operating-system header is allowed here.
#pragma once

#include <cstdint>

namespace dunmoral {

// A top-level window of the window system: an HWND value on Windows, an X window id on X11.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle NoWindow = 0;

// A window title is read into a buffer of 256 characters, so it holds at most 255.
inline constexpr int TitleBufferSize = 256;
inline constexpr int MaxTitleLength = TitleBufferSize - 1;

// The build's release date, shown in the about block and compared by the release check.
inline constexpr int ReleaseYear = 2012;
inline constexpr int ReleaseMonth = 5;
inline constexpr int ReleaseDay = 6;

// Message-box flags and answers, with the values Windows gives them.
inline constexpr int MB_OK = 0;
inline constexpr int MB_YESNO = 4;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The show command that both link handlers pass to the shell (Windows' SW_SHOWNORMAL).
inline constexpr int SW_SHOWNORMAL = 1;

struct TimeOfDay {
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
};

}  // namespace dunmoral
