// Title patterns: what they match, with and without letter case, and why a pattern is refused.
#include "title_pattern.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "utf8_text.h"

namespace dunmoral {
namespace {

// Compiles title patterns and checks two outcomes: a compiled pattern that is searched for in a
// title, or a text that says why the pattern was refused. TitlePattern::Compile returns both
// through one variant, which Matches and Reason unpack from opposite sides. Most of the tests are
// tables that CheckAll sends through Matches, while the refusals and the limits go through Reason.
// A search may match anywhere in the title, so rows that mean the whole title carry ^ and $. These
// two names make the letter-case column of the tables readable.
constexpr bool Cased = false, IgnoringCase = true;

// A refusal is recorded as a failure of its own. Returning false alone would let a row that
// expects no match pass although its pattern never compiled.
bool Matches(const std::string& pattern, bool ignoreCase, const std::string& title) {
    const auto compiled = TitlePattern::Compile(pattern, ignoreCase);
    // get_if gives null when the variant holds the compiled pattern. Otherwise the pointer leads
    // into the local variant, so it is good only as long as that variant lives.
    if (const auto* reason = std::get_if<std::string>(&compiled)) {
        ADD_FAILURE() << "refused: " << *reason;
        return false;
    }
    return std::get<TitlePattern>(compiled).Search(title);
}

std::string Hex(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// Gives the refusal text, or the marker "(compiled)" when there is none. The marker lets one
// string comparison cover both outcomes, and it shows up in the message when a pattern that should
// be refused is accepted.
std::string Reason(const std::string& pattern) {
    const auto compiled = TitlePattern::Compile(pattern, false);
    const auto* reason = std::get_if<std::string>(&compiled);
    // Both branches yield a string by value, so the text outlives the variant that the pointer
    // leads into.
    return reason ? *reason : "(compiled)";
}

// One row shared by the matching tables. The pattern and title are std::string because some rows
// build them at run time, such as a title of 100000 letters.
struct Case {
    std::string pattern;
    bool ignoreCase;
    std::string title;
    bool matches;
};

// Takes the table by reference to an array, so its length N is deduced and rows can be added
// without keeping a count.
template <std::size_t N>
void CheckAll(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        // The trace shows the pattern, the case mode and the title, because a failure inside this
        // shared loop would otherwise point to the same line whichever row it came from.
        SCOPED_TRACE("pattern \"" + c.pattern + "\" " + (c.ignoreCase ? "ignoring case" : "cased") +
                     ", title \"" + c.title + "\"");
        EXPECT_EQ(Matches(c.pattern, c.ignoreCase, c.title), c.matches);
    }
}

TEST(TitlePattern, LiteralsDotAndAnchors) {
    // Anchors are conditions on a place and take no character: "a^b" cannot match "ab", since b is
    // not at the start. They work inside groups and alternatives too, so "(^|-)y" finds y at the
    // start or after a hyphen, but not in "ay". "(^)*a" matches "ba" because the group may repeat
    // zero times.
    const Case cases[] = {
        {"Notepad", Cased, "Untitled - Notepad", true},
        {"notepad", Cased, "Untitled - Notepad", false},
        {"Notepad", Cased, "Untitled - Note", false},
        {"", Cased, "anything", true},
        {"", Cased, "", true},
        {"a", Cased, "", false},
        {"a.c", Cased, "xabcx", true},
        {"a.c", Cased, "ac", false},
        {"a.c", Cased, "a€c", true},  // one character of three bytes
        {"a..c", Cased, "a€c", false},
        {"^.$", Cased, "😀", true},
        {"^..$", Cased, "😀", false},
        {"^Note", Cased, "Notepad", true},
        {"^pad", Cased, "Notepad", false},
        {"pad$", Cased, "Notepad", true},
        {"Note$", Cased, "Notepad", false},
        {"^Notepad$", Cased, "Notepad", true},
        {"^Notepad$", Cased, "Notepad 2", false},
        {"^Notepad$", Cased, "A Notepad", false},
        {"^$", Cased, "", true},
        {"^$", Cased, "x", false},
        {"a^b", Cased, "ab", false},
        {"a$b", Cased, "ab", false},
        {"(^|-)y", Cased, "ay", false},
        {"(^|-)y", Cased, "a-y", true},
        {"(^|-)y", Cased, "y", true},
        {"x$|^y", Cased, "yak", true},
        {"^(^a)$", Cased, "a", true},
        {"(^)*a", Cased, "ba", true},
    };
    CheckAll(cases);
}

TEST(TitlePattern, EscapesInTheirAsciiMeanings) {
    // The backslash is doubled for C++, so "\\d" is the pattern \d. The capital forms are exact
    // complements: é is outside \w and therefore inside \W, and the no-break space is outside \s
    // and inside \S. An escaped punctuation mark stands for itself.
    const Case cases[] = {
        {"\\d+", Cased, "page 42", true},
        {"\\d", Cased, "page", false},
        {"\\d", Cased, "٣", false},  // an Arabic-Indic digit is no ASCII digit
        {"^\\D+$", Cased, "page", true},
        {"^\\w+$", Cased, "Ab_9", true},
        {"\\w", Cased, "é-+", false},
        {"^\\W$", Cased, "é", true},
        {"a\\sb", Cased, "a b", true},
        {"a\\sb", Cased, "a\tb", true},
        {"a\\sb", Cased, "a\u00A0b", false},  // no-break space is no ASCII space
        {"^\\S+$", Cased, "a\u00A0b", true},
        {"\\.", Cased, "a.b", true},
        {"\\.", Cased, "ab", false},
        {"\\\\", Cased, "C:\\temp", true},
        {"a\\tb", Cased, "a\tb", true},
        {"a\\nb", Cased, "a\nb", true},
        {"^\\(x\\)$", Cased, "(x)", true},
        {"\\$5", Cased, "costs $5", true},
        {"\\[\\]\\{\\}\\*\\+\\?\\|\\^\\-\\/", Cased, "[]{}*+?|^-/", true},
        {"\\w", IgnoringCase, "K", true},
    };
    CheckAll(cases);
}

TEST(TitlePattern, Classes) {
    // Place decides what ']' and '-' mean. A ']' right after '[' or '[^' is a member, so "[]a]"
    // holds ']' and 'a'. A '-' at either end is a member as well. "[a-c-e]" reads as the range a
    // to c, then '-', then 'e', which leaves out 'd'. The other operators lose their meaning
    // inside a class, so "[.]" does not match x.
    const Case cases[] = {
        {"[abc]", Cased, "xbx", true},       {"[abc]", Cased, "xyz", false},
        {"^[a-z]+$", Cased, "hello", true},  {"^[a-z]+$", Cased, "Hello", false},
        {"^[^a-z]+$", Cased, "HELLO", true}, {"[^a-z]", Cased, "hello", false},
        {"[^a]", Cased, "", false},          {"[-a]", Cased, "-", true},
        {"[a-]", Cased, "-", true},          {"[^-]", Cased, "-", false},
        {"[]a]", Cased, "]", true},          {"[]a]", Cased, "a", true},
        {"[^]a]", Cased, "]", false},        {"[^]a]", Cased, "b", true},
        {"[a-c-e]", Cased, "-", true},  // a '-' after a range stands for itself
        {"[a-c-e]", Cased, "d", false},      {"[a-c-e]", Cased, "e", true},
        {"[\\]]", Cased, "]", true},         {"[\\d_]", Cased, "_", true},
        {"[\\d_]", Cased, "5", true},        {"[\\d_]", Cased, "x", false},
        {"[\\D]", Cased, "5", false},        {"[^\\D]", Cased, "5", true},
        {"[.]", Cased, "x", false},          {"[.]", Cased, ".", true},
        {"[*+?{}()|$]", Cased, "|", true},   {"[[]", Cased, "[", true},
        {"[а-я]", Cased, "ж", true},         {"[а-я]", Cased, "Ж", false},
        {"[😀-😂]", Cased, "😁", true},         {"[😀-😂]", Cased, "😃", false},
        {"[é]", Cased, "e", false},
    };
    CheckAll(cases);
}

TEST(TitlePattern, IgnoringCase) {
    const Case cases[] = {
        {"notepad", IgnoringCase, "Untitled - NOTEPAD", true},
        {"NOTEPAD", IgnoringCase, "notepad", true},
        {"^Notepad$", IgnoringCase, "NotepadX", false},
        {"Σ", Cased, "ς", false},
        {"σ", IgnoringCase, "ς", true},  // final sigma: both have the capital Σ
        {"οδυσσευς", IgnoringCase, "ΟΔΥΣΣΕΥΣ", true},
        {"привет", IgnoringCase, "ПРИВЕТ", true},
        {"^ǆ$", IgnoringCase, "ǅ", true},
        {"𐐨", IgnoringCase, "𐐀", true},
        {"straße", IgnoringCase, "STRASSE", false},  // ß is one character with no capital
        {"straße", IgnoringCase, "STRAßE", true},
        // A class matches when one of its characters has the title character's upper case.
        {"[a-z]", IgnoringCase, "Q", true},
        {"[A-Z]", IgnoringCase, "q", true},
        {"^[a-z]+$", IgnoringCase, "Hello", true},
        {"[a-z]", IgnoringCase, "é", false},
        {"[a-z]", IgnoringCase, "É", false},
        {"[à-þ]", IgnoringCase, "É", true},
        {"[À-Þ]", IgnoringCase, "é", true},
        {"[é]", IgnoringCase, "É", true},
        {"[É]", IgnoringCase, "é", true},
        {"[σ]", IgnoringCase, "ς", true},
        {"[ς]", IgnoringCase, "Σ", true},
        {"[ǅ]", IgnoringCase, "ǆ", true},
        {"[a-z]", IgnoringCase, "ſ", true},  // long s: its capital is S
        {"[^a-z]", IgnoringCase, "Q", false},
        {"[^a-z]", Cased, "Q", true},
        {"^[^a-z]$", IgnoringCase, "É", true},
        {"[а-я]", IgnoringCase, "Ж", true},
        {"^(?:ß)+$", IgnoringCase, "ßß", true},
        {"[ā-ą]", IgnoringCase, "Ă", true},
        // Case widens the characters and ranges of a class, not the sets of \d \w \s in it.
        {"^\\W+$", IgnoringCase, "Sis", false},
        {"[\\Wa]", IgnoringCase, "A", true},
        {"[\\Wa]", IgnoringCase, "s", false},
        {"[^\\Wa]", IgnoringCase, "A", false},
        {"[^\\Wa]", IgnoringCase, "s", true},
        {"[\\Wſ]", IgnoringCase, "s", true},
        {"[ſ]", IgnoringCase, "S", true},
        {"[ı]", IgnoringCase, "i", true},
    };
    CheckAll(cases);
}

// The ASCII sets of \d \w \s, written out apart from the parser's.
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsWord(char32_t c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Every ASCII character, and ones whose case touches ASCII: ſ and ı have the capitals S and I,
// the Kelvin sign and İ are capitals whose small letters are k and i.
std::vector<char32_t> AsciiAndLookAlikes() {
    std::vector<char32_t> characters;
    for (char32_t c = 0x01; c <= 0x7F; ++c) characters.push_back(c);
    characters.insert(characters.end(), {U'ſ', U'ı', U'\u212A', U'İ'});
    return characters;
}

// The shorthands and their complements, alone or in a class, negated or not, are the same sets
// whether case is ignored or not.
TEST(TitlePattern, ShorthandSetsAreNotWidenedByCase) {
    struct Set {
        std::string pattern;
        bool (*in)(char32_t);
        bool complement;
    };
    const Set sets[] = {
        {"\\d", IsDigit, false},   {"\\D", IsDigit, true},   {"[\\d]", IsDigit, false},
        {"[^\\d]", IsDigit, true}, {"[\\D]", IsDigit, true}, {"[^\\D]", IsDigit, false},
        {"\\w", IsWord, false},    {"\\W", IsWord, true},    {"[\\w]", IsWord, false},
        {"[^\\w]", IsWord, true},  {"[\\W]", IsWord, true},  {"[^\\W]", IsWord, false},
        {"\\s", IsSpace, false},   {"\\S", IsSpace, true},   {"[\\s]", IsSpace, false},
        {"[^\\s]", IsSpace, true}, {"[\\S]", IsSpace, true}, {"[^\\S]", IsSpace, false},
    };
    for (const Set& set : sets) {
        for (const bool ignoreCase : {Cased, IgnoringCase}) {
            SCOPED_TRACE("pattern \"" + set.pattern + "\" " +
                         (ignoreCase ? "ignoring case" : "cased"));
            std::string wrong;  // the characters on the wrong side of the set, by code
            for (const char32_t c : AsciiAndLookAlikes()) {
                std::string title;
                AppendUtf8(title, c);
                if (Matches("^" + set.pattern + "$", ignoreCase, title) !=
                    (set.in(c) != set.complement))
                    wrong += " " + Hex(c);
            }
            EXPECT_EQ(wrong, "");
        }
    }
}

TEST(TitlePattern, GroupsAlternationAndRepeats) {
    // An empty alternative or a count of zero matches without taking a character, so "^a{0}b$"
    // accepts "b" and refuses "ab". The search answers only yes or no, which is why lazy and
    // greedy repeats agree. In "^(a?){3}a{3}$" on "aaa" the three optional letters must all take
    // nothing, so that the last three are left for a{3}.
    const Case cases[] = {
        {"(ab)+", Cased, "xababx", true},
        {"^(ab)+$", Cased, "aba", false},
        {"^(?:ab|cd)+$", Cased, "abcdab", true},
        {"^(?:ab|cd)+$", Cased, "abdc", false},
        {"Notepad|Editor", Cased, "Text Editor", true},
        {"^(Notepad|Editor)$", Cased, "Text Editor", false},
        {"a|", Cased, "xyz", true},  // the empty alternative matches anywhere
        {"^(a|)$", Cased, "", true},
        {"^(|a)$", Cased, "a", true},
        {"^(a||b)$", Cased, "b", true},
        {"^(a||b)$", Cased, "c", false},
        {"()", Cased, "x", true},
        {"^()$", Cased, "", true},
        {"^a*$", Cased, "", true},
        {"^a*$", Cased, "aaa", true},
        {"^a*$", Cased, "aab", false},
        {"^a+$", Cased, "", false},
        {"^a?$", Cased, "", true},
        {"^a?$", Cased, "aa", false},
        {"^a{3}$", Cased, "aaa", true},
        {"^a{3}$", Cased, "aa", false},
        {"^a{3}$", Cased, "aaaa", false},
        {"^a{2,}$", Cased, "a", false},
        {"^a{2,}$", Cased, "aaaaa", true},
        {"^a{2,3}$", Cased, "aa", true},
        {"^a{2,3}$", Cased, "aaaa", false},
        {"^a{0}$", Cased, "", true},
        {"^a{0}b$", Cased, "ab", false},
        {"^a{0,0}b$", Cased, "b", true},
        {"^(a|bc){2}$", Cased, "bca", true},
        {"^(a{2}){2}$", Cased, "aaaa", true},
        {"^(a{2}){2}$", Cased, "aaa", false},
        {"^€{2}$", Cased, "€€", true},  // a repeat takes the whole character
        {"^a*?$", Cased, "aaa", true},  // lazy forms match the same titles
        {"^a+?b$", Cased, "aab", true},
        {"^a??$", Cased, "a", true},
        {"^a{2,3}?$", Cased, "aaa", true},
        {"^a{2,}?$", Cased, "aaaa", true},
        {"^(a*)*$", Cased, "aaa", true},
        {"^(a*)+b$", Cased, "aab", true},
        {"^(a?){3}a{3}$", Cased, "aaa", true},
    };
    CheckAll(cases);
}

TEST(TitlePattern, BadBytesAreCharactersOfTheirOwn) {
    // A byte that is not part of well-formed UTF-8 counts as one character: "\xE2\x82" is two, so
    // "^..$" matches it and "^...$" does not. Such a character belongs to no word class or range,
    // yet the dot, \W and negated classes take it. It has no letter case either, so byte 0xE9 does
    // not match byte 0xC9 when case is ignored.
    const Case cases[] = {
        {"^a.z$", Cased, "a\xFFz", true},
        {"^a\\Wz$", Cased, "a\xFFz", true},
        {"^a[^x]z$", Cased, "a\xFFz", true},
        {"^a\\wz$", Cased, "a\xFFz", false},
        {"^a[ -ÿ]z$", Cased, "a\xFFz", false},
        {"^a[a-zà-ÿ]z$", IgnoringCase, "a\xE9z", false},
        {"^..$", Cased, "\xC3\xA9", false},  // é: one character
        {"^..$", Cased, "\xC3(", true},      // a lead byte without its continuation
        {"^...$", Cased, "\xE2\x82", false},
        {"^..$", Cased, "\xE2\x82", true},
        // A pattern's own bad byte matches the same byte, not the character it might mean.
        {"a\xFFz", Cased, "xa\xFFz", true},
        {"a\xE9z", Cased, "aéz", false},
        {"a\xE9z", IgnoringCase, "a\xC9z", false},
    };
    CheckAll(cases);
}

// A backtracking engine takes exponential time on these; a Thompson simulation finishes them in
// a moment, whatever the title's length.
TEST(TitlePattern, PatternsThatBlowUpBacktrackingFinish) {
    // With 200 letters, "(a|a)*" can read the title in 2^200 ways. A missing final b would make a
    // search that tries them one by one go through them all.
    const std::string as(200, 'a');
    // Most rows expect no match, because a failing search is what forces all the ways to be tried.
    // The row with (a?){100} does match, but only when all hundred optional letters take nothing.
    // The last row adds sheer length to a nested repeat.
    const Case cases[] = {
        {"(a*)*b", Cased, as, false},
        {"^(a+)+$", Cased, as + "!", false},
        {"(a|a)*b", Cased, as, false},
        {"(a|aa)*c", Cased, as, false},
        {"(.*)*x", Cased, as, false},
        {"(x+x+)+y", IgnoringCase, std::string(200, 'X'), false},
        {"^(a?){100}a{100}$", Cased, std::string(100, 'a'), true},
        {"(\\w+\\s?)+$", Cased, as + "!", false},
        {"(a*)*b", Cased, std::string(100000, 'a') + "b", true},
    };
    CheckAll(cases);
}

TEST(TitlePattern, RefusesWithAReason) {
    // The reason column holds a part of the message, so a row may give as little as "pattern too
    // large" where the rest adds nothing.
    struct Refusal {
        std::string pattern, reason;
    };
    // Positions count from 1 and name the character at fault: in "a(b(c)" the inner group is
    // closed, so the '(' at 2 is blamed. In "a)b(" the stray ')' is reported before the open
    // group. The size rows go past 2000 instructions: a{1000}b{1000} needs 2000 for the letters
    // and one more for the end, and (a{40}|b{40}) repeated 25 times has 80 * 25 = 2000 letters
    // before anything else.
    const Refusal refusals[] = {
        {"(ab", "missing ')' for the '(' at position 1"},
        {"a(b(c)", "missing ')' for the '(' at position 2"},
        {"ab)", "unmatched ')' at position 3"},
        {"a)b(", "unmatched ')' at position 2"},
        {"ä)", "unmatched ')' at position 2"},  // positions count characters, not bytes
        {"[abc", "missing ']' for the '[' at position 1"},
        {"[", "missing ']' for the '[' at position 1"},
        {"a[^", "missing ']' for the '[' at position 2"},
        {"[a-", "missing ']' for the '[' at position 1"},
        {"[]", "empty class '[]' at position 1"},
        {"x[^]", "empty class '[]' at position 2"},
        {"[z-a]", "reversed range 'z-a' at position 2"},
        {"[я-а]", "reversed range 'я-а' at position 2"},
        {"[\\d-z]", "range at position 2 has a class such as \\d for an end"},
        {"[a-\\w]", "range at position 2 has a class such as \\d for an end"},
        {"[[:alpha:]]", "class names such as [:alpha:] at position 2 are not supported"},
        {"*a", "'*' at position 1 repeats nothing"},
        {"a|+b", "'+' at position 3 repeats nothing"},
        {"(?)", "unknown group '(?)' at position 1"},
        {"(*)", "'*' at position 2 repeats nothing"},
        {"{2}", "'{' at position 1 repeats nothing"},
        {"a**", "'*' at position 3 repeats a repeat"},
        {"a{2}{3}", "'{' at position 5 repeats a repeat"},
        {"a*??", "'?' at position 4 repeats a repeat"},
        {"^*", "'*' at position 2 repeats an anchor"},
        {"a$?", "'?' at position 3 repeats an anchor"},
        {"a{", "'{' at position 2 starts no repeat count"},
        {"a{x}", "'{' at position 2 starts no repeat count"},
        {"a{1", "'{' at position 2 starts no repeat count"},
        {"a{,2}", "'{' at position 2 starts no repeat count"},
        {"a{1,2", "'{' at position 2 starts no repeat count"},
        {"a{3,2}", "repeat count {3,2} at position 2 has its minimum above its maximum"},
        {"a{1001}", "repeat count at position 2 is above 1000"},
        {"a{2,99999999999999999999999}", "repeat count at position 2 is above 1000"},
        {"(a)\\1", "backreference '\\1' at position 4 is not supported"},
        {"(?=a)", "lookahead '(?=' at position 1 is not supported"},
        {"(?!a)", "lookahead '(?!' at position 1 is not supported"},
        {"(?<=a)b", "lookbehind '(?<=' at position 1 is not supported"},
        {"(?<!a)b", "lookbehind '(?<!' at position 1 is not supported"},
        {"(?<name>a)", "unknown group '(?<' at position 1"},
        {"(?i)a", "unknown group '(?i' at position 1"},
        {"(?", "unknown group '(?' at position 1"},
        {"\\q", "unknown escape '\\q' at position 1"},
        {"ab\\b", "unknown escape '\\b' at position 3"},
        {"\\x41", "unknown escape '\\x' at position 1"},
        {"\\0", "unknown escape '\\0' at position 1"},
        {"\\é", "unknown escape '\\é' at position 1"},
        {"\\ ", "unknown escape '\\ ' at position 1"},
        {"[\\q]", "unknown escape '\\q' at position 2"},
        {"\\\n", "unknown escape '\\U+000A' at position 1"},  // shown, so the reason is one line
        {"\\\xFF", "unknown escape '\\byte 0xFF' at position 1"},
        {"ab\\", "'\\' at position 3 ends the pattern"},
        {"a]", "unmatched ']' at position 2"},
        {"a}", "unmatched '}' at position 2"},
        {"(a{1000}){1000}", "pattern too large: it needs more than 2000 instructions"},
        {"a{1000}b{1000}", "pattern too large"},
        {"(a{40}|b{40}){1,25}", "pattern too large"},
        {std::string(101, '(') + std::string(101, ')'),
         "groups nested deeper than 100 at position 101"},
        {std::string(4097, 'a'), "pattern longer than 4096 characters"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE("pattern \"" + r.pattern + "\"");
        const std::string reason = Reason(r.pattern);
        // Looks for the expected text inside the reason and prints the actual reason on a
        // mismatch, which is "(compiled)" if the pattern was accepted.
        EXPECT_NE(reason.find(r.reason), std::string::npos) << reason;
        // A reason has to stay on one line even when the pattern holds a line break, as in the row
        // whose escape is shown as U+000A.
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }
}

TEST(TitlePattern, AcceptsPatternsAtItsLimits) {
    // These sit on the accepted side of the limits in the refusal table. The class has 4094
    // letters and two brackets, which makes exactly 4096 characters, and 100 nested groups pass
    // where 101 are refused. "a{1000,}" shows that an open upper end does not break the limit of
    // 1000 on the count.
    const std::string accepted[] = {
        "a{1000}b{999}",  // with the final instruction, 2000
        "(?:a{20}){50}",
        std::string(100, '(') + "x" + std::string(100, ')'),
        "[" + std::string(4094, 'a') + "]",
        "a{1000,}",
        "(){1000}",  // an empty group costs nothing
        "[\\-\\]\\\\]",
    };
    for (const std::string& pattern : accepted) {
        // Cuts the pattern to 40 characters, since one of them is 4096 long.
        SCOPED_TRACE("pattern \"" + pattern.substr(0, 40) + "\"");
        EXPECT_EQ(Reason(pattern), "(compiled)");
    }
    // Compiling at the limit is not enough; the pattern must also run. The letters take 998 + 999
    // = 1997 instructions, which leaves three for the two anchors and the end.
    EXPECT_TRUE(Matches("^a{998}b{999}$", Cased, std::string(998, 'a') + std::string(999, 'b')));
    EXPECT_TRUE(Matches(std::string(100, '(') + "x" + std::string(100, ')'), Cased, "x"));
}

}  // namespace
}  // namespace dunmoral
