// The long time pattern from the locale's facts and the status line's time text.
#include <gtest/gtest.h>

#include <string>

#include "time_text.h"

namespace dunmoral::brenutil {
namespace {

// Builds locale facts for a 24-hour or a 12-hour clock and checks the two steps that turn them
// into text. LongTimeFormat makes a pattern, a separator and designators from the facts, and
// TimeText writes a time of day with the result. The first test looks at the format by itself; the
// second runs both steps together over a table, so a failure there may come from either step.
LocaleFacts TwentyFourHour(std::string separator = ":", bool leadingZero = true) {
    LocaleFacts facts;
    facts.leadingZero = leadingZero;
    facts.timeSeparator = std::move(separator);
    return facts;
}

// The leading zero is off by default here and on in TwentyFourHour. Empty designators or an empty
// separator go into the facts as they are, which leaves the fallback to LongTimeFormat.
LocaleFacts TwelveHour(bool designatorFirst, std::string am = "AM", std::string pm = "PM",
                       std::string separator = ":", bool leadingZero = false) {
    LocaleFacts facts;
    facts.twelveHourClock = true;
    facts.designatorFirst = designatorFirst;
    facts.leadingZero = leadingZero;
    facts.timeSeparator = std::move(separator);
    facts.amDesignator = std::move(am);
    facts.pmDesignator = std::move(pm);
    return facts;
}

TEST(TimeText, LongTimeFormatPatternAndDefaults) {
    EXPECT_EQ(LongTimeFormat(TwentyFourHour()).pattern, "hh:mm:ss");
    EXPECT_EQ(LongTimeFormat(TwentyFourHour(":", false)).pattern, "h:mm:ss");
    EXPECT_EQ(LongTimeFormat(TwelveHour(false)).pattern, "h:mm:ss AMPM");
    EXPECT_EQ(LongTimeFormat(TwelveHour(true, "AM", "PM", ":", true)).pattern, "AMPM hh:mm:ss");

    // Empty facts must come back as ':', 'am' and 'pm'. The small letters tell a fallback from the
    // AM and PM that this helper passes by default.
    const TimeFormat defaults = LongTimeFormat(TwelveHour(false, "", "", ""));
    EXPECT_EQ(defaults.separator, ":");
    EXPECT_EQ(defaults.am, "am");
    EXPECT_EQ(defaults.pm, "pm");
}

TEST(TimeText, WrittenWithTheLocalesPattern) {
    struct Case {
        const char* name;
        LocaleFacts facts;
        TimeOfDay time;
        const char* expected;
    };
    // The 12-hour rows turn on the hour: 14 is written as 14 - 12 = 2 PM, 0 as 12 AM, and 12 stays
    // 12 PM. The leading zero concerns the hour alone; minutes and seconds keep two digits, as in
    // 0:00:00.
    const Case cases[] = {
        {"24h, leading zero", TwentyFourHour(), {14, 5, 9}, "14:05:09"},
        {"24h, leading zero, morning", TwentyFourHour(), {9, 5, 9}, "09:05:09"},
        {"24h, no leading zero", TwentyFourHour(":", false), {9, 5, 9}, "9:05:09"},
        {"24h, midnight stays 0", TwentyFourHour(":", false), {0, 0, 0}, "0:00:00"},
        {"24h, dot separator", TwentyFourHour("."), {14, 5, 9}, "14.05.09"},
        {"24h, 'h' as separator", TwentyFourHour("h"), {14, 5, 9}, "14h05h09"},
        {"12h after", TwelveHour(false), {14, 5, 9}, "2:05:09 PM"},
        {"12h after, morning", TwelveHour(false), {9, 30, 0}, "9:30:00 AM"},
        {"12h midnight", TwelveHour(false), {0, 0, 0}, "12:00:00 AM"},
        {"12h noon", TwelveHour(false), {12, 0, 0}, "12:00:00 PM"},
        {"12h last minute of the morning", TwelveHour(false), {11, 59, 59}, "11:59:59 AM"},
        {"12h last minute of the day", TwelveHour(false), {23, 59, 59}, "11:59:59 PM"},
        {"12h before, leading zero",
         TwelveHour(true, "AM", "PM", ":", true),
         {14, 5, 9},
         "PM 02:05:09"},
        {"12h before, midnight", TwelveHour(true), {0, 1, 2}, "AM 12:01:02"},
        // Designators holding pattern letters and the separator are written as they stand.
        {"12h, designators with h, m and s",
         TwelveHour(false, "vorm.", "nachm.", "."),
         {14, 5, 9},
         "2.05.09 nachm."},
        {"12h, designator with a colon",
         TwelveHour(true, "a:m", "p:m", "."),
         {1, 2, 3},
         "a:m 1.02.03"},
        {"no designators or separator", TwelveHour(false, "", "", ""), {14, 5, 9}, "2:05:09 pm"},
        {"no separator, 24h", TwentyFourHour(""), {14, 5, 9}, "14:05:09"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the comparison below is the same line for the
        // whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeText(LongTimeFormat(c.facts), c.time), c.expected);
    }
}

}  // namespace
}  // namespace dunmoral::brenutil
