// The contact table: the build's scrambler and the unscrambling, and the umlaut spelling.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "contacts.h"

// A table of edge strings scrambled by the same build step as the program's own table.
namespace dunmoral::edge_table {
extern const std::span<const std::uint32_t> ContactTable;
extern const std::uint32_t ContactKey;
}  // namespace dunmoral::edge_table
// A table of contact settings with umlauts and other Windows-1252 characters, given in UTF-8.
namespace dunmoral::umlaut_table {
extern const std::span<const std::uint32_t> ContactTable;
extern const std::uint32_t ContactKey;
}  // namespace dunmoral::umlaut_table

namespace dunmoral::copyrite {
namespace {

std::vector<std::string> AsList(const ContactStrings& s) {
    return {s.AuthorText, s.StreetText, s.CityText,  s.PhoneRegionText,
            s.PhoneText,  s.FaxText,    s.EMailText, s.WebText};
}

// A plain word from its four bytes in memory order.
constexpr std::uint32_t Word(unsigned char b0, unsigned char b1, unsigned char b2,
                             unsigned char b3) {
    return b0 | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16) | (std::uint32_t{b3} << 24);
}

const std::vector<std::string> EdgeStrings = {"",  "abcd",   "abcde",   "12345678",
                                              "x", "six ch", "7 chars", "the last one"};

TEST(ContactsTable, DefaultsComeBackWhole) {
    const std::vector<std::string> defaults = {DEFAULT_CONTACT_AUTHOR, DEFAULT_CONTACT_STREET,
                                               DEFAULT_CONTACT_CITY,   DEFAULT_CONTACT_PHONE_REGION,
                                               DEFAULT_CONTACT_PHONE,  DEFAULT_CONTACT_FAX,
                                               DEFAULT_CONTACT_EMAIL,  DEFAULT_CONTACT_WEB};
    EXPECT_EQ(ContactKey, static_cast<std::uint32_t>(DEFAULT_CONTACT_KEY));
    EXPECT_EQ(AsList(UnscrambleContacts(true)), defaults);
    EXPECT_EQ(AsList(UnscrambleContacts(false)), defaults);  // the defaults are plain ASCII
}

TEST(ContactsTable, EdgeStringsComeBackWhole) {
    // Each string and its zero byte take whole words: "" one, "abcd" two, "7 chars" two.
    std::size_t words = 0;
    for (const std::string& s : EdgeStrings) words += s.size() / 4 + 1;
    EXPECT_EQ(edge_table::ContactTable.size(), words);
    EXPECT_EQ(edge_table::ContactTable[0], edge_table::ContactKey);  // the empty string's zero

    EXPECT_EQ(AsList(UnscrambleContacts(edge_table::ContactTable, edge_table::ContactKey, true)),
              EdgeStrings);
}

TEST(ContactsTable, TableEndingEarlyLeavesLaterStringsEmpty) {
    const auto full = edge_table::ContactTable;
    const std::size_t lastStringWords = 4;  // "the last one" and its zero word
    struct Case {
        std::size_t droppedWords;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {"", "abcd", "abcde", "12345678", "x", "six ch", "7 chars", "the last one"}},
        {2, {"", "abcd", "abcde", "12345678", "x", "six ch", "7 chars", "the last"}},
        {lastStringWords, {"", "abcd", "abcde", "12345678", "x", "six ch", "7 chars", ""}},
        {lastStringWords + 1, {"", "abcd", "abcde", "12345678", "x", "six ch", "7 ch", ""}},
        {full.size(), {"", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.droppedWords);
        const auto cut = full.first(full.size() - c.droppedWords);
        EXPECT_EQ(AsList(UnscrambleContacts(cut, edge_table::ContactKey, true)), c.expected);
    }
}

TEST(ContactsTable, BytesBehindAZeroAndWordsAfterTheEighthStringAreDropped) {
    // Key 0 leaves every word plain; the filler behind each zero byte is not zero.
    const std::uint32_t table[] = {
        Word('A', 'u', 't', 'h'), Word('o', 'r', 0, 'X'),  // "Author", 'X' is filler
        Word(0, 'Y', 'Y', 'Y'),                            // empty street
        Word('C', 0, 0xFF, 0xFF),                          // "C"
        Word('+', '4', '9', 0),                            // "+49"
        Word('5', '5', '5', '5'), Word(0, 0, 0, 1),        // "5555"
        Word('f', 0, 'f', 0),                              // "f"
        Word('m', '@', 'e', '.'), Word('o', 'r', 'g', 0),  // "m@e.org"
        Word('w', 'e', 'b', 0),                            // "web"
        Word('e', 'x', 't', 'r'), Word('a', 0, 0, 0),      // behind the eighth string
    };
    const std::vector<std::string> expected = {"Author", "",  "C",       "+49",
                                               "5555",   "f", "m@e.org", "web"};
    EXPECT_EQ(AsList(UnscrambleContacts(table, 0, true)), expected);
}

TEST(ContactsTable, KeyRotatesLeftThroughBitZero) {
    // With key 0x80000001 word 1 is XORed with 0x00000003: bit 31 wraps round to bit 0.
    const std::uint32_t table[] = {Word('a', 0, 0, 0) ^ 0x80000001u, Word('b', 0, 0, 0) ^ 3u,
                                   Word('c', 0, 0, 0) ^ 6u};
    const auto got = UnscrambleContacts(table, 0x80000001u, true);
    EXPECT_EQ(got.AuthorText, "a");
    EXPECT_EQ(got.StreetText, "b");
    EXPECT_EQ(got.CityText, "c");
}

TEST(ContactsTable, UmlautsSpelledOutUnlessKept) {
    const std::uint32_t table[] = {
        Word('G', 'r', 0xF6, 0xDF), Word('e', 0, 0, 0),  // "Größe"
        Word(0, 0, 0, 0),           Word(0, 0, 0, 0),      Word(0, 0, 0, 0), Word(0, 0, 0, 0),
        Word(0, 0, 0, 0),           Word('m', 0xFC, 0, 0),  // "mü" as the e-mail string
        Word(0xE4, 0, 0, 0),                                // "ä" as the web string
    };
    const auto spelled = UnscrambleContacts(table, 0, false);
    EXPECT_EQ(spelled.AuthorText, "Groesse");
    EXPECT_EQ(spelled.EMailText, "mue");
    EXPECT_EQ(spelled.WebText, "ae");

    // Kept, they come back in the program's UTF-8.
    const auto kept = UnscrambleContacts(table, 0, true);
    EXPECT_EQ(kept.AuthorText, "Größe");
    EXPECT_EQ(kept.EMailText, "mü");
    EXPECT_EQ(kept.WebText, "ä");
}

TEST(ContactsTable, BuildSettingsInUtf8ComeBackAsUtf8) {
    // The build step stores each character in one Windows-1252 byte: "Größe" and its zero
    // byte take two words, "€ 5,–" (euro sign, en dash) two, "" and "x" one each.
    const std::vector<std::string> settings = {"Größe", "Straße 1", "München", "€ 5,–",
                                               "",      "x",        "ÄÖÜ",     "äöüß"};
    std::size_t words = 0;
    for (const std::size_t bytes : {5, 8, 7, 5, 0, 1, 3, 4}) words += bytes / 4 + 1;
    EXPECT_EQ(umlaut_table::ContactTable.size(), words);

    EXPECT_EQ(
        AsList(UnscrambleContacts(umlaut_table::ContactTable, umlaut_table::ContactKey, true)),
        settings);
    const std::vector<std::string> spelled = {"Groesse", "Strasse 1", "Muenchen", "€ 5,–",
                                              "",        "x",         "AeOeUe",   "aeoeuess"};
    EXPECT_EQ(
        AsList(UnscrambleContacts(umlaut_table::ContactTable, umlaut_table::ContactKey, false)),
        spelled);
}

TEST(Umlauts, ToAscii) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "AeOeUeaeoeuess"},
        {"Gr\xF6\xDF"
         "e",
         "Groesse"},
        {"\xE4\xE4x\xE4", "aeaexae"},
        {"caf\xE9 \xC9t\xE9 \xC5", "caf\xE9 \xC9t\xE9 \xC5"},  // other accented letters stay
        {"plain ASCII", "plain ASCII"},
        {"", ""},
        {std::string("a\0\xFC", 3), std::string("a\0ue", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UmlautsToAscii(c.text, false), c.expected);
        EXPECT_EQ(UmlautsToAscii(c.text, true), c.text);
    }
}

TEST(Umlauts, UiIsGermanOnlyForGerman) {
    EXPECT_TRUE(UiIsGerman("de"));
    EXPECT_FALSE(UiIsGerman("en"));
    EXPECT_FALSE(UiIsGerman("dsb"));  // Lower Sorbian, spoken in Germany
    EXPECT_FALSE(UiIsGerman(""));     // unknown
}

}  // namespace
}  // namespace dunmoral::copyrite
