// Runs the program's release check once over libcurl against the host given (host or
// host:port) and prints its outcome: checked=<0|1> newer=<0|1> link=<target>. Its time limits
// are short, so that a server that never answers ends the check within seconds.
#include <cstdio>
#include <string>

#include "curl_http_client.h"
#include "release_check.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    dunmoral::HttpLimits limits;
    limits.connectMilliseconds = 2000;
    limits.stalledMilliseconds = 1000;
    limits.totalMilliseconds = 5000;
    dunmoral::linux_platform::CurlHttpClient http(limits);
    std::string link = "Dunmoral.exe";
    bool newer = false;
    const bool checked =
        dunmoral::zusatz::CheckRelease(http, argv[1], link, dunmoral::ReleaseYear,
                                       dunmoral::ReleaseMonth, dunmoral::ReleaseDay, newer);
    std::printf("checked=%d newer=%d link=%s\n", checked, newer, link.c_str());
    return 0;
}
