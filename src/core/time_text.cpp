// The long time pattern built from the locale and the time of day written with it.
#include "time_text.h"

#include <string_view>

namespace dunmoral::brenutil {
namespace {

// LongTimeFormat spells these letters out in its own literals, so both places must change
// together, or TimeText would copy the letters out as plain text.
constexpr std::string_view Designator = "AMPM";

std::string OrDefault(const std::string& text, std::string_view fallback) {
    return text.empty() ? std::string(fallback) : text;
}

std::string TwoDigits(int value) {
    std::string digits = std::to_string(value);
    if (value >= 0 && value < 10) digits.insert(digits.begin(), '0');
    return digits;
}

// On a 12-hour clock, hour 0 is 12 and hours 13 to 23 are 1 to 11.
int ClockHour(int hour, bool twelveHourClock) {
    if (!twelveHourClock) return hour;
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

}  // namespace

TimeFormat LongTimeFormat(const LocaleFacts& facts) {
    TimeFormat format;
    // The blank belongs to the pattern; TimeText copies it like any other plain character.
    if (facts.twelveHourClock && facts.designatorFirst) format.pattern += "AMPM ";
    format.pattern += facts.leadingZero ? "hh" : "h";
    format.pattern += ":mm:ss";
    if (facts.twelveHourClock && !facts.designatorFirst) format.pattern += " AMPM";
    format.separator = OrDefault(facts.timeSeparator, ":");
    format.am = OrDefault(facts.amDesignator, "am");
    format.pm = OrDefault(facts.pmDesignator, "pm");
    return format;
}

std::string TimeText(const TimeFormat& format, TimeOfDay time) {
    const std::string_view pattern = format.pattern;
    // The pattern alone carries the clock's kind: a designator anywhere in it switches the hour to
    // 12-hour counting.
    const bool twelveHourClock = pattern.find(Designator) != std::string_view::npos;
    const int hour = ClockHour(time.hour, twelveHourClock);
    std::string text;
    // Each branch moves past what it has handled, so rest is never empty and rest[0] is valid.
    for (std::size_t at = 0; at < pattern.size();) {
        const std::string_view rest = pattern.substr(at);
        if (rest.starts_with(Designator)) {
            // Tests the hour of the day, since the converted one is 12 for both 0 (am) and 12
            // (pm).
            text += time.hour < 12 ? format.am : format.pm;
            at += Designator.size();
        } else if (rest.starts_with("hh")) {
            text += TwoDigits(hour);
            at += 2;
        } else if (rest.starts_with("mm")) {
            text += TwoDigits(time.minute);
            at += 2;
        } else if (rest.starts_with("ss")) {
            text += TwoDigits(time.second);
            at += 2;
        } else if (rest[0] == 'h') {
            // Reached only after "hh" has been ruled out; tested earlier, it would turn "hh" at 9
            // into "99" instead of "09".
            text += std::to_string(hour);
            ++at;
        } else {
            text += rest[0] == ':' ? format.separator : std::string(1, rest[0]);
            ++at;
        }
    }
    return text;
}

}  // namespace dunmoral::brenutil
