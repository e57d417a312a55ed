// The program's UTF-8 text: Windows-1252 and ISO 8859-1 converted, titles cut to characters.
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace dunmoral {
namespace {

// Checks the functions that bring text into UTF-8, cut it, repair it and take it apart. They treat
// bad input differently: CutToCharacters keeps bad bytes and counts each as one character,
// ValidUtf8 puts U+FFFD in place of each, and DecodeUtf8 turns each into a code above
// InvalidByteBase that AppendUtf8 writes back as the same byte. Windows1252ToUtf8 has no bad
// input, since it gives every byte a character.
TEST(Windows1252ToUtf8, ConvertsEveryByte) {
    struct Case {
        std::string bytes, utf8;
    };
    // The literal with \xDF is split before the "e", because a hex escape would swallow that
    // letter as another digit. The row with a zero byte passes its length of 3, as the text would
    // otherwise end after "a".
    const Case cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"", ""},
        {"Gr\xF6\xDF"
         "e",
         "Größe"},
        {"\xC4\xD6\xDC\xE4\xF6\xFC", "ÄÖÜäöü"},
        {"\x80 \x85 \x96 \x9F", "€ … – Ÿ"},  // the bytes 0x80 to 0x9F are no ISO 8859-1
        {"\xA0\xFF", "\u00A0ÿ"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined: kept as controls
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
    }
}

TEST(CutToCharacters, KeepsWholeCharacters) {
    // Each Ж takes two bytes, so the text has 600 bytes and 300 characters. Cut to 255 characters
    // it must keep 510 bytes, where a limit on bytes would keep 255 and split a character.
    const std::string cyrillic300 = [] {
        std::string text;
        for (int i = 0; i < 300; ++i) text += "Ж";
        return text;
    }();
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    // A sequence that is cut short, overlong or a surrogate is not one character but several
    // single bytes. That is why "\xED\xA0\x80" cut to 1 keeps just its first byte, and "a\xE2\x82"
    // cut to 2 ends after \xE2.
    const Case cases[] = {
        {"short", "short", 255, "short"},
        {"ASCII cut", std::string(300, 'a'), 255, std::string(255, 'a')},
        {"two-byte characters count once", cyrillic300, 255, cyrillic300.substr(0, 510)},
        {"three bytes", "a€b", 2, "a€"},
        {"four bytes", "😀😀x", 2, "😀😀"},
        {"limit inside a character's bytes", "ab😀", 2, "ab"},
        {"invalid bytes count one each", "\xFF\x80\x80xyz", 4, "\xFF\x80\x80x"},
        {"a lead byte without its continuation", "a\xE2\x82", 2, "a\xE2"},
        {"overlong form", "\xC0\xAFz", 2, "\xC0\xAF"},
        {"surrogate in UTF-8 is no character", "\xED\xA0\x80", 1, "\xED"},
        {"empty", "", 255, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutToCharacters(c.text, c.limit), c.expected);
    }
}

TEST(ValidUtf8, ReplacesEveryByteOutsideAWellFormedCharacter) {
    struct Case {
        const char* name;
        std::string text, expected;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // There is one replacement for each bad byte, not one for each broken sequence: "\xE2\x82x"
    // becomes two replacements and then x, which is still read as a character. The last two rows
    // sit on both sides of U+10FFFF.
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

TEST(DecodeUtf8, ReadsCharactersAndWritesThemBack) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string characters;
    };
    // Bad bytes keep their value in the code, as in InvalidByteBase + 0xFF, so no two of them
    // become alike and none is lost.
    const Case cases[] = {
        {"ASCII", "ab", U"ab"},
        {"empty", "", U""},
        {"two, three and four bytes", "é€😀", U"é€😀"},
        {"bad bytes one each",
         "a\xFF\x80z",
         {U'a', InvalidByteBase + 0xFF, InvalidByteBase + 0x80, U'z'}},
        {"a lead byte without its continuation",
         "\xE2\x82",
         {InvalidByteBase + 0xE2, InvalidByteBase + 0x82}},
        {"the last code point", "\xF4\x8F\xBF\xBF", {char32_t{0x10FFFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.text), c.characters);
        std::string written;
        // Writes the expected characters rather than the decoded ones, so a fault in DecodeUtf8
        // cannot hide one in AppendUtf8. Bad bytes must come back exactly as they were.
        for (const char32_t character : c.characters) AppendUtf8(written, character);
        EXPECT_EQ(written, c.text);
    }
}

}  // namespace
}  // namespace dunmoral
