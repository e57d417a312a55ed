// Title patterns over any text: compiling never fails but with a one-line reason, a compiled
// pattern searches any title, and a title written as a pattern (its punctuation escaped)
// matches itself, as a whole and in upper case, as literals and as classes.
// Input: a flags byte (bit 0: ignore case), the pattern, a zero byte, the title.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "title_pattern.h"
#include "unicode_case.h"
#include "utf8_text.h"

namespace {

using dunmoral::TitlePattern;

void Check(bool holds) {
    if (!holds) std::abort();
}

bool IsAsciiPunctuation(char32_t c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// The title as a pattern that matches exactly it: each character in upper case when asked,
// on its own or as a class of one.
std::string LiteralPattern(std::string_view title, bool upper, bool asClasses) {
    std::string pattern = "^";
    for (const char32_t c : dunmoral::DecodeUtf8(title)) {
        if (asClasses) pattern += '[';
        if (IsAsciiPunctuation(c)) pattern += '\\';
        dunmoral::AppendUtf8(pattern, upper ? dunmoral::UpperCase(c) : c);
        if (asClasses) pattern += ']';
    }
    return pattern + "$";
}

bool Searches(const std::string& pattern, bool ignoreCase, std::string_view title) {
    const auto compiled = TitlePattern::Compile(pattern, ignoreCase);
    const auto* reason = std::get_if<std::string>(&compiled);
    if (reason) {
        Check(!reason->empty());
        for (const char c : *reason) Check(static_cast<unsigned char>(c) >= 0x20);
        return false;
    }
    return std::get<TitlePattern>(compiled).Search(title);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool ignoreCase = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t zero = rest.find('\0');
    const std::string pattern(rest.substr(0, zero));
    const std::string_view title = zero == std::string_view::npos ? "" : rest.substr(zero + 1);

    Searches(pattern, ignoreCase, title);
    Searches(pattern, ignoreCase, "");

    // A window title holds at most 255 characters; so many literals fit any bound.
    const std::string shortTitle = dunmoral::CutToCharacters(std::string(title), 255);
    Check(Searches(LiteralPattern(shortTitle, false, false), false, shortTitle));
    Check(Searches(LiteralPattern(shortTitle, false, true), false, shortTitle));
    Check(Searches(LiteralPattern(shortTitle, true, false), true, shortTitle));
    Check(Searches(LiteralPattern(shortTitle, true, true), true, shortTitle));
    return 0;
}
