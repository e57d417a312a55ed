// The pure parts of the Linux backend: the locale facts read from the C library's time formats,
// and where the window module is looked for.
#include <gtest/gtest.h>

#include "modules/module_path.h"
#include "user_locale.h"

namespace dunmoral::linux_platform {
namespace {

// Checks two functions that get all their input as arguments, so no case has to set a locale or
// create a file. One table feeds time formats, day-half texts and a locale name to
// FactsFromLanginfo and compares each fact it returns. The other feeds program paths to
// ModuleCandidates and compares the whole list of paths, order included. The trace with the row's
// name tells which row failed.
struct LocaleCase {
    const char* name;
    LanginfoTexts texts;
    // These describe the format in use. "%r" refers to the second format, so en_US has a
    // twelve-hour clock, while zh_CN has "%H" in the first one and the "%p" that leads its second
    // format must not count.
    bool twelveHourClock, designatorFirst, leadingZero;
    // The text between hour and minute, which can take several bytes, as "时" does. It is empty for
    // "%H" alone. In "%%H %H-%M-%S" the doubled percent is a literal, so the hour is the later one
    // and the separator is "-".
    const char* separator;
    // The name without territory, encoding and modifier: "de_AT.UTF-8@euro" gives "de". C, POSIX
    // and an empty name give an empty text.
    const char* language;
};

// Formats as glibc's locales give them (T_FMT, T_FMT_AMPM, AM_STR, PM_STR, LC_MESSAGES).
const LocaleCase LocaleCases[] = {
    {"C", {"%H:%M:%S", "%I:%M:%S %p", "AM", "PM", "C"}, false, false, true, ":", ""},
    {"en_US", {"%r", "%I:%M:%S %p", "AM", "PM", "en_US.UTF-8"}, true, false, true, ":", "en"},
    {"de_DE", {"%T", "", "", "", "de_DE.UTF-8"}, false, false, true, ":", "de"},
    {"de_AT with modifier", {"%T", "", "", "", "de_AT.UTF-8@euro"}, false, false, true, ":", "de"},
    {"fi_FI", {"%H.%M.%S", "", "", "", "fi_FI.UTF-8"}, false, false, true, ".", "fi"},
    {"zh_CN",
     {"%H时%M分%S秒", "%p %I时%M分%S秒", "上午", "下午", "zh_CN.UTF-8"},
     false,
     false,
     true,
     "时",
     "zh"},
    {"designator first", {"%r", "%p %l:%M:%S", "AM", "PM", "ko_KR"}, true, true, false, ":", "ko"},
    {"no leading zero by flag",
     {"%-I:%M:%S %p", "", "am", "pm", "en_CA"},
     true,
     false,
     false,
     ":",
     "en"},
    {"hour without padding", {"%k:%M:%S", "", "", "", "POSIX"}, false, false, false, ":", ""},
    {"padding asked by flag",
     {"%0l:%M:%S %P", "", "am", "pm", "dea"},
     true,
     false,
     true,
     ":",
     "dea"},
    {"literal percent", {"%%H %H-%M-%S", "", "", "", ""}, false, false, true, "-", ""},
    {"no minutes", {"%H", "", "", "", "de"}, false, false, true, "", "de"},
};

TEST(FactsFromLanginfo, ReadsTheClockAndTheLanguage) {
    for (const LocaleCase& c : LocaleCases) {
        SCOPED_TRACE(c.name);
        const brenutil::LocaleFacts facts = FactsFromLanginfo(c.texts);
        EXPECT_EQ(facts.twelveHourClock, c.twelveHourClock);
        EXPECT_EQ(facts.designatorFirst, c.designatorFirst);
        EXPECT_EQ(facts.leadingZero, c.leadingZero);
        EXPECT_EQ(facts.timeSeparator, c.separator);
        EXPECT_EQ(facts.amDesignator, c.texts.am);
        EXPECT_EQ(facts.pmDesignator, c.texts.pm);
        EXPECT_EQ(facts.language, c.language);
    }
}

TEST(ModuleCandidates, LooksOnlyBesideTheProgramAndInItsInstalledLibraryFolder) {
    struct Case {
        const char* name;
        std::string programPath;
        // Compared as a whole vector, so the path beside the program has to come before the
        // library folder.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"installed",
         "/usr/bin/dunmoral",
         {"/usr/bin/dunmoral-window.so",
          "/usr/bin/../lib/x86_64-linux-gnu/dunmoral/dunmoral-window.so"}},
        {"in the root folder",
         "/dunmoral",
         {"/dunmoral-window.so", "/../lib/x86_64-linux-gnu/dunmoral/dunmoral-window.so"}},
        {"deleted while running",
         "/opt/d/bin/dunmoral (deleted)",
         {"/opt/d/bin/dunmoral-window.so",
          "/opt/d/bin/../lib/x86_64-linux-gnu/dunmoral/dunmoral-window.so"}},
        // The system could not tell where the program is: nothing is looked up in the current
        // folder, by a bare name or on the library path.
        {"unknown", "", {}},
        {"a bare name", "dunmoral", {}},
        {"relative to the current folder", "bin/dunmoral", {}},
        {"relative, starting with a dot", "./dunmoral", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is what precedes the last slash, which also drops " (deleted)". The relative
        // folder is appended with its ".." kept: "/usr/bin" gives "/usr/bin/../lib/...".
        EXPECT_EQ(ModuleCandidates(c.programPath, "../lib/x86_64-linux-gnu/dunmoral"), c.expected);
    }
}

}  // namespace
}  // namespace dunmoral::linux_platform
