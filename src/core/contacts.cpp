// Unscrambling of the contact table and the ASCII spelling of German umlauts.
#include "contacts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string_view>
#include <utility>

#include "utf8_text.h"

namespace dunmoral::copyrite {
namespace {

constexpr std::size_t ContactCount = 8;

// A word's bytes, least significant first, up to its first zero byte: 0 to 4 characters.
std::string PieceText(std::uint32_t plain) {
    std::string text;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = static_cast<char>((plain >> shift) & 0xFFu);
        if (byte == '\0') break;
        text.push_back(byte);
    }
    return text;
}

// Windows-1252 bytes and their ASCII spelling.
struct Umlaut {
    unsigned char byte;
    std::string_view ascii;
};
constexpr std::array<Umlaut, 7> Umlauts{{{0xE4, "ae"},
                                         {0xF6, "oe"},
                                         {0xFC, "ue"},
                                         {0xDF, "ss"},
                                         {0xC4, "Ae"},
                                         {0xD6, "Oe"},
                                         {0xDC, "Ue"}}};

}  // namespace

ContactStrings UnscrambleContacts(std::span<const std::uint32_t> table, std::uint32_t key,
                                  bool keepUmlauts) {
    std::array<std::string, ContactCount> working;
    std::size_t number = 0;
    // Words behind the end of the eighth string are dropped.
    for (std::size_t i = 0; i < table.size() && number < ContactCount; ++i) {
        const std::string piece = PieceText(table[i] ^ key);
        key = std::rotl(key, 1);
        working[number] += piece;
        if (piece.size() < 4) ++number;
    }
    // The table holds Windows-1252 bytes; the program's text is UTF-8.
    for (std::string& text : working)
        text = Windows1252ToUtf8(UmlautsToAscii(std::move(text), keepUmlauts));
    return {std::move(working[0]), std::move(working[1]), std::move(working[2]),
            std::move(working[3]), std::move(working[4]), std::move(working[5]),
            std::move(working[6]), std::move(working[7])};
}

ContactStrings UnscrambleContacts(bool keepUmlauts) {
    return UnscrambleContacts(ContactTable, ContactKey, keepUmlauts);
}

// Every replacement is plain ASCII, which no later replacement matches, so one pass over the
// text gives the same result as replacing the seven bytes one after the other.
std::string UmlautsToAscii(std::string text, bool keep) {
    if (keep) return text;
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const auto* umlaut = std::find_if(Umlauts.begin(), Umlauts.end(),
                                          [byte](const Umlaut& u) { return u.byte == byte; });
        if (umlaut != Umlauts.end()) {
            result += umlaut->ascii;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

bool UiIsGerman(std::string_view language) {
    return language == "de";
}

}  // namespace dunmoral::copyrite
