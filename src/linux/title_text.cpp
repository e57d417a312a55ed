#include "title_text.h"

#include <algorithm>

namespace dunmoral::linux_platform {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

std::string Latin1ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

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

bool SameTitleIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace dunmoral::linux_platform
