#include "user_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstddef>
#include <string_view>

namespace dunmoral::linux_platform {

namespace {

// One strftime conversion: its letter and where it stands in the format.
struct Conversion {
    char letter = 0;
    char flag = 0;  // '-', '_' or '0' (glibc's padding flags); 0 for none
    std::size_t begin = std::string::npos, end = std::string::npos;
};

// The first conversion whose letter is one of `letters`, skipping flags, width and E/O.
Conversion FindConversion(std::string_view format, std::string_view letters) {
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::size_t j = i + 1;
        char flag = 0;
        while (j < format.size() && std::string_view("-_0^#").find(format[j]) != std::string::npos)
            flag = format[j++];
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
        if (j >= format.size()) break;
        if (format[j] == '%') {  // "%%" is a literal percent sign
            i = j;
            continue;
        }
        if (letters.find(format[j]) != std::string::npos) return {format[j], flag, i, j + 1};
        i = j;
    }
    return {};
}

// "%r", "%T" and "%R" stand for whole time formats.
std::string ExpandTimeFormat(const LanginfoTexts& texts) {
    const std::string& format = texts.timeFormat;
    if (format.find("%r") != std::string::npos) return texts.timeFormatAmPm;
    if (format.find("%T") != std::string::npos) return "%H:%M:%S";
    if (format.find("%R") != std::string::npos) return "%H:%M";
    return format;
}

// "de_DE.UTF-8@euro" speaks "de"; "C" and "POSIX" name no language.
std::string LanguageOf(std::string_view localeName) {
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    if (language == "C" || language == "POSIX") return {};
    return std::string(language);
}

}  // namespace

brenutil::LocaleFacts FactsFromLanginfo(const LanginfoTexts& texts) {
    const std::string format = ExpandTimeFormat(texts);
    brenutil::LocaleFacts facts;
    const Conversion hour = FindConversion(format, "HkIl");
    const Conversion minute = FindConversion(format, "M");
    const Conversion designator = FindConversion(format, "pP");
    facts.twelveHourClock = hour.letter == 'I' || hour.letter == 'l';
    facts.designatorFirst =
        facts.twelveHourClock && designator.letter != 0 && designator.begin < hour.begin;
    // %H and %I pad to two digits, %k and %l do not; glibc's flags turn that around.
    const bool padded = hour.letter == 'H' || hour.letter == 'I';
    facts.leadingZero = hour.flag == '0' || (padded && hour.flag != '-' && hour.flag != '_');
    if (hour.letter != 0 && minute.letter != 0 && hour.end < minute.begin)
        facts.timeSeparator = format.substr(hour.end, minute.begin - hour.end);
    facts.amDesignator = texts.am;
    facts.pmDesignator = texts.pm;
    facts.language = LanguageOf(texts.messagesLocale);
    return facts;
}

brenutil::LocaleFacts RefreshUserLocale() {
    // When the user's locale is not installed, the C library keeps "C" and so do we.
    std::setlocale(LC_ALL, "");
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    return FactsFromLanginfo({nl_langinfo(T_FMT), nl_langinfo(T_FMT_AMPM), nl_langinfo(AM_STR),
                              nl_langinfo(PM_STR), messages ? messages : "C"});
}

}  // namespace dunmoral::linux_platform
