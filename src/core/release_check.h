// The release check: fetch the maker's download page, find the download link by its visible
// text and compare the date in the table cell after it with the build's release date.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services.h"

namespace dunmoral::zusatz {

// German month names by number (entry 0 is January), in Windows-1252 bytes.
extern const std::array<std::string_view, 12> MonthNamesDe;

// "http://" + host + "/downl1de.htm" and "http://" + host + "/".
std::string DownloadPageUrl(const std::string& host);
std::string SiteRoot(const std::string& host);

// Upper case of 8-bit text; the default maps ASCII a to z only.
using UpperCaseFn = std::function<std::string(std::string)>;
std::string AsciiUpperCase(std::string text);

// The page's outcome, computed from the body alone (no network): what CheckRelease returns.
struct ReleaseInfo {
    bool dateSplit = false;  // the result: the listed date split into day, month name and year
    bool Newer = false;      // the listed date differs from the given one
    std::string LinkTarget;  // target of the matched link, or of the last anchor accepted
    std::string DateText;    // the text of the cell after the link's cell; empty when not found
};
ReleaseInfo ScanReleasePage(std::string_view page, const std::string& wantedLink,
                            const std::string& host, std::int32_t Year, std::int32_t Month,
                            std::int32_t Day, const UpperCaseFn& upper = AsciiUpperCase);

// Fetches DownloadPageUrl(host) with the agent "GetHtml" in reads of at most 255 bytes and
// scans it. Link: in, the visible text wanted; out, the link target (empty when the fetch failed).
bool CheckRelease(HttpClient& http, const std::string& host, std::string& Link, std::int32_t Year,
                  std::int32_t Month, std::int32_t Day, bool& Newer,
                  const UpperCaseFn& upper = AsciiUpperCase);

// A real download link is far shorter; a longer one (a hostile page's) may be more than the
// system lets one argument be.
inline constexpr std::size_t MaxDownloadUrlLength = 4096;

// The URL that may be handed to the shell for a found link: an http(s) URL, or a path with "/"
// and no scheme resolved against the page's address, with every byte that a URL may not hold
// percent-encoded. Empty for anything else: another scheme, a local path, an empty host, or a
// URL longer than MaxDownloadUrlLength.
std::string SafeDownloadUrl(const std::string& link, const std::string& pageUrl);

}  // namespace dunmoral::zusatz
