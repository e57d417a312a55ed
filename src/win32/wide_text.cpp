/*
 * Converts between UTF-8 and UTF-16 with two calls each way, one to measure and one to fill a
 * string of that size; empty input or a failed measurement gives an empty string.
 */
#include "wide_text.h"

#include <windows.h>

namespace dunmoral::win32 {

std::wstring ToWide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

// With length -1, "ab" measures 3 bytes including its closing zero, and dropping that leaves 2.
std::string ToUtf8(const wchar_t* text, int length) {
    if (!text || length == 0) return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
    if (length < 0) utf8.pop_back();  // the converted closing zero
    return utf8;
}

}  // namespace dunmoral::win32
