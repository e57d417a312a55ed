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
    ASSERT_FALSE(cases.empty()) << "cannot read " << TITLE_RULE_TABLE;
    for (const testing::TitleRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowSystem windows;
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
        EXPECT_EQ(TitleMatches(c.b, c.a), c.same);
    }
}

TEST(TitleRule, CutsToCharactersNeverInsideOne) {
    struct Case {
        std::string title, cut;
    };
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
        SCOPED_TRACE(c.title.size());
        EXPECT_EQ(CutTitle(c.title), c.cut);
    }
}

TEST(TitleRule, TheLookupSkipsTheProgramsOwnWindowsAndSaysWhenNothingIsFound) {
    FakeWindowSystem windows;
    const WindowHandle own = windows.Open("Report");
    const WindowHandle other = windows.Open("REPORT");
    windows.ownWindows.insert(own);
    EXPECT_EQ(zusatz::FindWindowByTitle(windows, "report"), other);
    EXPECT_EQ(windows.nothingFound, 0u);
    windows.Close(other);
    EXPECT_EQ(zusatz::FindWindowByTitle(windows, "report"), NoWindow);
    EXPECT_EQ(windows.nothingFound, 1u);
}

}  // namespace
}  // namespace dunmoral
