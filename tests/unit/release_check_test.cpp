// The release check: the page scanner and date reading on small pages, the fetch over a fake
// HTTP client, and the choice of the URL that may be handed to the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fakes.h"
#include "release_check.h"

namespace dunmoral::zusatz {
namespace {

// Every page is scanned as if it came from this host. Root is the same host with scheme and
// closing slash, and it is what the scan puts before a link target that holds no slash.
const std::string Host = "www.example.org";
const std::string Root = "http://www.example.org/";
const std::string Wanted = "Dunmoral.exe";
// The target is a bare file name, so the expected link target is Root + Wanted, not the text as it
// stands in the page.
const std::string GoodLink = R"(<a href="Dunmoral.exe">Dunmoral.exe</a>)";

// One table row: the link's cell, the date's cell, a size cell.
std::string Row(const std::string& linkCell, const std::string& dateCell) {
    // The size cell is needed even though its text is never checked. The date text is only taken
    // when the next cell opens, so a row that ended with the date cell would give no date at all.
    return "<tr><td>" + linkCell + "</td><td>" + dateCell + "</td><td>180 kB</td></tr>";
}
std::string Page(const std::string& rows) {
    // The markup around the rows holds no anchor and no cell, so only the rows can move the scan
    // from one state to the next.
    return "<html><body><table>\r\n" + rows + "\r\n</table></body></html>\r\n";
}

// One page and what the scan must report for it. The three expected values are independent: a date
// that cannot be split may still count as newer, and a link target may be reported although no
// date was found.
struct PageCase {
    const char* name;
    std::string page;
    // True where the cell's text could be taken apart as day, month and year. "12.05.2012" gives
    // false, and so does a cell that was never reached.
    bool dateSplit;
    // Newer means different from the build date, not later: 1 January 2011 counts as newer than 6
    // May 2012. Without a split the day still decides, so "12.05.2012" is newer and "06.05.2012"
    // is not.
    bool newer;
    // The last target taken from an anchor, whether or not that anchor's text matched. A page that
    // links only to Other.zip therefore still expects "tools/Other.zip", and the value is empty
    // only where no anchor gave a target.
    std::string linkTarget;
};

// Scanned against the build date 6 May 2012.
const PageCase PageCases[] = {
    {"worked example", Page(Row(GoodLink, "14. Juli 2012")), true, true, Root + Wanted},
    {"same date", Page(Row(GoodLink, "6. Mai 2012")), true, false, Root + Wanted},
    {"numeric date, other day", Page(Row(GoodLink, "12.05.2012")), false, true, Root + Wanted},
    {"numeric date, same day", Page(Row(GoodLink, "06.05.2012")), false, false, Root + Wanted},
    {"later year", Page(Row(GoodLink, "6. Mai 2013")), true, true, Root + Wanted},
    {"older date", Page(Row(GoodLink, "1. Januar 2011")), true, true, Root + Wanted},
    {"English month", Page(Row(GoodLink, "6. May 2012")), true, false, Root + Wanted},
    {"month in lower case", Page(Row(GoodLink, "6. mai 2012")), true, false, Root + Wanted},
    {"no space after the dot", Page(Row(GoodLink, "6.Mai 2012")), true, false, Root + Wanted},
    {"words after the year", Page(Row(GoodLink, "6. Mai 2012 (stable)")), true, false,
     Root + Wanted},
    {"no full stop", Page(Row(GoodLink, "Mai 2012")), false, false, Root + Wanted},
    {"label before the day", Page(Row(GoodLink, "Stand 6. Mai 2012")), true, true, Root + Wanted},
    {"line breaks become spaces", Page(Row(GoodLink, "\r\n 6.\r\nMai\r\n2012\r\n")), true, false,
     Root + Wanted},
    {"non-breaking spaces, same day", Page(Row(GoodLink, "6.&nbsp;Mai&nbsp;2012")), false, false,
     Root + Wanted},
    {"non-breaking spaces, other day", Page(Row(GoodLink, "7.&nbsp;Mai&nbsp;2012")), false, true,
     Root + Wanted},
    {"Maerz by entity", Page(Row(GoodLink, "6. M&auml;rz 2012")), true, true, Root + Wanted},
    {"Maerz as numeric reference", Page(Row(GoodLink, "6. M&#228;rz 2012")), true, false,
     Root + Wanted},
    {"Maerz in UTF-8", Page(Row(GoodLink, "6. M\xC3\xA4rz 2012")), true, false, Root + Wanted},
    {"page without the wanted link",
     Page(Row(R"(<a href="tools/Other.zip">Other.zip</a>)", "6. Mai 2013")), false, false,
     "tools/Other.zip"},
    {"page without anchors", Page(Row("Dunmoral.exe", "6. Mai 2013")), false, false, ""},
    {"empty page", "", false, false, ""},
    {"link text in other case, spaced and broken",
     Page(Row("<a href=\"Dunmoral.exe\">\r\n  dunMORAL.EXE \n</a>", "6. Mai 2013")), true, true,
     Root + Wanted},
    {"link text wrapped in a bold tag",
     Page(Row(R"(<a href="Dunmoral.exe"><b>Dunmoral.exe</b></a>)", "6. Mai 2013")), false, false,
     Root + Wanted},
    {"anchor in upper case", Page(Row(R"(<A HREF="Dunmoral.exe">Dunmoral.exe</A>)", "6. Mai 2013")),
     false, false, ""},
    {"target in single quotes", Page(Row("<a href='Dunmoral.exe'>Dunmoral.exe</a>", "6. Mai 2013")),
     false, false, ""},
    {"spaces around the equals sign",
     Page(Row(R"(<a href = "Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2013")), false, false, ""},
    {"anchor end with a space",
     Page(Row(R"(<a href="Dunmoral.exe">Dunmoral.exe</a >)", "6. Mai 2013")), false, false,
     Root + Wanted},
    {"target into a folder",
     Page(Row(R"(<a href="dl/Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2012")), true, false,
     "dl/Dunmoral.exe"},
    {"target from the root",
     Page(Row(R"(<a href="/dl/Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2012")), true, false,
     "/dl/Dunmoral.exe"},
    {"full address",
     Page(Row(R"(<a href="https://mirror.example.net/Dunmoral.exe">Dunmoral.exe</a>)",
              "6. Mai 2012")),
     true, false, "https://mirror.example.net/Dunmoral.exe"},
    {"empty target", Page(Row(R"(<a href="">Dunmoral.exe</a>)", "6. Mai 2012")), true, false, Root},
    {"target without its closing quote",
     Page(Row(R"(<a class="dl" href="Dunmoral.exe>Dunmoral.exe</a>)", "6. Mai 2012")), true, false,
     Root + "Dunmoral.exe>"},
    {"entities inside the target",
     Page(Row(R"(<a href="M&auml;rz&a&auml;uml;">Dunmoral.exe</a>)", "")), false, false,
     Root + "M\xE4rz&a\xE4uml;"},
    {"any tag name beginning with a is an anchor start",
     Page(Row(R"(<abbr href="Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2013")), true, true,
     Root + Wanted},
    {"date in the link's own cell is lost",
     "<tr><td>" + GoodLink + " 6. Mai 2012</td><td>14. Juli 2012</td><td>1 kB</td></tr>", true,
     true, Root + Wanted},
    {"date cell last of the page",
     "<table><tr><td>" + GoodLink + "</td><td>6. Mai 2013</td></tr></table>", false, false,
     Root + Wanted},
    {"date cell ended by the next row's cell",
     "<tr><td>" + GoodLink + "</td><td>6. Mai 2013</td></tr><tr><td>x</td></tr>", true, true,
     Root + Wanted},
    {"cells in upper case never act",
     "<TR><TD>" + GoodLink + "</TD><TD>6. Mai 2013</TD><TD>1 kB</TD></TR>", false, false,
     Root + Wanted},
    {"stray > before the link text drops the text before it",
     Page(Row(R"(<a href="Dunmoral.exe">new > Dunmoral.exe</a>)", "6. Mai 2013")), true, true,
     Root + Wanted},
    {"stray < swallows the anchor start behind it",
     Page(Row(R"(1 < 2 <a href="Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2013")), false, false,
     ""},
    {"> inside a quoted attribute ends the tag",
     Page(Row(R"(<a title="a>b" href="Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2013")), false,
     false, ""},
    {"two anchors with the wanted text: the first counts",
     Page(Row(R"(<a href="first/Dunmoral.exe">Dunmoral.exe</a>)", "6. Mai 2012") +
          Row(R"(<a href="second/Dunmoral.exe">Dunmoral.exe</a>)", "14. Juli 2013")),
     true, false, "first/Dunmoral.exe"},
    {"failed anchor's target stays until the next accepted one",
     Page(Row(R"(<a href="a/Other.zip">Other.zip</a>)", "x") + Row(R"(<a>Dunmoral.exe</a>)", "y")),
     false, false, "a/Other.zip"},
};

// All cases share the build date, passed as year, month, day. The checks are EXPECTs under a trace
// with the case's name, so one run lists each page that fails and each value that is wrong.
TEST(ReleasePage, ScansAndReadsTheDate) {
    for (const PageCase& c : PageCases) {
        SCOPED_TRACE(c.name);
        const ReleaseInfo info = ScanReleasePage(c.page, Wanted, Host, 2012, 5, 6);
        EXPECT_EQ(info.dateSplit, c.dateSplit);
        EXPECT_EQ(info.Newer, c.newer);
        EXPECT_EQ(info.LinkTarget, c.linkTarget);
    }
}

// dateSplit serves as the sign that the link text matched, because the date cell is only looked
// for after a match. The page's entity becomes byte C4 while the wanted name holds E4, so the two
// agree only if upper-casing turns E4 into C4.
TEST(ReleasePage, UsesTheGivenUpperCase) {
    // A code page's upper case maps the umlaut too; the wanted name is upper-cased the same way.
    const UpperCaseFn latin1Upper = [](std::string text) {
        // The ASCII letters go first and the one umlaut byte is mapped afterwards. That is enough
        // here, since E4 is the only byte outside ASCII in the wanted name.
        text = AsciiUpperCase(std::move(text));
        std::replace(text.begin(), text.end(), '\xE4', '\xC4');
        return text;
    };
    const std::string page = Page(Row(R"(<a href="x">M&Auml;rz.exe</a>)", "6. Mai 2013"));
    EXPECT_TRUE(ScanReleasePage(page, "m\xE4rz.exe", Host, 2012, 5, 6, latin1Upper).dateSplit);
    // Without the last argument E4 stays as it is, the names differ in one byte, and the scan
    // never gets to the date.
    EXPECT_FALSE(ScanReleasePage(page, "m\xE4rz.exe", Host, 2012, 5, 6).dateSplit);
}

// Day and month equal the build date on purpose, so the year alone can make the result differ.
TEST(ReleasePage, YearBeyond32BitsReadsAsDifferent) {
    // 2^32 + 2012: a reading that wrapped around would take it for 2012.
    const std::string page = Page(Row(GoodLink, "6. Mai 4294969308"));
    const ReleaseInfo info = ScanReleasePage(page, Wanted, Host, 2012, 5, 6);
    EXPECT_TRUE(info.dateSplit);
    EXPECT_TRUE(info.Newer);
}

// The scan as first described: nine replace-all passes, then the rest of the page copied
// after every tag. The scanner under test must give the same link target and date text.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // Text that was put in is not searched again, because the next search starts behind the hit.
    // The searched text must not be empty: it would be found at the same place each time and the
    // loop would not end.
    std::string out;
    std::size_t start = 0;
    for (std::size_t hit = text.find(from); hit != std::string::npos;
         hit = text.find(from, start)) {
        out += text.substr(start, hit - start) + to;
        start = hit + from.size();
    }
    // What follows the last hit, or the whole text if there was none.
    return out + text.substr(start);
}

// Strips every byte up to the space, control characters and zero bytes included, from both ends.
// The cast matters: where char is signed, an umlaut byte such as E4 is negative and would be
// stripped as well.
std::string ReferenceTrim(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.erase(0, 1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
    return text;
}

// A plain model of the scan, a state machine fed with one tag at a time. It looks for an anchor
// with a target, compares the anchor's text with the wanted name, waits for the next cell to open
// and collects text until another cell opens. It favours being easy to follow over speed, since it
// serves only as the yardstick for the random pages.
std::pair<std::string, std::string> ReferenceScan(std::string PageText) {
    // Replacing happens on the whole page before any tag is read, so entities inside a link target
    // are changed too. No replacement can complete another entity, because each puts in a space or
    // a byte above ASCII: "&a&auml;uml;" ends as "&a", E4, "uml;".
    const char* const table[][2] = {{"&Auml;", "\xC4"},  {"&Ouml;", "\xD6"}, {"&Uuml;", "\xDC"},
                                    {"&auml;", "\xE4"},  {"&ouml;", "\xF6"}, {"&uuml;", "\xFC"},
                                    {"&szlig;", "\xDF"}, {"\r", " "},        {"\n", " "}};
    for (const auto& row : table) PageText = ReplaceAll(PageText, row[0], row[1]);
    // InLink lasts for exactly one tag, while the two cell states let other tags pass and go on
    // collecting text.
    enum { SeekLink, InLink, SeekDateCell, InDateCell } state = SeekLink;
    std::string CollectedText, LinkTarget, DateText;
    const std::string wanted = AsciiUpperCase(Wanted);
    bool goOn = true;
    // Each round uses up the page through the next '>'. Text behind the last '>' is never looked
    // at, so a date cell that the page's end cuts off yields no date.
    while (PageText.find('>') != std::string::npos && goOn) {
        const std::size_t g = PageText.find('>'), l = PageText.find('<');
        // A '>' with no '<' before it closes no tag. The round then does nothing but drop the text
        // up to it, which is why "new > Dunmoral.exe" still matches the wanted name.
        if (l != std::string::npos && l < g) {
            // Text is added, not set, so the pieces on both sides of a tag inside the date cell
            // are joined.
            CollectedText += PageText.substr(0, l);
            // The tag runs from the first '<' to the first '>', both included. In "1 < 2 <a
            // href=...>" it therefore begins at the stray '<' and is not taken for an anchor.
            const std::string tag = PageText.substr(l, g - l + 1);
            // Only the beginning is compared, and in lower case. "<abbr" passes as an anchor and
            // "<td class" as a cell, while "<A", "<TD" and "</td>" do not.
            const bool anchor = tag.starts_with("<a"), cell = tag.starts_with("<td");
            if (state == SeekLink && anchor) {
                // An anchor without this exact spelling leaves the state and the earlier target
                // alone, so single quotes or spaces around the equals sign make the scan go on
                // looking.
                if (const std::size_t p = tag.find("href=\""); p != std::string::npos) {
                    // Six is the length of the searched text, so the target begins right behind
                    // the opening quote.
                    LinkTarget = tag.substr(p + 6);
                    // With no closing quote the search gives npos and the rest of the tag is kept
                    // with its '>', as in "Dunmoral.exe>".
                    LinkTarget = LinkTarget.substr(0, LinkTarget.find('"'));
                    // Any slash, even one inside a full address, leaves the target as it is. An
                    // empty target has none and becomes Root itself.
                    if (LinkTarget.find('/') == std::string::npos) LinkTarget = Root + LinkTarget;
                    state = InLink;
                }
                // Text collected before the anchor must not count as part of the link's text. It
                // is dropped for an anchor without a target too.
                CollectedText.clear();
            } else if (state == InLink) {
                // The first tag after the anchor settles the matter, whichever it is. A "<b>" or
                // "</a >" fails even if the text is right, and a second anchor opening here is
                // used up by the failure and not tried as a link.
                const bool match = tag.starts_with("</a>") &&
                                   ReferenceTrim(AsciiUpperCase(CollectedText)) == wanted;
                // A failure goes back to looking for a link but leaves LinkTarget set, so the old
                // target is reported if no later anchor replaces it.
                state = match ? SeekDateCell : SeekLink;
            } else if (state == SeekDateCell && cell) {
                // Drops what was collected since the anchor, which is how a date in the link's own
                // cell gets lost.
                CollectedText.clear();
                state = InDateCell;
            } else if (state == InDateCell && cell) {
                // The date is taken when a further cell opens, be it in the same row or in the
                // next one. The closing "</td>" does not end it.
                DateText = CollectedText;
                // Stops at the first complete date, so a second link with the wanted text has no
                // effect.
                goOn = false;
            }
        }
        // Copies the remainder for each '>', so the work grows with the square of the page's
        // length. That is bearable for the short random pages.
        PageText = PageText.substr(g + 1);
    }
    // An empty date text stands both for a date cell that was never completed and for one without
    // text.
    return {LinkTarget, DateText};
}

// Pages stitched from fragments chosen to hit every state and every odd corner of the rules.
std::string RandomPage(std::mt19937& random) {
    using namespace std::string_view_literals;
    // clang-format off
    static const std::string_view fragments[] = {
        "<a>", "<abbr>", "<A HREF=\"x\">", "</a>", "</a >", "<td>", "<td class=\"d\">", "</td>",
        "<tr>", "<b>", "</b>", "&auml;", "&a", "uml;", "&Auml;", "&szlig;", "&szl", "&&", "\r\n",
        "\r", " ", ">", "<", "\"", "/", ".", "\0"sv, "Dunmoral.exe", " dunmoral.EXE ",
        "6. Mai 2012", "14. Juli 2013", "<a href=\"", "<a href=\"dl/Dunmoral.exe\">",
        "<a href=\"Dunmoral.exe\">Dunmoral.exe</a>"};
    // clang-format on
    std::string page;
    // Between 1 and 40 fragments. Some are halves, such as "&a" and "uml;" or an anchor that stops
    // after its opening quote, so tags and entities also arise or break where two fragments meet.
    const std::size_t length = 1 + random() % 40;
    for (std::size_t i = 0; i < length; ++i) page += fragments[random() % std::size(fragments)];
    return page;
}

// Compares the scanner with ReferenceScan on pages nobody wrote by hand, which reaches mixtures of
// states that the table of cases does not list.
TEST(ReleasePage, SameResultsAsCopyingScan) {
    // The fixed seed gives the same pages on each run, so a failure can be repeated.
    std::mt19937 random(20120506);
    int datesFound = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string page = RandomPage(random);
        const auto [linkTarget, dateText] = ReferenceScan(page);
        const ReleaseInfo info = ScanReleasePage(page, Wanted, Host, 2012, 5, 6);
        // An ASSERT, so the first differing page ends the test and is printed instead of being
        // buried under thousands of others.
        ASSERT_EQ(info.LinkTarget, linkTarget) << "page [" << page << "]";
        ASSERT_EQ(info.DateText, dateText) << "page [" << page << "]";
        // Counts the pages that got through all the states. If nearly all dates were empty, the
        // comparison above would pass while saying little about the date cell.
        if (!dateText.empty()) ++datesFound;
    }
    EXPECT_GT(datesFound, 100) << "the generated pages should reach the date cell often";
}

using testing::FakeHttpClient;

// The body cut into reads of 255 bytes, as a server that fills every read would send it.
std::vector<std::optional<std::string>> InChunks(const std::string& body) {
    std::vector<std::optional<std::string>> chunks;
    // The last piece is shorter when the length is no multiple of 255: 600 bytes give 255, 255 and
    // 90. An empty body gives an empty list.
    for (std::size_t at = 0; at < body.size(); at += 255) chunks.emplace_back(body.substr(at, 255));
    return chunks;
}

// The return value and both outputs of one CheckRelease call, gathered so that a test can compare
// them separately.
struct FetchResult {
    bool result;
    bool Newer;
    std::string Link;
};
FetchResult Check(FakeHttpClient& http) {
    // Link starts with a text too, so a call that finds no link is seen to empty it and not merely
    // to leave it alone.
    FetchResult r{false, true, Wanted};  // Newer must be cleared by the call itself
    r.result = CheckRelease(http, Host, r.Link, 2012, 5, 6, r.Newer);
    return r;
}

TEST(CheckRelease, ReadsTheBodyInChunksOf255Bytes) {
    // The filler moves the link's row to offset 2039, the last byte of the eighth chunk. Its
    // "<tr>" is thus cut after the '<', and the scan only works if the chunks are joined without a
    // gap.
    const std::string filler(2000, 'x');
    FakeHttpClient http;
    http.reads =
        InChunks(Page("<tr><td>" + filler + "</td></tr>" + Row(GoodLink, "14. Juli 2012")));
    const FetchResult r = Check(http);
    EXPECT_TRUE(r.result);
    EXPECT_TRUE(r.Newer);
    EXPECT_EQ(r.Link, Root + Wanted);
    // Compares the whole list, so a second request or another page name would fail as well.
    ASSERT_EQ(http.requests,
              std::vector<std::string>{"http://www.example.org/downl1de.htm GetHtml"});
    EXPECT_EQ(http.readSizes.size(), http.reads->size() + 1);  // on to the read that gives 0
    for (int size : http.readSizes) EXPECT_EQ(size, 255);
}

// The text before the zero byte ends in "Dun" and the next chunk goes on with "moral.exe". The
// link matches only if the rest of the first chunk is dropped and the second is joined straight to
// what was kept.
TEST(CheckRelease, ZeroByteDropsTheRestOfItsChunkOnly) {
    FakeHttpClient http;
    const std::string head = R"(<tr><td><a href="Dunmoral.exe">Dun)";
    // The second chunk ends by opening another cell, without which the date would not be taken and
    // the result would be false.
    http.reads = {{head + std::string(1, '\0') + "</a> junk that would break the match",
                   "moral.exe</a></td><td>6. Mai 2012</td><td>"}};
    const FetchResult r = Check(http);
    EXPECT_TRUE(r.result);
    EXPECT_FALSE(r.Newer);
    EXPECT_EQ(r.Link, Root + Wanted);
}

// A failed read ends the reading but not the check: what arrived before is still scanned. The
// check succeeds if that part already holds a complete date.
TEST(CheckRelease, FailedReadKeepsWhatCameBefore) {
    const std::string row = Row(GoodLink, "6. Mai 2013");
    // Reaches just past the opening of the size cell, the least that completes the date.
    const std::string throughDate = row.substr(0, row.find("180 kB"));
    // Stops after "6. ", so the link is known but its date is not. The link is still handed out
    // although the check reports failure.
    const std::string intoDate = row.substr(0, row.find("Mai"));
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> reads;
        bool result;
        bool Newer;
        std::string Link;
    };
    // Each list goes on after the failing read. In the last two cases the rest holds a full row
    // with another year, so reading on would turn the expected false into true.
    const Case cases[] = {
        {"after the date cell", {throughDate, std::nullopt, "<td>x"}, true, true, Root + Wanted},
        {"inside the date cell", {intoDate, std::nullopt, row}, false, false, Root + Wanted},
        {"at the first read", {std::nullopt, row}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpClient http;
        http.reads = c.reads;
        const FetchResult r = Check(http);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.Newer, c.Newer);
        EXPECT_EQ(r.Link, c.Link);
        // The position of the failing read counts from 0, so adding 1 gives the number of reads
        // made up to and including it.
        const auto failAt = std::find(c.reads.begin(), c.reads.end(), std::nullopt);
        EXPECT_EQ(http.readSizes.size(), static_cast<std::size_t>(failAt - c.reads.begin()) + 1)
            << "no read after the failing one";
    }
}

// Leaves the fake's reads unset, which differs from an empty list of reads. Both outputs must
// still be cleared, and the request must not be repeated.
TEST(CheckRelease, NoResponseIsAFailedCheck) {
    FakeHttpClient http;  // no response at all
    const FetchResult r = Check(http);
    EXPECT_FALSE(r.result);
    EXPECT_FALSE(r.Newer);
    EXPECT_EQ(r.Link, "");
    EXPECT_EQ(http.requests.size(), 1u);
}

TEST(SafeDownloadUrl, OpensOnlyWebAddresses) {
    const std::string page = "http://www.example.org/downl1de.htm";
    // The slash inside the query must not count as part of the path: "files/x.exe" on this page
    // has to land in "/dl/", not behind "from=a/".
    const std::string deepPage = "https://www.example.org/dl/page.htm?from=a/b#top";
    struct Case {
        std::string link;
        std::string pageUrl;
        // An empty string means that the link is refused.
        std::string expected;
    };
    const Case cases[] = {
        {"http://www.example.org/Dunmoral.exe", page, "http://www.example.org/Dunmoral.exe"},
        {"HTTPS://mirror.example.net/x.exe", page, "HTTPS://mirror.example.net/x.exe"},
        {"hTtP://mirror.example.net/x.exe", page, "hTtP://mirror.example.net/x.exe"},
        {"/files/Dunmoral.exe", page, "http://www.example.org/files/Dunmoral.exe"},
        {"files/Dunmoral.exe", page, "http://www.example.org/files/Dunmoral.exe"},
        {"files/a:b.exe", page, "http://www.example.org/files/a:b.exe"},
        {"/files/x.exe", deepPage, "https://www.example.org/files/x.exe"},
        {"files/x.exe", deepPage, "https://www.example.org/dl/files/x.exe"},
        {"files/x.exe", "http://www.example.org", "http://www.example.org/files/x.exe"},
        {"//cdn.example.net/x.exe", page, "http://cdn.example.net/x.exe"},
        {"file:///C:/Windows/x.exe", page, ""},
        {"FILE://server/share/x.exe", page, ""},
        {"javascript:alert('/')", page, ""},
        {"ftp://ftp.example.org/x.exe", page, ""},
        {"mailto:a@example.org/x", page, ""},
        {"http:/x.exe", page, ""},
        {"C:/Windows/x.exe", page, ""},
        {R"(C:\x)", page, ""},
        {R"(\\server\share\x.exe)", page, ""},
        {"Dunmoral.exe", page, ""},
        {"", page, ""},
        // No host: nothing to download from.
        {"http:///x.exe", page, ""},
        {"https://", page, ""},
        {"http://:8080/x.exe", page, ""},
        {"http://user@/x.exe", page, ""},
        {"http://[]/x.exe", page, ""},
        {"///x.exe", page, ""},
        {"http://[::1]:8080/x.exe", page, "http://[::1]:8080/x.exe"},
        {"http://user@mirror.example.net/x.exe", page, "http://user@mirror.example.net/x.exe"},
        // Bytes a URL may not hold are percent-encoded; valid escapes stay as they are.
        {"http://e.example/my file.exe", page, "http://e.example/my%20file.exe"},
        {"files/my file.exe", page, "http://www.example.org/files/my%20file.exe"},
        {"http://e.example/`id`$(id)';x.exe", page, "http://e.example/%60id%60$(id)';x.exe"},
        {"http://e.example/a\nb\x01\x7F\t.exe", page, "http://e.example/a%0Ab%01%7F%09.exe"},
        {R"(http://e.example/"<>{}|\^.exe)", page, "http://e.example/%22%3C%3E%7B%7D%7C%5C%5E.exe"},
        {"http://e.example/Größe.exe", page, "http://e.example/Gr%C3%B6%C3%9Fe.exe"},
        {"http://e.example/Gr\xF6\xDF"
         "e.exe",
         page, "http://e.example/Gr%F6%DFe.exe"},
        {"http://e.example/a%20b%2fc?q=%C3%B6#top", page,
         "http://e.example/a%20b%2fc?q=%C3%B6#top"},
        {"http://e.example/100%;%zz%4", page, "http://e.example/100%25;%25zz%254"},
        {"http://e.example/x.exe?a=1&b=[2]#f", page, "http://e.example/x.exe?a=1&b=[2]#f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("link [" + c.link + "] on " + c.pageUrl);
        EXPECT_EQ(SafeDownloadUrl(c.link, c.pageUrl), c.expected);
    }
}

// The limit applies to the finished address, after joining with the page and after
// percent-encoding, and not just to the link as it was found.
TEST(SafeDownloadUrl, RefusesLinksLongerThanTheLimit) {
    const std::string page = "http://www.example.org/downl1de.htm";
    const std::string start = "http://www.example.org/";
    // Filled up to exactly the limit, which is still accepted. One more letter must give the empty
    // string, so the two checks below pin the border from both sides.
    const std::string longest = start + std::string(MaxDownloadUrlLength - start.size(), 'a');
    EXPECT_EQ(SafeDownloadUrl(longest, page), longest);
    EXPECT_EQ(SafeDownloadUrl(longest + "a", page), "");
    EXPECT_EQ(SafeDownloadUrl(start + std::string(140 * 1024, 'a'), page), "");
    // Within the limit as found, past it once encoded: each space takes three bytes.
    EXPECT_EQ(SafeDownloadUrl(start + std::string(2000, ' '), page), "");
    // A relative link grows by the page's address.
    EXPECT_EQ(SafeDownloadUrl("/" + std::string(MaxDownloadUrlLength - 1, 'a'), page), "");
}

}  // namespace
}  // namespace dunmoral::zusatz
