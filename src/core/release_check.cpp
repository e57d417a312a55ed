// The release check: the page is prepared and scanned in single passes that keep a position,
// so the cost grows linearly with the page.
#include "release_check.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace dunmoral::zusatz {

const std::array<std::string_view, 12> MonthNamesDe = {
    "Januar", "Februar", "M\xE4rz",   "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

std::string DownloadPageUrl(const std::string& host) {
    return "http://" + host + "/downl1de.htm";
}

std::string SiteRoot(const std::string& host) {
    return "http://" + host + "/";
}

std::string AsciiUpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

namespace {

constexpr std::string_view TargetMarker = "href=\"";

struct Entity {
    std::string_view name;
    char byte;
};
// Windows-1252 bytes of the umlauts and the sharp s.
constexpr std::array<Entity, 7> Entities = {{{"&Auml;", '\xC4'},
                                             {"&Ouml;", '\xD6'},
                                             {"&Uuml;", '\xDC'},
                                             {"&auml;", '\xE4'},
                                             {"&ouml;", '\xF6'},
                                             {"&uuml;", '\xFC'},
                                             {"&szlig;", '\xDF'}}};

// The entity at the start of `text`, if any.
const Entity* EntityAt(std::string_view text) {
    for (const Entity& entity : Entities) {
        if (text.starts_with(entity.name)) return &entity;
    }
    return nullptr;
}

// Replaces the seven entities and turns CR and LF into spaces, in place. One left-to-right pass
// gives the same text as one replace-all pass per entity in turn: every entity starts with "&"
// and holds no other "&", so two matches never overlap, and no inserted byte completes a match.
std::string PrepareText(std::string_view page) {
    std::string text(page);
    std::size_t out = 0;  // never ahead of `in`: a replacement is never longer than its match
    for (std::size_t in = 0; in < text.size();) {
        char c = text[in];
        const Entity* entity = c == '&' ? EntityAt(std::string_view(text).substr(in)) : nullptr;
        if (entity) {
            c = entity->byte;
            in += entity->name.size();
        } else {
            if (c == '\r' || c == '\n') c = ' ';
            ++in;
        }
        text[out++] = c;
    }
    text.resize(out);
    return text;
}

// Removes the bytes 0x00 to 0x20 at both ends.
std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

enum class ScanState { SeekLink, InLink, SeekDateCell, InDateCell };

// Walks the tags, finds the anchor whose text is the wanted name and takes the text of the
// cell after the anchor's cell as the date.
class TagScanner {
  public:
    TagScanner(std::string wanted, std::string siteRoot, const UpperCaseFn& upper)
        : wanted_(std::move(wanted)), siteRoot_(std::move(siteRoot)), upper_(upper) {}

    void Scan(std::string_view text) {
        std::size_t pos = 0;
        while (goOn_) {
            const std::size_t tagEnd = text.find('>', pos);
            if (tagEnd == std::string_view::npos) break;
            const std::string_view before = text.substr(pos, tagEnd - pos);
            const std::size_t tagStart = before.find('<');
            // A ">" with no "<" before it ends nothing: the text up to it is dropped.
            if (tagStart != std::string_view::npos) {
                // Text read while seeking is cleared before it is ever looked at.
                if (state_ == ScanState::InLink || state_ == ScanState::InDateCell) {
                    collected_.append(before.substr(0, tagStart));
                }
                OnTag(text.substr(pos + tagStart, tagEnd - pos - tagStart + 1));
            }
            pos = tagEnd + 1;
        }
    }

    std::string LinkTarget;
    std::string DateText;

  private:
    void OnTag(std::string_view tag) {
        switch (state_) {
            case ScanState::SeekLink:
                if (!tag.starts_with("<a")) return;
                collected_.clear();
                if (tag.find(TargetMarker) == std::string_view::npos) return;
                LinkTarget = TargetOf(tag);
                state_ = ScanState::InLink;
                return;
            case ScanState::InLink:
                state_ = tag.starts_with("</a>") && Trim(upper_(collected_)) == wanted_
                             ? ScanState::SeekDateCell
                             : ScanState::SeekLink;
                return;
            case ScanState::SeekDateCell:
                if (!tag.starts_with("<td")) return;
                collected_.clear();
                state_ = ScanState::InDateCell;
                return;
            case ScanState::InDateCell:
                if (!tag.starts_with("<td")) return;
                DateText = collected_;
                goOn_ = false;
                return;
        }
    }

    // The text behind the marker up to the next double quote (or the tag's end, ">" included);
    // a bare file name lies in the site's root.
    std::string TargetOf(std::string_view tag) const {
        std::string_view target = tag.substr(tag.find(TargetMarker) + TargetMarker.size());
        target = target.substr(0, target.find('"'));
        if (target.find('/') == std::string_view::npos) return siteRoot_ + std::string(target);
        return std::string(target);
    }

    const std::string wanted_;
    const std::string siteRoot_;
    const UpperCaseFn& upper_;
    ScanState state_ = ScanState::SeekLink;
    std::string collected_;
    bool goOn_ = true;
};

// Leading spaces skipped, then decimal digits up to the first other byte; 0 without digits.
// Saturates far above any 32-bit value, so a long digit run reads as "different".
std::int64_t ReadNumber(std::string_view text) {
    constexpr std::int64_t Ceiling = std::int64_t{1} << 40;
    std::size_t pos = text.find_first_not_of(' ');
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = std::min(value * 10 + (text[pos] - '0'), Ceiling);
    }
    return value;
}

// Compares "day. month year" with the given date. True when the text splits into the three;
// the day is compared before the month and year are split off.
bool ReadDate(std::string_view dateText, std::int32_t Year, std::int32_t Month, std::int32_t Day,
              bool& Newer) {
    const std::size_t dot = dateText.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view rest = Trim(dateText.substr(dot + 1));
    if (ReadNumber(dateText.substr(0, dot)) != Day) Newer = true;
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view monthText = rest.substr(0, space);
    for (std::size_t i = 0; i < MonthNamesDe.size(); ++i) {
        if (monthText == MonthNamesDe[i] && static_cast<std::int32_t>(i + 1) != Month) {
            Newer = true;
        }
    }
    if (ReadNumber(rest.substr(space + 1)) != Year) Newer = true;
    return true;
}

// The body in reads of at most 255 bytes; a zero byte ends its chunk, a failed read ends
// the body and keeps what came before.
std::string FetchPage(HttpClient& http, const std::string& url) {
    constexpr int ChunkSize = 255;
    std::string page;
    const std::unique_ptr<HttpResponse> response = http.Get(url, "GetHtml");
    if (!response) return page;
    std::array<char, ChunkSize + 1> buffer{};
    for (int count = response->Read(buffer.data(), ChunkSize); count > 0;
         count = response->Read(buffer.data(), ChunkSize)) {
        const std::string_view chunk(buffer.data(),
                                     static_cast<std::size_t>(std::min(count, ChunkSize)));
        page.append(chunk.substr(0, chunk.find('\0')));
    }
    return page;
}

}  // namespace

ReleaseInfo ScanReleasePage(std::string_view page, const std::string& wantedLink,
                            const std::string& host, std::int32_t Year, std::int32_t Month,
                            std::int32_t Day, const UpperCaseFn& upper) {
    TagScanner scanner(upper(wantedLink), SiteRoot(host), upper);
    scanner.Scan(PrepareText(page));
    ReleaseInfo info;
    info.dateSplit = ReadDate(scanner.DateText, Year, Month, Day, info.Newer);
    info.LinkTarget = std::move(scanner.LinkTarget);
    info.DateText = std::move(scanner.DateText);
    return info;
}

bool CheckRelease(HttpClient& http, const std::string& host, std::string& Link, std::int32_t Year,
                  std::int32_t Month, std::int32_t Day, bool& Newer, const UpperCaseFn& upper) {
    const std::string page = FetchPage(http, DownloadPageUrl(host));
    ReleaseInfo info = ScanReleasePage(page, Link, host, Year, Month, Day, upper);
    Newer = info.Newer;
    Link = std::move(info.LinkTarget);
    return info.dateSplit;
}

namespace {

// Whether `text` starts with `prefix`, ASCII letters compared without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           AsciiUpperCase(std::string(text.substr(0, prefix.size()))) ==
               AsciiUpperCase(std::string(prefix));
}

// Whether `link` opens with a URL scheme: a letter, then letters, digits, "+", "-" or ".",
// then ":" (RFC 3986). "C:\x" counts, so a drive path is never taken for a relative path.
bool HasScheme(std::string_view link) {
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isSchemeChar = [&](char c) {
        return isAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(link[0])) return false;
    return std::all_of(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(colon),
                       isSchemeChar);
}

// The host of an absolute URL: its authority without user information and port; empty when
// the authority is (RFC 3986, 3.2).
std::string_view HostOf(std::string_view url) {
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view host = url.substr(start + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    if (host.starts_with('[')) {
        // An IP literal: its brackets hold at least one character.
        const std::size_t close = host.find(']');
        return close != std::string_view::npos && close > 1 ? host.substr(0, close + 1)
                                                            : std::string_view();
    }
    return host.substr(0, host.rfind(':'));
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters a URL may hold (RFC 3986, 2.2 and 2.3): unreserved and reserved ones.
bool IsUrlCharacter(char c) {
    constexpr std::string_view Marks = "-._~:/?#[]@!$&'()*+,;=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           Marks.find(c) != std::string_view::npos;
}

// Every byte a URL may not hold as "%" and two hex digits; a "%" that starts a valid escape
// stays as it is, any other becomes "%25".
std::string PercentEncoded(std::string_view url) {
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const bool escape =
            c == '%' && i + 2 < url.size() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2]);
        if (IsUrlCharacter(c) || escape) {
            encoded += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += Hex[byte >> 4];
        encoded += Hex[byte & 0x0F];
    }
    return encoded;
}

// The web address of a link: an http(s) URL as it stands, a path with "/" and no scheme
// resolved against the page's address; empty for anything else.
std::string WebAddressOf(const std::string& link, const std::string& pageUrl) {
    if (StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://")) return link;
    if (HasScheme(link) || link.find('/') == std::string::npos) return {};
    const std::size_t schemeEnd = pageUrl.find("://");
    if (schemeEnd == std::string::npos) return {};
    // "//host/path" names another host and keeps the page's scheme.
    if (link.starts_with("//")) return pageUrl.substr(0, schemeEnd + 1) + link;
    const std::size_t pathStart =
        std::min(pageUrl.find_first_of("/?#", schemeEnd + 3), pageUrl.size());
    if (link.starts_with('/')) return pageUrl.substr(0, pathStart) + link;
    const std::string_view path = std::string_view(pageUrl).substr(
        pathStart, pageUrl.find_first_of("?#", pathStart) - pathStart);
    const std::size_t folderEnd = path.rfind('/');
    const std::string folder =
        folderEnd == std::string_view::npos ? "/" : std::string(path.substr(0, folderEnd + 1));
    return pageUrl.substr(0, pathStart) + folder + link;
}

}  // namespace

std::string SafeDownloadUrl(const std::string& link, const std::string& pageUrl) {
    if (link.size() > MaxDownloadUrlLength) return {};
    const std::string address = WebAddressOf(link, pageUrl);
    if (HostOf(address).empty()) return {};
    std::string url = PercentEncoded(address);
    return url.size() <= MaxDownloadUrlLength ? url : std::string();
}

}  // namespace dunmoral::zusatz
