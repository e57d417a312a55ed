#include "unicode_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "utf8_text.h"

namespace dunmoral {
namespace {

// The code points first, first + stride, ... (count of them), whose upper case lies delta away.
// Runs keep the table small: the +32 blocks of Latin, Greek and Cyrillic are one run each, the
// alternating capital/small pairs of Latin Extended one run of stride 2.
struct CaseRun {
    std::uint32_t first : 21;
    std::uint32_t count : 9;
    std::uint32_t stride : 2;
    std::int32_t delta;

    char32_t Last() const { return first + (count - 1) * stride; }
};
static_assert(sizeof(CaseRun) == 8);

// Sorted by first code point; no two runs overlap.
constexpr CaseRun CaseRuns[] = {
#include "unicode_case_table.inc"
};

// The run whose span holds `code`, or null.
const CaseRun* RunHolding(char32_t code) {
    const auto after =
        std::upper_bound(std::begin(CaseRuns), std::end(CaseRuns), code,
                         [](char32_t c, const CaseRun& run) { return c < run.first; });
    if (after == std::begin(CaseRuns)) return nullptr;
    const CaseRun& run = *std::prev(after);
    return code <= run.Last() ? &run : nullptr;
}

char32_t Shifted(char32_t code, std::int32_t delta) {
    return static_cast<char32_t>(static_cast<std::int32_t>(code) + delta);
}

}  // namespace

char32_t UpperCase(char32_t code) {
    const CaseRun* run = RunHolding(code);
    if (run == nullptr || (code - run->first) % run->stride != 0) return code;
    return Shifted(code, run->delta);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t inA = 0, inB = 0;
    while (inA < a.size() && inB < b.size()) {
        if (UpperCase(NextCharacter(a, inA)) != UpperCase(NextCharacter(b, inB))) return false;
    }
    return inA == a.size() && inB == b.size();
}

void AppendUpperCaseRanges(char32_t first, char32_t last,
                           std::vector<std::pair<char32_t, char32_t>>& ranges) {
    for (const CaseRun& run : CaseRuns) {
        if (run.Last() < first || run.first > last) continue;
        // The run's members inside first..last: from the first at or after `first`.
        const char32_t skip = first > run.first ? first - run.first : 0;
        char32_t code = run.first + (skip + run.stride - 1) / run.stride * run.stride;
        const char32_t end = std::min(last, run.Last());
        if (code > end) continue;
        if (run.stride == 1) {
            ranges.emplace_back(Shifted(code, run.delta), Shifted(end, run.delta));
            continue;
        }
        for (; code <= end; code += run.stride)
            ranges.emplace_back(Shifted(code, run.delta), Shifted(code, run.delta));
    }
}

}  // namespace dunmoral
