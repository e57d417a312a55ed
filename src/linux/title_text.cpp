#include "title_text.h"

#include <locale.h>
#include <wctype.h>

#include "utf8_text.h"

namespace dunmoral::linux_platform {

namespace {

// Upper case by Unicode's simple mapping, one character for one, as the Windows window
// manager compares titles: the C library's table of the C.UTF-8 locale, whatever the user's
// locale is; the user's own table where the system lacks that locale.
char32_t UpperCase(char32_t code) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (code >= InvalidByteBase) return code;
    const auto wide = static_cast<wint_t>(code);
    return static_cast<char32_t>(utf8 ? towupper_l(wide, utf8) : towupper(wide));
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that a lead byte starts; 1 for any other byte.
std::size_t SequenceLength(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xF0 && byte <= 0xF7) return 4;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xC0 && byte <= 0xDF) return 2;
    return 1;
}

}  // namespace

std::string CutUtf8(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // A character that the limit splits starts at most three bytes before it, at a lead byte
    // whose length reaches past the limit: the cut moves before that byte. Continuation bytes
    // that no such lead byte starts belong to no character and are cut where they stand, so a
    // title never loses more than three bytes.
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        const char byte = text[end - back];
        if (IsContinuationByte(byte)) continue;
        if (SequenceLength(byte) > back) end -= back;
        break;
    }
    text.resize(end);
    return text;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x80) {
            valid += "\xEF\xBF\xBD";
        } else {
            valid += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return valid;
}

bool SameTitleIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t inA = 0, inB = 0;
    while (inA < a.size() && inB < b.size()) {
        if (UpperCase(NextCharacter(a, inA)) != UpperCase(NextCharacter(b, inB))) return false;
    }
    return inA == a.size() && inB == b.size();
}

}  // namespace dunmoral::linux_platform
