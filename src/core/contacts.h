// The maker's contact strings, carried scrambled in the build and unscrambled once at start.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dunmoral::copyrite {

struct ContactStrings {
    std::string AuthorText, StreetText, CityText, PhoneRegionText, PhoneText, FaxText, EMailText,
        WebText;
};

// The build's scrambled table and its starting key (generated from the build's settings).
extern const std::span<const std::uint32_t> ContactTable;
extern const std::uint32_t ContactKey;

// Word i is XORed with the key rotated left i times; each word's bytes (least significant
// first) up to its first zero byte continue the current string, and a word with a zero byte
// ends it. Strings not reached stay empty. Unless keepUmlauts, the strings are transliterated.
// The table's bytes are Windows-1252; the strings come back as UTF-8.
ContactStrings UnscrambleContacts(std::span<const std::uint32_t> table, std::uint32_t key,
                                  bool keepUmlauts);
// The build's own table.
ContactStrings UnscrambleContacts(bool keepUmlauts);

// With keep false: the Windows-1252 umlauts and sharp s become ASCII letter pairs.
std::string UmlautsToAscii(std::string text, bool keep);

// True when the user interface's language (an ISO 639 code) is German.
bool UiIsGerman(std::string_view language);

}  // namespace dunmoral::copyrite
