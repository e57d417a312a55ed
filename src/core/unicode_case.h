// Letter case by Unicode's simple upper-case mapping, the same on every platform.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace dunmoral {

// The simple upper case of a code point (one code point for one, no special casing: ß stays ß,
// ǆ and ǅ become Ǆ); a code point without one, and a bad byte (InvalidByteBase + byte), maps to
// itself. The upper case of an upper case is itself.
char32_t UpperCase(char32_t code);

// Whether two UTF-8 texts are equal character by character in upper case. Bytes that start no
// valid character are characters of their own and equal only the same byte.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// Appends to `ranges` the upper cases of the characters first to last that have one, as ranges
// of code points (not merged): with the range itself, the class of every character whose upper
// case is that of a character in it.
void AppendUpperCaseRanges(char32_t first, char32_t last,
                           std::vector<std::pair<char32_t, char32_t>>& ranges);

}  // namespace dunmoral
