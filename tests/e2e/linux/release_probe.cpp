// Runs the program's release check once over libcurl against the host given (host or
// host:port) and prints its outcome: checked=<0|1> newer=<0|1> link=<target>.
#include <cstdio>
#include <string>

#include "curl_http_client.h"
#include "release_check.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    dunmoral::linux_platform::CurlHttpClient http;
    std::string link = "Dunmoral.exe";
    bool newer = false;
    const bool checked =
        dunmoral::zusatz::CheckRelease(http, argv[1], link, dunmoral::ReleaseYear,
                                       dunmoral::ReleaseMonth, dunmoral::ReleaseDay, newer);
    std::printf("checked=%d newer=%d link=%s\n", checked, newer, link.c_str());
    return 0;
}
