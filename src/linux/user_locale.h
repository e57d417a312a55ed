// The user's locale through the C library: the time format and the language of the messages.
#pragma once

#include <string>

#include "time_text.h"

namespace dunmoral::linux_platform {

// What nl_langinfo and setlocale report, as text.
struct LanginfoTexts {
    std::string timeFormat;      // T_FMT, e.g. "%H:%M:%S" or "%r"
    std::string timeFormatAmPm;  // T_FMT_AMPM, what "%r" stands for, e.g. "%I:%M:%S %p"
    std::string am, pm;          // AM_STR, PM_STR
    std::string messagesLocale;  // the LC_MESSAGES locale name, e.g. "de_DE.UTF-8"
};

// The clock facts read from a strftime time format, and the messages locale's language.
brenutil::LocaleFacts FactsFromLanginfo(const LanginfoTexts& texts);

// Makes the user's locale (LANG, LC_*) the process's locale and reads its facts.
brenutil::LocaleFacts RefreshUserLocale();

}  // namespace dunmoral::linux_platform
