// Unicode's simple upper case, and texts compared by it.
#include "unicode_case.h"

#include <gtest/gtest.h>

#include <string>

#include "utf8_text.h"

namespace dunmoral {
namespace {

// Checks upper case in three layers: one character through UpperCase, whole UTF-8 texts through
// SameTextIgnoringCase, and ranges of characters through AppendUpperCaseRanges. The mapping is the
// simple one, where a character becomes exactly one character. Bytes that are not valid UTF-8
// travel as codes counted from InvalidByteBase and must come through unchanged. This helper writes
// codes as U+ and hex digits, so a failure shows readable numbers.
std::string Hex(char32_t code) {
    // Room for "U+", the eight hex digits that a 32-bit value can need, and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

TEST(UnicodeCase, UpperCaseBySimpleMapping) {
    struct Case {
        const char* what;
        char32_t code, upper;
    };
    // The rows sit at the edges of runs, where a mapping by ranges goes wrong first: '`' and '{'
    // lie just outside a to z, and ÷ lies between small letters that do change. Several small
    // letters may share a capital, as σ and ς do. A character whose capital would take more than
    // one character, such as ß or ﬀ, keeps its own value. Bad byte 0xE1 must not be taken for á.
    const Case cases[] = {
        {"ASCII first", U'a', U'A'},
        {"ASCII last", U'z', U'Z'},
        {"before a", U'`', U'`'},
        {"after z", U'{', U'{'},
        {"capital stays", U'Q', U'Q'},
        {"digit", U'7', U'7'},
        {"Latin-1 à", U'à', U'À'},
        {"Latin-1 þ", U'þ', U'Þ'},
        {"division sign between", U'÷', U'÷'},
        {"ÿ leaves Latin-1", U'ÿ', U'Ÿ'},
        {"micro sign", U'µ', U'Μ'},
        {"pair of stride 2, first", U'ā', U'Ā'},
        {"pair of stride 2, capital inside the run", U'Ă', U'Ă'},
        {"pair of stride 2, later", U'ı', U'I'},
        {"long s", U'ſ', U'S'},
        {"ß keeps (simple mapping)", U'ß', U'ß'},
        {"capital sharp s", U'ẞ', U'ẞ'},
        {"ligature ff has no simple capital", U'ﬀ', U'ﬀ'},
        {"titlecase digraph ǅ", U'ǅ', U'Ǆ'},
        {"small digraph ǆ", U'ǆ', U'Ǆ'},
        {"capital digraph Ǆ", U'Ǆ', U'Ǆ'},
        {"Greek σ", U'σ', U'Σ'},
        {"Greek final ς", U'ς', U'Σ'},
        {"Greek ω", U'ω', U'Ω'},
        {"Greek with dialytika and tonos has no simple capital", U'ΐ', U'ΐ'},
        {"Greek with ypogegrammeni", U'ᾳ', U'ᾼ'},
        {"Greek capital with prosgegrammeni", U'ᾼ', U'ᾼ'},
        {"Cyrillic а", U'а', U'А'},
        {"Cyrillic я", U'я', U'Я'},
        {"Cyrillic ё", U'ё', U'Ё'},
        {"Armenian ա", U'ա', U'Ա'},
        {"Armenian ֆ", U'ֆ', U'Ֆ'},
        {"Armenian ligature և", U'և', U'և'},
        {"Georgian Mkhedruli ა", U'ა', U'Ა'},
        {"Georgian ჿ", U'ჿ', U'Ჿ'},
        {"Georgian Nuskhuri ⴀ", U'ⴀ', U'Ⴀ'},
        {"Cherokee small ꭰ", U'ꭰ', U'Ꭰ'},
        {"circled ⓐ", U'ⓐ', U'Ⓐ'},
        {"fullwidth ｚ", U'ｚ', U'Ｚ'},
        {"no case: CJK", U'中', U'中'},
        {"no case: feminine ordinal", U'ª', U'ª'},
        {"Deseret 𐐨", U'𐐨', U'𐐀'},
        {"Deseret 𐑏", U'𐑏', U'𐐧'},
        {"Adlam 𞤢", U'𞤢', U'𞤀'},
        {"last code point", 0x10FFFF, 0x10FFFF},
        {"first bad byte", InvalidByteBase + 0x80, InvalidByteBase + 0x80},
        {"bad byte 0xE1 (á in Latin-1)", InvalidByteBase + 0xE1, InvalidByteBase + 0xE1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the hex forms, because a bare char32_t in a failure message is harder to look
        // up.
        EXPECT_EQ(Hex(UpperCase(c.code)), Hex(c.upper));
    }
}

// A class that ignores case relies on it: the upper case of an upper case is itself.
TEST(UnicodeCase, UpperCaseOfUpperCaseIsItself) {
    // Walks all 0x110000 code values, surrogates included. The counter is 32 bits wide, so it can
    // step past 0x10FFFF and end the loop.
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const char32_t upper = UpperCase(code);
        // Reports only the codes that fail and carries on, so one run lists them all without over
        // a million passing assertions.
        if (UpperCase(upper) != upper) ADD_FAILURE() << Hex(code);
    }
}

TEST(UnicodeCase, SameTextIgnoringCase) {
    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    };
    // Comparison goes character by character, so a prefix is not the same text and ß cannot equal
    // SS. A bad byte equals only the same byte: 0xE9 matches neither 0xC9 nor the character é.
    const Case cases[] = {
        {"ASCII", "Untitled - Notepad", "UNTITLED - notepad", true},
        {"a different letter", "Notepad", "Notepat", false},
        {"a prefix is not the same", "Note", "Notepad", false},
        {"empty", "", "", true},
        {"empty against text", "", "a", false},
        {"umlauts", "Größe.txt", "GRÖSSE.TXT", false},  // ß has no one-character capital
        {"umlauts, ß kept", "Größe.txt", "GRÖßE.TXT", true},
        {"Greek final sigma", "ΟΔΥΣΣΕΥΣ", "οδυσσευς", true},
        {"Cyrillic", "Привет", "ПРИВЕТ", true},
        {"Armenian", "Բարեւ", "բարեւ", true},
        {"Georgian", "გამარჯობა", "ᲒᲐᲛᲐᲠᲯᲝᲑᲐ", true},
        {"titlecase digraph", "ǅungla", "ǆUNGLA", true},
        {"Deseret", "𐐨𐐩", "𐐀𐐁", true},
        {"two bytes against one character", "\xC3\xA9", "\xC3\x89", true},  // é, É
        {"bad byte matches itself", "a\xFFz", "A\xFFZ", true},
        {"bad bytes differ", "a\xFE", "a\xFF", false},
        {"bad byte of Latin-1 é against É", "\xE9", "\xC9", false},
        {"bad byte against the character it would be", "\xE9", "é", false},
        {"cut character", "caf\xC3", "CAF\xC3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same);
        // The relation must not depend on the order of its arguments, so each row is also checked
        // the other way round.
        EXPECT_EQ(SameTextIgnoringCase(c.b, c.a), c.same);
    }
}

TEST(UnicodeCase, UpperCaseRangesOfARange) {
    using Ranges = std::vector<std::pair<char32_t, char32_t>>;
    struct Case {
        const char* what;
        char32_t first, last;
        Ranges expected;
    };
    // The ranges hold the capitals of those characters that change. From x to } only x, y and z
    // do, which gives X to Z, and A to Z gives nothing. Between Ā and ą the capitals are U+0100,
    // U+0102 and U+0104; they are not neighbours, so they come out as three ranges of one
    // character.
    const Case cases[] = {
        {"small letters", U'a', U'z', {{U'A', U'Z'}}},
        {"part of a run", U'x', U'}', {{U'X', U'Z'}}},
        {"capitals have none", U'A', U'Z', {}},
        {"stride 2 run, from a capital", U'Ā', U'ą', {{U'Ā', U'Ā'}, {U'Ă', U'Ă'}, {U'Ą', U'Ą'}}},
        {"one character", U'ǅ', U'ǅ', {{U'Ǆ', U'Ǆ'}}},
        {"supplementary", U'𐐨', U'𐐩', {{U'𐐀', U'𐐁'}}},
        {"bad bytes", InvalidByteBase, InvalidByteBase + 0xFF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // AppendUpperCaseRanges adds to the vector it is given, so each row needs an empty one of
        // its own.
        Ranges ranges;
        AppendUpperCaseRanges(c.first, c.last, ranges);
        // An exact comparison: the order of the ranges and the way they are split count, not just
        // the characters they cover.
        EXPECT_EQ(ranges, c.expected);
    }
}

}  // namespace
}  // namespace dunmoral
