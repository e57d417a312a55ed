// Title patterns: a small regular-expression language over UTF-8 window titles, matched in time
// linear in the title (a Thompson simulation, no backtracking), the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dunmoral {

// The syntax, a subset of what ECMAScript and POSIX extended expressions share:
//   x          any character other than the ones below matches itself (one code point)
//   .          any one character
//   [abc] [a-z] [^...]   a class; ranges by code point; ']' first and '-' first or last are
//              characters of the class; \d \w \s and their capitals may stand inside
//   \d \D \w \W \s \S    ASCII digits, word characters [0-9A-Za-z_], white space [\t\n\v\f\r ]
//              and their complements; the ASCII meanings keep a pattern's sense in any language
//   \t \n \.   tab, line feed, and any ASCII punctuation escaped stands for itself
//   ^ $        the start and the end of the title
//   (x) (?:x)  groups (nothing is captured);   x|y  either
//   x* x+ x? x{n} x{n,} x{n,m}   repeats; a '?' after one (lazy) changes nothing here
// Anything else is an error: backreferences, lookaround, other escapes, an empty class.
// Ignoring case, two characters match when their upper cases (UpperCase) are equal, and a class
// matches a character when the upper case of one of its characters equals the character's. The
// sets of \d \w \s and their capitals stay as they are, in a class too: \W matches no ASCII
// letter, though ſ is one of its characters and its upper case is S.
// A title's bytes that are no UTF-8 are characters of their own: '.' and a negated class match
// them, and a pattern's literal bad byte matches the same byte.
class TitlePattern {
  public:
    // The most instructions a compiled pattern may take, so that a search costs little: repeat
    // counts multiply, (a{50}){50} takes 2500. Other bounds are in pattern_syntax.h.
    static constexpr std::size_t MaxInstructions = 2000;

    // The compiled pattern, or why it is none: one line naming the character position, counted
    // from 1, e.g. "unmatched ')' at position 7".
    static std::variant<TitlePattern, std::string> Compile(std::string_view pattern,
                                                           bool ignoreCase);

    // Whether the pattern matches somewhere in the title (all of it when anchored by ^ and $).
    bool Search(std::string_view title) const;

  private:
    TitlePattern() = default;  // a pattern comes from Compile only

    enum class Op : std::uint8_t {
        Character,  // argument: the character (its upper case when ignoring case)
        AnyCharacter,
        Class,  // argument: the index in classes_
        Split,  // go on at both argument and alternative
        Jump,   // go on at argument
        TitleStart,
        TitleEnd,
        Match,
    };
    struct Instruction {
        Op op;
        std::uint32_t argument = 0;
        std::uint32_t alternative = 0;
    };
    using Ranges = std::vector<std::pair<char32_t, char32_t>>;  // sorted, disjoint, not adjacent
    struct CharacterClass {
        Ranges ranges;      // asked about the upper case of a character when ignoring case
        Ranges shorthands;  // asked about the character itself
        bool negated = false;
        bool Matches(char32_t read, char32_t code) const;
    };
    class Compiler;
    class ThreadList;

    bool Consumes(const Instruction& instruction, char32_t read, char32_t code,
                  std::vector<signed char>& classVerdicts) const;
    bool AddThread(ThreadList& list, std::uint32_t pc, std::string_view title, std::size_t pos,
                   std::vector<std::uint32_t>& pending) const;

    bool ignoreCase_ = false;
    std::vector<Instruction> program_;
    std::vector<CharacterClass> classes_;
};

}  // namespace dunmoral
