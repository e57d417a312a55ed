// Throughput of the release-page scan on generated download pages of growing size; the
// figures should stay flat as the page grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "release_check.h"

namespace {

// Builds a synthetic HTML download table around one wanted row and times the scanner over it at
// 100 KiB, 1 MiB and 10 MiB. The page is generated once per size, outside the timed loop, so only
// the scan is measured. Each iteration also checks the result, so a scan that misses the row
// reports an error instead of a speed.
const std::string Host = "www.example.org";

std::string FileRow(std::size_t n, const std::string& target, const std::string& name,
                    const std::string& date) {
    return "<tr class=\"row" + std::to_string(n % 2) + "\">\r\n  <td class=\"file\"><a href=\"" +
           target + "\" title=\"Download " + name + "\">" + name +
           "</a></td>\r\n  <td class=\"date\">" + date + "</td>\r\n  <td class=\"size\">" +
           std::to_string(100 + n % 900) +
           " kB</td>\r\n  <td>Werkzeug f&uuml;r Stapeldateien, &Auml;nderungen &amp; "
           "Fehlerbehebungen</td>\r\n</tr>\r\n";
}

// A download table of about `size` bytes whose wanted row stands near its end.
std::string DownloadPage(std::size_t size) {
    std::string page =
        "<!DOCTYPE html>\r\n<html><head><title>Downloads</title></head>\r\n<body>\r\n"
        "<h1>Downloads</h1>\r\n<table class=\"downloads\">\r\n"
        "<tr><th>Datei</th><th>Datum</th><th>Gr&ouml;&szlig;e</th><th>Inhalt</th></tr>\r\n";
    // size must be above 2000, because the subtraction is unsigned and a smaller value would wrap
    // to a huge bound.
    for (std::size_t n = 0; page.size() < size - 2000; ++n) {
        const std::string name = "tool" + std::to_string(n) + ".zip";
        // Every third row, from n = 0, links to the bare file name and the others into files/, so
        // the scan meets both kinds of relative link.
        page += FileRow(n, n % 3 ? "files/" + name : name, name, "14. Juli 2011");
    }
    page += FileRow(0, "files/Dunmoral.exe", "Dunmoral.exe", "6. Mai 2012");
    for (std::size_t n = 1; page.size() < size - 100; ++n) {
        page += FileRow(n, "files/extra.zip", "extra.zip", "1. M&auml;rz 2010");
    }
    return page + "</table>\r\n</body></html>\r\n";
}

void ScanReleasePage(benchmark::State& state) {
    const std::string page = DownloadPage(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto info = dunmoral::zusatz::ScanReleasePage(page, "Dunmoral.exe", Host, 2012, 5, 6);
        // The wanted row is dated 6. Mai 2012, the same day as the 2012, 5, 6 passed in, so a
        // correct scan splits the date and finds nothing newer.
        if (!info.dateSplit || info.Newer) state.SkipWithError("the wanted row was not read");
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(ScanReleasePage)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
