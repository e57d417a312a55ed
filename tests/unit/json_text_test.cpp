// JSON strings of any title: what a JSON reader parses back is the title, but for bytes that are
// not UTF-8, which become U+FFFD.
#include "json_text.h"

#include <gtest/gtest.h>

namespace dunmoral {
namespace {

TEST(JsonString, EscapesWhatJsonAndJavaScriptReadersNeedAndNothingElse) {
    struct Case {
        std::string text, json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"notes.txt - Mousepad", R"("notes.txt - Mousepad")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir", R"("C:\\dir")"},
        {"tab\there\nline\rreturn", R"("tab\there\nline\rreturn")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x1b[0m\x7f", "\"\\u001b[0m\x7f\""},  // DEL is no control character to JSON
        {"line\u2028para\u2029", R"("line\u2028para\u2029")"},
        {"Größe – 東京 🎉", "\"Größe – 東京 🎉\""},
        {"bad \xff\xfe end", "\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\""},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"/slash", R"("/slash")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonString(c.text), c.json);
    }
}

}  // namespace
}  // namespace dunmoral
