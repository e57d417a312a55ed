#include "json_text.h"

#include <cstdio>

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
        default:
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
            out += escape;
    }
}

bool NeedsEscape(char32_t code) {
    return code < 0x20 || code == '"' || code == '\\' || code == 0x2028 || code == 0x2029;
}

}  // namespace

std::string JsonString(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string out = "\"";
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
