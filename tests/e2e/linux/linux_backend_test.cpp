// The pure parts of the Linux backend: the locale facts read from the C library's time formats,
// and the title texts read from X11 properties and Wayland events.
#include <gtest/gtest.h>

#include "posix_locale.h"
#include "title_text.h"

namespace dunmoral::linux_platform {
namespace {

// Each test feeds fixed texts to a pure function and compares the result, so no display,
// connection or installed locale is needed. The locale rows go through FactsFromLanginfo, while
// the title tests cover decoding, cutting, repairing and comparing text on their own. Nothing
// mutable is shared, so the tests may run in any order. The loops name each row with SCOPED_TRACE
// and use EXPECT, so a failing row is identified and the later ones still run.
struct LocaleCase {
    const char* name;
    LanginfoTexts texts;
    // These describe the clock in use, not every format given: zh_CN has a 12-hour format starting
    // with %p, yet its %H in the first format makes the first two false. A bare %r defers to the
    // second format, as in en_US. A flag outweighs the letter's own padding: %-I drops the zero,
    // %0l adds it.
    bool twelveHourClock, designatorFirst, leadingZero;
    // The text between hour and minute, empty when no minute follows. In "%%H %H-%M-%S" the pair
    // %% is used up first, so the H after it is no hour and the result is "-".
    const char* separator;
    // The whole language part decides: "de" and "de_AT.UTF-8@euro" give 7, but "dea" gives 9, as
    // does an empty name.
    int primaryLanguage;
};

// Formats as glibc's locales give them (T_FMT, T_FMT_AMPM, AM_STR, PM_STR, LC_MESSAGES).
const LocaleCase LocaleCases[] = {
    {"C", {"%H:%M:%S", "%I:%M:%S %p", "AM", "PM", "C"}, false, false, true, ":", 9},
    {"en_US", {"%r", "%I:%M:%S %p", "AM", "PM", "en_US.UTF-8"}, true, false, true, ":", 9},
    {"de_DE", {"%T", "", "", "", "de_DE.UTF-8"}, false, false, true, ":", 7},
    {"de_AT with modifier", {"%T", "", "", "", "de_AT.UTF-8@euro"}, false, false, true, ":", 7},
    {"fi_FI", {"%H.%M.%S", "", "", "", "fi_FI.UTF-8"}, false, false, true, ".", 9},
    {"zh_CN",
     {"%H时%M分%S秒", "%p %I时%M分%S秒", "上午", "下午", "zh_CN.UTF-8"},
     false,
     false,
     true,
     "时",
     9},
    {"designator first", {"%r", "%p %l:%M:%S", "AM", "PM", "ko_KR"}, true, true, false, ":", 9},
    {"no leading zero by flag",
     {"%-I:%M:%S %p", "", "am", "pm", "en_CA"},
     true,
     false,
     false,
     ":",
     9},
    {"hour without padding", {"%k:%M:%S", "", "", "", "POSIX"}, false, false, false, ":", 9},
    {"padding asked by flag", {"%0l:%M:%S %P", "", "am", "pm", "dea"}, true, false, true, ":", 9},
    {"literal percent", {"%%H %H-%M-%S", "", "", "", ""}, false, false, true, "-", 9},
    {"no minutes", {"%H", "", "", "", "de"}, false, false, true, "", 7},
};

TEST(FactsFromLanginfo, ReadsTheClockAndTheLanguage) {
    for (const LocaleCase& c : LocaleCases) {
        SCOPED_TRACE(c.name);
        const brenutil::LocaleFacts facts = FactsFromLanginfo(c.texts);
        EXPECT_EQ(facts.twelveHourClock, c.twelveHourClock);
        EXPECT_EQ(facts.designatorFirst, c.designatorFirst);
        EXPECT_EQ(facts.leadingZero, c.leadingZero);
        EXPECT_EQ(facts.timeSeparator, c.separator);
        // Designators are passed on even with a 24-hour clock, as zh_CN expects.
        EXPECT_EQ(facts.amDesignator, c.texts.am);
        EXPECT_EQ(facts.pmDesignator, c.texts.pm);
        EXPECT_EQ(facts.primaryLanguage, c.primaryLanguage);
    }
}

TEST(Latin1ToUtf8, EncodesTheUpperHalfInTwoBytes) {
    // Byte E9 becomes C3 A9: its top two bits go into the first byte, its low six into the second.
    EXPECT_EQ(Latin1ToUtf8("Caf\xe9 \xdf\xff"), "Café ßÿ");
    EXPECT_EQ(Latin1ToUtf8("plain"), "plain");
    EXPECT_EQ(Latin1ToUtf8(""), "");
}

TEST(CutUtf8, KeepsWholeCharactersWithinTheLimit) {
    struct Case {
        const char* text;
        // Counted in bytes, not characters.
        std::size_t limit;
        const char* expected;
    };
    const Case cases[] = {
        {"short", 255, "short"},
        {"abcdef", 3, "abc"},
        {"abé", 3, "ab"},  // é takes bytes 3 and 4
        {"abé", 4, "abé"},
        {"a€b", 3, "a"},  // € takes three bytes
        {"a😀", 4, "a"},   // and this one four
        {"é", 0, ""},
        // Stray continuation bytes are no character to keep whole: the title does not empty.
        {"\x80\x80\x80\x80\x80\x80", 5, "\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Stepping back at most three bytes is enough for a four-byte character; for the stray
        // bytes it ends at 5 - 3 = 2.
        EXPECT_EQ(CutUtf8(c.text, c.limit), c.expected);
    }
}

TEST(ValidUtf8, ReplacesEveryByteOutsideAWellFormedCharacter) {
    struct Case {
        const char* name;
        // Strings, so that the rows can join replacements with +.
        std::string text, expected;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const Case cases[] = {
        {"valid text is kept",
         "Stra\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Straße € 😀"},
        {"empty", "", ""},
        {"a lone continuation byte",
         "a\x80"
         "b",
         "a" + r + "b"},
        {"bytes no character starts with", "\xFE\xFF\xC0\xC1\xF5", r + r + r + r + r},
        {"a character cut short at the end", "ab\xE2\x82", "ab" + r + r},
        {"a character cut short by ASCII", "\xE2\x82x", r + r + "x"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"the highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One replacement per bad byte, not per broken sequence, so text can triple in length: F4
        // 90 80 80 grows from 4 bytes to 12.
        EXPECT_EQ(ValidUtf8(c.text), c.expected);
    }
}

TEST(SameTitleIgnoringCase, ComparesWholeTitlesAndFoldsOnlyAToZ) {
    EXPECT_TRUE(SameTitleIgnoringCase("Untitled - Editor", "UNTITLED - editor"));
    EXPECT_TRUE(SameTitleIgnoringCase("", ""));
    // A prefix is no match, whichever side is shorter.
    EXPECT_FALSE(SameTitleIgnoringCase("Untitled", "Untitled - Editor"));
    EXPECT_FALSE(SameTitleIgnoringCase("Untitled - Editor", "Untitled"));
    // [ and { differ by 0x20, just as A and a do, so folding by that bit alone would wrongly match
    // them.
    EXPECT_FALSE(SameTitleIgnoringCase("[a]", "{A}"));  // the bytes after Z and z are no letters
}

}  // namespace
}  // namespace dunmoral::linux_platform
