/*
 * Builds a JSON string literal by walking repaired UTF-8 one character at a time, escaping the few
 * that need it and copying the rest byte for byte.
 */
#include "json_text.h"

#include "utf8_text.h"

namespace dunmoral {

namespace {

void AppendEscape(std::string& out, char32_t code) {
    switch (code) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:  // by hand: printf's formatter is most of a small Windows program's runtime
            out += "\\u";
            // Four hex digits suffice because NeedsEscape lets through nothing above U+2029:
            // 0x2028 gives 2, 0, 2, 8, and 0x1F gives 001f.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += "0123456789abcdef"[(code >> shift) & 0xF];
    }
}

bool NeedsEscape(char32_t code) {
    return code < 0x20 || code == '"' || code == '\\' || code == 0x2028 || code == 0x2029;
}

}  // namespace

std::string JsonString(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string out = "\"";
    // No increment here: NextCharacter moves `at` past the character it decodes, so start to `at`
    // spans its bytes.
    for (std::size_t at = 0; at < valid.size();) {
        const std::size_t start = at;
        const char32_t code = NextCharacter(valid, at);
        if (NeedsEscape(code)) {
            AppendEscape(out, code);
        } else {
            out.append(valid, start, at - start);
        }
    }
    return out + "\"";
}

}  // namespace dunmoral
