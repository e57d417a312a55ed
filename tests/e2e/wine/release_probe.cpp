// Runs the program's release check over WinINet against the host given (host or host:port),
// TIMES times (1 unless given), with short limits, and prints one line per check, then what
// the checks cost: peak_kb=<peak working set KB> threads=<after the first>,<after the last>.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>

#include "http_client.h"
#include "release_probe.h"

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
    {
        dunmoral::win32::WinInetClient http(dunmoral::probe::ShortLimits());
        const long threadsAfterFirst = dunmoral::probe::RunChecks(
            http, argv[1], dunmoral::probe::TimesAsked(argc, argv), &ThreadCount);
        std::printf("peak_kb=%lld threads=%ld,%ld\n", PeakKilobytes(), threadsAfterFirst,
                    ThreadCount());
        std::fflush(stdout);
    }
    // A fetch still blocked in WinINet must not hold up the end, as in the program.
    ExitProcess(0);
}
