// Finding top-level windows: one title rule for every window system, applied to the windows
// that the platform lists.
#pragma once

#include <string>
#include <string_view>

#include "services.h"

namespace dunmoral {

// The title as the title buffer holds it: at most 255 characters, cut before a character,
// never inside one.
std::string CutTitle(std::string title);

// Whether a window titled `windowTitle` bears the title `wanted`: both are compared as the title
// buffer holds them, letter case ignored. So a wanted title that had to be cut, or a title read
// back from a window whose title is longer, matches the window whose title begins with it.
bool TitleMatches(std::string_view wanted, std::string_view windowTitle);

namespace zusatz {
// The top-level window that bears Title, or 0: the first listed, never one of the program's
// own.
WindowHandle FindWindowByTitle(WindowSystem& windows, const std::string& Title);
}  // namespace zusatz

}  // namespace dunmoral
