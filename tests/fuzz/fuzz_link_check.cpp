// The check of a download link found on the page: whatever the page holds, what may reach the
// shell is an http(s) URL with a host, of bounded length, holding only characters a URL may.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "release_check.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

bool OnlyUrlCharacters(std::string_view url) {
    constexpr std::string_view Marks = "-._~:/?#[]@!$&'()*+,;=%";
    for (const char c : url) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && Marks.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool IsWebAddress(std::string_view url) {
    const std::string start = dunmoral::zusatz::AsciiUpperCase(std::string(url.substr(0, 8)));
    return start.starts_with("HTTP://") || start.starts_with("HTTPS://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string link(reinterpret_cast<const char*>(data), size);
    for (const char* page : {"http://www.example.org/downl1de.htm", "https://h.example/a/b?c#d"}) {
        const std::string url = dunmoral::zusatz::SafeDownloadUrl(link, page);
        if (url.empty()) continue;
        Check(url.size() <= dunmoral::zusatz::MaxDownloadUrlLength);
        Check(IsWebAddress(url) && OnlyUrlCharacters(url));
        const std::size_t host = url.find("://") + 3;
        Check(host < url.size() && url.find_first_of("/?#", host) != host);
    }
    return 0;
}
