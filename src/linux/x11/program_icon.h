// The program's icon as X11 wants it in _NET_WM_ICON, generated at build time from
// icons/dunmoral.svg: for each size its width, its height and its pixels as 0xAARRGGBB.
#pragma once

#include <cstddef>

namespace dunmoral::linux_platform {

extern const unsigned long ProgramIconArgb[];
extern const std::size_t ProgramIconArgbItems;

}  // namespace dunmoral::linux_platform
