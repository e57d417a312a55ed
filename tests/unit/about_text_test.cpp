// Texts of the about block: ordinals, month names, release date and toolchain.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "about_text.h"
#include "types.h"

namespace dunmoral::zusatz {
namespace {

// Pins the about block's texts to literal strings, so a change in wording, spacing or suffix fails
// here. The ordinal table feeds signed numbers through OrdinalText, and the release tests join
// month name, ordinal day and year. The compiler test instead builds its expected text from the
// macros of the compiler running it, so it holds for whichever toolchain builds it.
TEST(Ordinal, SuffixFollowsLastDigitsAndSign) {
    struct Case {
        std::int32_t n;
        const char* expected;
    };
    const Case cases[] = {
        {1, "1st"},
        {2, "2nd"},
        {3, "3rd"},
        {4, "4th"},
        {11, "11th"},
        {12, "12th"},
        {13, "13th"},
        {21, "21st"},
        {22, "22nd"},
        {23, "23rd"},
        {100, "100th"},
        {101, "101st"},
        {111, "111th"},
        {112, "112th"},
        {0, "0th"},
        {-1, "-1st"},
        {-12, "-12th"},
        {-23, "-23rd"},
        {1013, "1013th"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647th"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648th"},
    };
    // The last two digits decide before the last one: 1013 ends in 13 and takes "th", while 23
    // takes "rd". The int32 minimum has no positive counterpart, so negating it in 32 bits would
    // overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(OrdinalText(c.n), c.expected);
    }
}

TEST(AboutText, MonthNamesInEnglish) {
    EXPECT_EQ(MonthNamesEn.front(), "January");
    EXPECT_EQ(MonthNamesEn[4], "May");
    EXPECT_EQ(MonthNamesEn.back(), "December");
}

TEST(AboutText, ReleaseText) {
    EXPECT_EQ(ReleaseText(ReleaseYear, ReleaseMonth, ReleaseDay), "May 6th 2012");
    EXPECT_EQ(ReleaseText(2000, 1, 1), "January 1st 2000");
    EXPECT_EQ(ReleaseText(1999, 12, 22), "December 22nd 1999");
    // Months count from 1, so 0 and 13 are the nearest values outside the range; both must throw,
    // not read outside the month names.
    EXPECT_THROW(ReleaseText(2012, 0, 1), std::out_of_range);
    EXPECT_THROW(ReleaseText(2012, 13, 1), std::out_of_range);
}

TEST(AboutText, CompilerNameNamesThisCompilerAndVersion) {
    const std::string name = CompilerName();
#if defined(__clang__)
    // Clang also defines __GNUC__, so its branch has to come first.
    EXPECT_NE(name.find("Clang " + std::to_string(__clang_major__) + '.'), std::string::npos);
#elif defined(__GNUC__)
    EXPECT_NE(name.find("GCC " + std::to_string(__GNUC__) + '.'), std::string::npos);
#endif
#if defined(__MINGW32__)
    EXPECT_NE(name.find("MinGW-w64"), std::string::npos);
#endif
    EXPECT_FALSE(name.empty());
    SCOPED_TRACE(name);
}

}  // namespace
}  // namespace dunmoral::zusatz
