// Runs the program's release check over WinINet against the host given (host or host:port),
// TIMES times (1 unless given), and prints one line per check:
//   checked=<0|1> newer=<0|1> link=<target>
// then what the checks cost: peak_kb=<peak working set KB> threads=<after the first>,<after
// the last>. Its limits are short, so that a server that never answers or never ends fails a
// check within seconds, and a body past one MB is refused.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "release_check.h"
#include "http_client.h"

namespace {

long ThreadCount() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    long count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

long long PeakKilobytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    const int times = argc == 3 ? std::atoi(argv[2]) : 1;
    dunmoral::HttpLimits limits;
    limits.connectMilliseconds = 1000;
    limits.stalledMilliseconds = 1000;
    limits.totalMilliseconds = 3000;
    limits.maxBodyBytes = 1024 * 1024;
    long threadsAfterFirst = 0;
    {
        dunmoral::win32::WinInetClient http(limits);
        for (int check = 0; check < times; ++check) {
            std::string link = "Dunmoral.exe";
            bool newer = false;
            const bool checked =
                dunmoral::zusatz::CheckRelease(http, argv[1], link, dunmoral::ReleaseYear,
                                               dunmoral::ReleaseMonth, dunmoral::ReleaseDay, newer);
            std::printf("checked=%d newer=%d link=%s\n", checked, newer, link.c_str());
            std::fflush(stdout);
            if (check == 0) threadsAfterFirst = ThreadCount();
        }
        std::printf("peak_kb=%lld threads=%ld,%ld\n", PeakKilobytes(), threadsAfterFirst,
                    ThreadCount());
        std::fflush(stdout);
    }
    // A fetch still blocked in WinINet must not hold up the end, as in the program.
    ExitProcess(0);
}
