// Texts of the about block: toolchain, ordinal numbers, month names and the release date.
#include "about_text.h"

#include <stdexcept>

namespace dunmoral::zusatz {
namespace {

std::string VersionText(int major, int minor, int patch) {
    return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
}

// The compiler and its version, without the target runtime.
std::string CompilerOnly() {
#if defined(__clang__)
    return "Clang " + VersionText(__clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " + VersionText(__GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
    // _MSC_FULL_VER is 19.38.33130 written as 193833130.
    return "MSVC " + VersionText(_MSC_VER / 100, _MSC_VER % 100, _MSC_FULL_VER % 100000);
#else
    return "an unknown C++ compiler";
#endif
}

}  // namespace

const std::array<std::string_view, 12> MonthNamesEn{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

std::string CompilerName() {
#if defined(__MINGW32__)
    return "MinGW-w64 " + CompilerOnly();
#else
    return CompilerOnly();
#endif
}

std::string OrdinalText(std::int32_t n) {
    // Widened so that the magnitude of the smallest 32-bit number fits.
    const std::int64_t magnitude = n < 0 ? -std::int64_t{n} : std::int64_t{n};
    const char* suffix = "th";
    if (const auto lastTwo = magnitude % 100; lastTwo < 11 || lastTwo > 13) {
        switch (magnitude % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(n) + suffix;
}

std::string ReleaseText(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (month < 1 || month > 12) throw std::out_of_range("ReleaseText: month must be 1 to 12");
    return std::string(MonthNamesEn[static_cast<std::size_t>(month - 1)]) + ' ' + OrdinalText(day) +
           ' ' + std::to_string(year);
}

}  // namespace dunmoral::zusatz
