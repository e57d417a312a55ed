// The program's UTF-8 text at the wide (UTF-16) functions of Windows.
#pragma once

#include <string>

namespace dunmoral::win32 {

// Invalid UTF-8 becomes U+FFFD, as Windows converts it.
std::wstring ToWide(const std::string& utf8);
// `length` UTF-16 units from `text` (-1: up to its closing zero); a lone surrogate becomes U+FFFD.
std::string ToUtf8(const wchar_t* text, int length = -1);
inline std::string ToUtf8(const std::wstring& text) {
    return ToUtf8(text.data(), static_cast<int>(text.size()));
}

}  // namespace dunmoral::win32
