// The user's locale: made the thread's locale at start, then read for the clock and language.
#pragma once

#include <string>

#include "time_text.h"

namespace dunmoral::win32 {

// SetThreadLocale(LOCALE_USER_DEFAULT), then the time facts and the primary language.
brenutil::LocaleFacts RefreshLocale();

// Upper case in the system's ANSI code page (CharUpperBuffA).
std::string AnsiUpperCase(std::string text);

}  // namespace dunmoral::win32
