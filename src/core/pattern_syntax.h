// The syntax of title patterns: a pattern's text read into a tree, or the reason it is none.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dunmoral::pattern_syntax {

// Bounds on a pattern's text, so that a script's mistake costs no more than a refusal.
inline constexpr std::size_t MaxPatternLength = 4096;  // characters
inline constexpr std::size_t MaxRepeatCount = 1000;
inline constexpr std::size_t MaxNesting = 100;  // groups inside groups

inline constexpr std::size_t Unbounded = std::numeric_limits<std::size_t>::max();

using Range = std::pair<char32_t, char32_t>;  // first and last character

struct Node {
    enum class Kind {
        Empty,
        Character,
        AnyCharacter,
        Class,
        TitleStart,
        TitleEnd,
        Sequence,
        Choice,
        Repeat
    };
    explicit Node(Kind k) : kind(k) {}

    Kind kind;
    char32_t character = 0;         // Character
    std::vector<Range> ranges;      // Class: the characters and ranges written, merged (Merged)
    std::vector<Range> shorthands;  // Class: the sets of \d \w \s and their capitals, merged
    bool negated = false;           // Class
    std::size_t min = 0, max = 0;   // Repeat; max may be Unbounded
    std::vector<Node> parts;        // Sequence, Choice: in order; Repeat: the one repeated
};

// The tree of a pattern (the syntax is described in title_pattern.h), or why the text is none:
// one line naming the character position, counted from 1.
std::variant<Node, std::string> Parse(std::string_view pattern);

// The ranges sorted, with overlapping and adjacent ones joined.
std::vector<Range> Merged(std::vector<Range> ranges);

}  // namespace dunmoral::pattern_syntax
