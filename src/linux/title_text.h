// Window titles as X11 carries them, turned into the program's UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dunmoral::linux_platform {

// At most maxBytes bytes of UTF-8 text, cut before a character that would not fit whole;
// with a limit of 4 bytes or more a text that is not empty never comes back empty.
std::string CutUtf8(std::string text, std::size_t maxBytes);

// The text with every byte that does not belong to a well-formed UTF-8 character replaced by
// U+FFFD, the replacement character.
std::string ValidUtf8(std::string_view text);

// Whole-title comparison ignoring the case of letters (Unicode's simple upper-case mapping),
// as a title lookup does; bytes that are no UTF-8 must match exactly.
bool SameTitleIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dunmoral::linux_platform
