// The program's text is UTF-8 on every platform: the conversion from the Windows-1252 bytes of
// the contact table, and the cut of a title to a number of characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dunmoral {

// Windows-1252 bytes as UTF-8. The five bytes that the code page leaves undefined become the
// control characters of the same value, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);

// The length in bytes of the UTF-8 character that `text` starts with, 1 for a byte that starts
// no valid character (such a byte counts as a character of its own); 0 for an empty text.
std::size_t Utf8CharacterLength(std::string_view text);

// A byte that starts no valid character decodes to this value plus the byte: above every code
// point, so that it equals nothing but the same byte.
inline constexpr char32_t InvalidByteBase = 0x110000;

// The character at `pos` as a code point, and `pos` moved behind it; `pos` must be inside `text`.
char32_t NextCharacter(std::string_view text, std::size_t& pos);

// The text with every byte that does not belong to a well-formed UTF-8 character replaced by
// U+FFFD, the replacement character.
std::string ValidUtf8(std::string_view text);

// The characters of `text` as NextCharacter reads them, one after the other.
std::u32string DecodeUtf8(std::string_view text);

// Appends a character as UTF-8; a bad byte (InvalidByteBase + byte) as that byte, so that what
// DecodeUtf8 reads comes back as the same bytes.
void AppendUtf8(std::string& out, char32_t code);

// At most maxCharacters characters of `text`, cut before a character, never inside one.
std::string CutToCharacters(std::string text, std::size_t maxCharacters);
// The same as a view of `text`, for a comparison that needs no copy.
std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters);

}  // namespace dunmoral
