// The title rule that every window system's lookup follows, and the lookup over listed windows.
#include "window_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "titles/title_rule_table.h"

namespace dunmoral {
namespace {

using testing::FakeWindowSystem;

TEST(TitleRule, TheSharedTableHoldsOnTheFakeWindowSystem) {
    // The same table runs against every window system's lookup in the end-to-end tests.
    const std::vector<testing::TitleRuleCase> cases = testing::ReadTitleRuleTable(TITLE_RULE_TABLE);
    // With no rows the loop below would check nothing and the test would still pass, so an empty
    // table has to fail here.
    ASSERT_FALSE(cases.empty()) << "cannot read " << TITLE_RULE_TABLE;
    for (const testing::TitleRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window system for each row keeps windows of earlier rows from matching this
        // row's title.
        FakeWindowSystem windows;
        // A second title makes the lookup choose instead of taking whatever window exists. No row
        // may look up this title in any letter case, or a row that expects NoWindow would find
        // this window.
        windows.Open("Another window");
        const WindowHandle window = windows.Open(c.windowTitle);
        EXPECT_EQ(zusatz::FindWindowByTitle(windows, c.lookedUp), c.found ? window : NoWindow);
        EXPECT_EQ(TitleMatches(c.lookedUp, c.windowTitle), c.found);
        EXPECT_EQ(TitleMatches(c.windowTitle, c.lookedUp), c.found) << "the rule is symmetric";
        // The title read back from the window, as the status line and Capture show it, finds it.
        EXPECT_EQ(zusatz::FindWindowByTitle(windows, CutTitle(c.windowTitle)), window);
    }
}

TEST(TitleRule, ComparesWholeTitlesIgnoringTheCaseOfLetters) {
    struct Case {
        const char* name;
        std::string a, b;
        bool same;
    };
    // Some rows aim at shortcuts in case folding. '[' is 0x5B and '{' is 0x7B, 0x20 apart just
    // like 'A' and 'a', so flipping that bit without a check for letters would make "[a]" equal
    // "{A}". The bytes 0xE9 and 0xC9 are also 0x20 apart, but alone they are not valid UTF-8 and
    // must differ. The capital Σ has two small forms, σ and ς, and the final one has to match as
    // well.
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
        EXPECT_EQ(TitleMatches(c.a, c.b), c.same);
        // The swapped order catches a comparison that stops at the end of its first argument and
        // so takes a prefix for the whole title.
        EXPECT_EQ(TitleMatches(c.b, c.a), c.same);
    }
}

TEST(TitleRule, CutsToCharactersNeverInsideOne) {
    struct Case {
        std::string title, cut;
    };
    // With 254 letters in front, the next character is the 255th and the last one kept. The limit
    // counts characters, not bytes: "Я" takes two bytes, so that cut title has 256 bytes, and the
    // one ending in an emoji has 258.
    const std::string a254(254, 'a');
    const Case cases[] = {
        {"", ""},
        {"short", "short"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(256, 'a'), std::string(255, 'a')},
        {a254 + "ЯЖ", a254 + "Я"},
        {a254 + "😀😀", a254 + "😀"},
        {a254 + "\xFF\xFE", a254 + "\xFF"},  // a byte that is no UTF-8 counts as a character
    };
    for (const Case& c : cases) {
        // The trace shows the title's length in bytes, as the titles are too long to read: 258 is
        // the Cyrillic row and 262 the emoji row, while 256 stands for two rows.
        SCOPED_TRACE(c.title.size());
        EXPECT_EQ(CutTitle(c.title), c.cut);
    }
}

TEST(TitleRule, TheLookupSkipsTheProgramsOwnWindowsAndSaysWhenNothingIsFound) {
    FakeWindowSystem windows;
    // Both titles match "report" when case is ignored, so getting the other window back shows that
    // this one was passed over and not merely unequal.
    const WindowHandle own = windows.Open("Report");
    const WindowHandle other = windows.Open("REPORT");
    windows.ownWindows.insert(own);
    EXPECT_EQ(zusatz::FindWindowByTitle(windows, "report"), other);
    EXPECT_EQ(windows.nothingFound, 0u);
    // Now the program's own window is the one match left, and the lookup must report nothing found
    // rather than fall back to it.
    windows.Close(other);
    EXPECT_EQ(zusatz::FindWindowByTitle(windows, "report"), NoWindow);
    // The count rises by one for the failed lookup; the successful one before it left it at zero.
    EXPECT_EQ(windows.nothingFound, 1u);
}

}  // namespace
}  // namespace dunmoral

namespace dunmoral {
namespace {

using testing::FakeWindowSystem;

// The modes against "*notes.txt - Mousepad", as the README's table shows them, and the rest.
TEST(WindowMatcher, ModesCaseAndPatterns) {
    struct Case {
        MatchMode mode;
        bool caseSensitive;
        std::string wanted, title;
        bool matches;
    };
    // The leading asterisk tells the modes apart: "notes" is inside the title but not at its
    // start, so it fails as a prefix and as "^notes", while "NOTES.TXT" matches as a substring.
    const std::string modified = "*notes.txt - Mousepad";
    // A regex is searched for within the title and is bound to an end just where the pattern has ^
    // or $. Spaces count as they stand, so two before the dash do not match one. In the last row
    // the wanted text is cut like the title: 300 and 260 letters both become 255, and the prefix
    // holds.
    const Case cases[] = {
        {MatchMode::Exact, false, "*NOTES.TXT - mousepad", modified, true},
        {MatchMode::Exact, false, "notes.txt - Mousepad", modified, false},
        {MatchMode::Exact, true, "*notes.txt - mousepad", modified, false},
        {MatchMode::Prefix, false, "*Notes", modified, true},
        {MatchMode::Prefix, false, "notes", modified, false},
        {MatchMode::Prefix, true, "*Notes", modified, false},
        {MatchMode::Substring, false, "NOTES.TXT", modified, true},
        {MatchMode::Substring, false, "- mousepad", modified, true},
        {MatchMode::Substring, true, "mousepad", modified, false},
        {MatchMode::Substring, false, "notes.txt  -", modified, false},
        {MatchMode::Regex, false, "notes\\.txt - mousepad$", modified, true},
        {MatchMode::Regex, false, "^notes", modified, false},
        {MatchMode::Regex, true, "Mousepad", modified, true},
        {MatchMode::Regex, true, "mousepad", modified, false},
        // Letter case beyond ASCII, by the same folding as the whole-title rule.
        {MatchMode::Substring, false, "ГРУППА", "Моя группа — Chat", true},
        {MatchMode::Prefix, false, "ΟΔΟΣ", "οδος 1", true},
        {MatchMode::Regex, false, "^straße", "STRAßE 5", true},
        {MatchMode::Substring, true, "группа", "Моя ГРУППА", false},
        // Titles as the buffer holds them: a part beyond the 255th character is not seen.
        {MatchMode::Substring, false, "tail", std::string(255, 'x') + "tail", false},
        {MatchMode::Prefix, false, std::string(300, 'x'), std::string(260, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted + " in " + c.title);
        WindowCriteria criteria;
        criteria.title = c.wanted;
        criteria.mode = c.mode;
        criteria.caseSensitive = c.caseSensitive;
        std::string reason;
        const auto matcher = WindowMatcher::Make(criteria, reason);
        // The matcher is dereferenced below, so a pattern that was refused must end the test here,
        // with the reason Make gave.
        ASSERT_TRUE(matcher) << reason;
        FakeWindowSystem windows;
        const WindowHandle window = windows.Open(c.title);
        EXPECT_EQ(FindWindow(windows, *matcher), c.matches ? window : NoWindow);
    }
}

TEST(WindowMatcher, ClassAndProcessCombineWithTheTitle) {
    FakeWindowSystem windows;
    const WindowHandle editor = windows.Open("notes.txt - Mousepad");
    const WindowHandle other = windows.Open("todo.txt - Mousepad");
    const WindowHandle terminal = windows.Open("notes.txt - Terminal");
    windows.classes[editor] = windows.classes[other] = {"mousepad", "Mousepad"};
    windows.classes[terminal] = {"xterm", "XTerm"};
    windows.processes = {{editor, 100}, {other, 200}, {terminal, 100}};
    struct Case {
        const char* name;
        std::string title;
        std::optional<std::string> className;
        std::optional<std::uint32_t> pid;
        std::vector<WindowHandle> found;
    };
    const Case cases[] = {
        {"either part of the class, case ignored", "", "MOUSEPAD", std::nullopt, {editor, other}},
        {"the class whole", "", "Mouse", std::nullopt, {}},
        {"a process", "", std::nullopt, 100, {editor, terminal}},
        {"class and process", "", "xterm", 100, {terminal}},
        {"title, class and process", "todo.txt - mousepad", "mousepad", 200, {other}},
        {"all must hold", "todo.txt - Mousepad", "mousepad", 100, {}},
    };
    // Listed whole, and as X11 lists: then, without a title to compare, only the windows that
    // the class and the process leave have their titles read.
    for (const bool titlesApart : {false, true}) {
        windows.titlesApart = titlesApart;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (titlesApart ? ", titles apart" : ""));
            WindowCriteria criteria;
            criteria.title = c.title;
            criteria.className = c.className;
            criteria.processId = c.pid;
            std::string reason;
            windows.titlesRead.clear();
            std::vector<WindowHandle> found;
            for (const FoundWindow& w :
                 FindWindows(windows, *WindowMatcher::Make(criteria, reason))) {
                found.push_back(w.handle);
                EXPECT_EQ(w.title, windows.WindowTitle(w.handle));
            }
            EXPECT_EQ(found, c.found);
            if (titlesApart && c.title.empty()) {
                EXPECT_EQ(windows.titlesRead, c.found);
            }
        }
    }
}

TEST(WindowMatcher, NeverTheProgramsOwnWindows) {
    FakeWindowSystem windows;
    const WindowHandle own = windows.Open("waiting for notes.txt");
    windows.ownWindows.insert(own);
    const WindowHandle editor = windows.Open("notes.txt - Mousepad");
    // By a title, and without any criterion (the list of every window, its facts read with it).
    for (const char* title : {"notes.txt", ""}) {
        SCOPED_TRACE(title);
        WindowCriteria criteria;
        criteria.title = title;
        criteria.mode = MatchMode::Substring;
        std::string reason;
        const auto found = FindWindows(windows, *WindowMatcher::Make(criteria, reason));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].handle, editor);
    }
}

TEST(WindowLine, OneWindowALineWhateverItsTexts) {
    FakeWindowSystem windows;
    const WindowHandle plain = windows.Open("notes.txt - Mousepad");
    // The tab and the newline would break the line into extra fields or lines if they were written
    // as they are, and 0xFF is not valid UTF-8.
    const WindowHandle odd = windows.Open("a\tb\nc\xFF" + std::string(300, 'x'));
    windows.classes[plain] = {"mousepad", "Mousepad"};
    // This window has a single class name and gets no process, which covers the fallbacks: the one
    // name is shown, and "-" stands for the process.
    windows.classes[odd] = {"bad\x01"};
    windows.processes[plain] = 4242;
    // Of the two class names the second is shown. Tabs separate the four fields and a newline ends
    // the line.
    EXPECT_EQ(WindowLine(windows, {plain, "notes.txt - Mousepad"}),
              "0x00000100\t4242\tMousepad\tnotes.txt - Mousepad\n");
    // U+FFFD, the replacement character, in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    // The title is cut to 255 characters here too: a, b, c and three replaced characters make 6,
    // which leaves room for 249 of the 300 x.
    EXPECT_EQ(
        WindowLine(windows, {odd, "a\tb\nc\xFF" + std::string(300, 'x')}),
        "0x00000101\t-\tbad" + r + "\ta" + r + "b" + r + "c" + r + std::string(249, 'x') + "\n");
}

TEST(WindowLine, TheIdInEightLowerCaseHexDigits) {
    FakeWindowSystem windows;
    for (const auto& [handle, id] : {std::pair<WindowHandle, const char*>{0x1, "0x00000001"},
                                     {0x00A0B0C0, "0x00a0b0c0"},
                                     {0xFEDCBA98, "0xfedcba98"},
                                     {0xFFFFFFFF, "0xffffffff"}}) {
        const std::string line = WindowLine(windows, {handle, "t"});
        EXPECT_EQ(line.substr(0, line.find('\t')), id);
    }
}

}  // namespace
}  // namespace dunmoral
