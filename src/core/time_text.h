// The locale's long time format and the time text of the status line.
#pragma once

#include <string>

#include "types.h"

namespace dunmoral::brenutil {

// What the user's locale says about the clock; empty strings mean the locale gives none.
struct LocaleFacts {
    bool twelveHourClock = false;
    bool designatorFirst = false;  // the AM/PM designator stands before the time
    bool leadingZero = true;       // hours below 10 with a leading zero
    std::string timeSeparator;
    std::string amDesignator, pmDesignator;
    std::string
        language;  // the ISO 639 code of the user interface's language ("de"); empty when unknown
};

// The long time pattern built from the facts: "h" or "hh", ":mm:ss", "AMPM" for the designator
// before or after (with a blank), e.g. "hh:mm:ss" or "h:mm:ss AMPM"; ":" stands for the separator.
struct TimeFormat {
    std::string pattern;
    std::string separator;  // ":" when the locale gives none
    std::string am, pm;     // "am" and "pm" when the locale gives none
};
TimeFormat LongTimeFormat(const LocaleFacts& facts);

// The time of day written with the format; with a designator the hour runs 1 to 12.
std::string TimeText(const TimeFormat& format, TimeOfDay time);

}  // namespace dunmoral::brenutil
