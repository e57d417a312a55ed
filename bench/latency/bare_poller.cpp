// The floor for a 50 ms poller: looks the window up once by its exact title, prints "waiting",
// then reads its title every 50 ms and ends (code 0) once the title is empty or the window gone.
#include <ctime>

#include "x_lookup.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    bench::Awaited awaited;
    if (!bench::LookUp(argv[1], awaited)) return 1;
    if (awaited.window == None) return 0;
    bench::ReportWaiting();
    const timespec interval{0, 50'000'000};
    do nanosleep(&interval, nullptr);
    while (!bench::Title(awaited).empty());
    return 0;
}
