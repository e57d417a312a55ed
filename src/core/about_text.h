// Texts of the about block.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dunmoral::zusatz {

extern const std::array<std::string_view, 12> MonthNamesEn;  // entry 0 is January

// The compiler and version that built this program, from the compiler's own macros.
std::string CompilerName();

// n in decimal followed by its English ordinal suffix: 1st, 2nd, 3rd, 11th, -23rd.
std::string OrdinalText(std::int32_t n);

// "May 6th 2012" for 2012, 5, 6.
std::string ReleaseText(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace dunmoral::zusatz
