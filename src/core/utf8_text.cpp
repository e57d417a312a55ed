#include "utf8_text.h"

#include <array>
#include <cstdint>

namespace dunmoral {
namespace {

// The characters of the bytes 0x80 to 0x9F in Windows-1252; the rest of the upper half is
// ISO 8859-1, whose bytes equal their code points.
constexpr std::array<std::uint16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x80 reads entry 0, U+20AC, which is written as E2 82 AC; byte 0xE9 lies outside
        // the table and goes through as U+00E9, written as C3 A9.
        AppendUtf8(utf8, byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte);
    }
    return utf8;
}

// RFC 3629: a lead byte C2..DF takes one continuation byte, E0..EF two, F0..F4 three; the
// second byte of E0, ED, F0 and F4 has a narrower range (no overlong forms, no surrogates,
// nothing above U+10FFFF).
std::size_t Utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    // ASCII and bytes that cannot lead a character still have length 1 here. A character cut off
    // by the end of the text counts its lead byte alone, so text[1] exists below.
    if (length == 1 || text.size() < length) return 1;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) return 1;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 1;
    }
    return length;
}

char32_t NextCharacter(std::string_view text, std::size_t& pos) {
    const std::size_t length = Utf8CharacterLength(text.substr(pos));
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1) {
        ++pos;
        return lead < 0x80 ? lead : InvalidByteBase + lead;
    }
    // The mask keeps the lead byte's share of the code point. For E2 82 AC it is 0x7F >> 3 = 0x0F,
    // and code grows from 0x2 to 0x82 to 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return code;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        // Length 1 stands for ASCII as well, so the byte's value has to tell a bad byte from a
        // good one.
        if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x80) {
            valid += "\xEF\xBF\xBD";
        } else {
            valid += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return valid;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string characters;
    for (std::size_t pos = 0; pos < text.size();) characters += NextCharacter(text, pos);
    return characters;
}

void AppendUtf8(std::string& out, char32_t code) {
    // Tested first, or a bad byte would fall into the four-byte branch: 0x1100FF must come out as
    // the single byte FF.
    if (code >= InvalidByteBase) {
        out += static_cast<char>(code - InvalidByteBase);
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string CutToCharacters(std::string text, std::size_t maxCharacters) {
    text.resize(FirstCharacters(text, maxCharacters).size());
    return text;
}

std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t end = 0;
    for (std::size_t count = 0; count < maxCharacters && end < text.size(); ++count)
        end += Utf8CharacterLength(text.substr(end));
    return text.substr(0, end);
}

}  // namespace dunmoral
