// The pure parts of the Linux backend: the locale facts read from the C library's time formats,
// the title texts read from X11 properties and Wayland events, and where the window module is
// looked for.
#include <gtest/gtest.h>

#include "title_text.h"
#include "toolkit_module_path.h"
#include "user_locale.h"

namespace dunmoral::linux_platform {
namespace {

struct LocaleCase {
    const char* name;
    LanginfoTexts texts;
    bool twelveHourClock, designatorFirst, leadingZero;
    const char* separator;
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
        EXPECT_EQ(facts.amDesignator, c.texts.am);
        EXPECT_EQ(facts.pmDesignator, c.texts.pm);
        EXPECT_EQ(facts.primaryLanguage, c.primaryLanguage);
    }
}

TEST(CutUtf8, KeepsWholeCharactersWithinTheLimit) {
    const std::string a253(253, 'a'), a254(254, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {"short", "short", 255, "short"},
        {"ASCII", "abcdef", 3, "abc"},
        {"two bytes split", "abé", 3, "ab"},  // é takes bytes 3 and 4
        {"two bytes whole", "abé", 4, "abé"},
        {"three bytes split", "a€b", 3, "a"},
        {"four bytes split", "a😀", 4, "a"},
        {"nothing fits", "é", 0, ""},
        {"split at a title's limit", a253 + "€", 255, a253},
        {"cut short by the read", a254 + "\xE2\x82", 255, a254},
        // Continuation bytes that no lead byte starts are no character: cut where they stand,
        // never backed over into an empty title.
        {"continuation run after ASCII", "x" + std::string(255, '\x80'), 255,
         "x" + std::string(254, '\x80')},
        {"only continuation bytes", std::string(300, '\xBF'), 255, std::string(255, '\xBF')},
        {"lead byte before a long run", "\xC3" + std::string(300, '\x80'), 255,
         "\xC3" + std::string(254, '\x80')},
        {"lead byte without continuation",
         "ab\xC3"
         "cd",
         3, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutUtf8(c.text, c.limit), c.expected);
    }
}

TEST(ValidUtf8, ReplacesEveryByteOutsideAWellFormedCharacter) {
    struct Case {
        const char* name;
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
        EXPECT_EQ(ValidUtf8(c.text), c.expected);
    }
}

TEST(SameTitleIgnoringCase, ComparesWholeTitlesIgnoringTheCaseOfLetters) {
    struct Case {
        const char* name;
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"ASCII", "Untitled - Editor", "UNTITLED - editor", true},
        {"empty", "", "", true},
        {"shorter", "Untitled", "Untitled - Editor", false},
        {"longer", "Untitled - Editor", "Untitled", false},
        {"the bytes after Z and z are no letters", "[a]", "{A}", false},
        {"German", "Größe Ärger Übel", "GRÖSSE ärger üBEL", false},  // ß has no one-letter capital
        {"German umlauts", "Grüße Ärger Öl", "GRÜßE äRGER öL", true},
        {"Greek", "Καλημέρα κόσμε", "ΚΑΛΗΜΈΡΑ ΚΌΣΜΕ", true},
        {"Greek final sigma", "ΟΔΟΣ", "οδος", true},
        {"Greek accent differs", "Καλημέρα", "ΚΑΛΗΜΕΡΑ", false},
        {"Cyrillic", "Привет, мир! Ёлка", "пРИВЕТ, МИР! ёЛКА", true},
        {"Cyrillic other letter", "Привет", "Привот", false},
        {"accent is no case", "é", "e", false},
        {"emoji", "Build ✅ 😀", "BUILD ✅ 😀", true},
        {"invalid bytes match only themselves", "Caf\xE9", "CAF\xE9", true},
        {"invalid byte is no letter", "Caf\xE9", "Caf\xC9", false},
        {"invalid byte is not its character", "Caf\xE9", "Café", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameTitleIgnoringCase(c.a, c.b), c.same);
        EXPECT_EQ(SameTitleIgnoringCase(c.b, c.a), c.same);
    }
}

TEST(ToolkitModuleCandidates, LooksOnlyBesideTheProgramAndInItsInstalledLibraryFolder) {
    struct Case {
        const char* name;
        std::string programPath;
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
        EXPECT_EQ(ToolkitModuleCandidates(c.programPath, "../lib/x86_64-linux-gnu/dunmoral"),
                  c.expected);
    }
}

}  // namespace
}  // namespace dunmoral::linux_platform
