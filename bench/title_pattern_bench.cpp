// The cost of compiling a title pattern and of searching a title of 255 characters (the most a
// window title holds) with it, with and without letter case; the last patterns are the worst
// cases: a nest of repeats, and a program near the instruction limit.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "title_pattern.h"
#include "utf8_text.h"

namespace {

using dunmoral::TitlePattern;

struct PatternCase {
    const char* pattern;
    bool allAs;  // searched in a title of 255 a's rather than the text one
};

const PatternCase Patterns[] = {
    {"Notepad", false},                             // a literal
    {"^Untitled - .*Editor$", false},               // anchored
    {"[a-zäöü]+\\.txt", false},                     // a class
    {"(?:report|summary|draft)\\s*\\d{4}", false},  // a choice
    {"(\\w+\\s?){3,20}!", false},                   // counted repeats of a group
    {"(a*)*b", true},                               // a nest of repeats
    {"[\\w ]{0,900}z", false},                      // near the instruction limit
};

// 255 characters, some of them two bytes long, matched by none of the patterns.
std::string TextTitle() {
    std::string title;
    while (title.size() < 600) title += "Größe der Übersicht – Bericht 2024, Seite 17 von 42; ";
    return dunmoral::CutToCharacters(title, 255);
}

TitlePattern Compiled(const PatternCase& c, bool ignoreCase) {
    return std::get<TitlePattern>(TitlePattern::Compile(c.pattern, ignoreCase));
}

void Compile(benchmark::State& state) {
    const PatternCase& c = Patterns[state.range(0)];
    for (auto _ : state) {
        auto compiled = TitlePattern::Compile(c.pattern, state.range(1) != 0);
        benchmark::DoNotOptimize(compiled);
    }
    state.SetLabel(c.pattern);
}

void Search(benchmark::State& state) {
    const PatternCase& c = Patterns[state.range(0)];
    const TitlePattern pattern = Compiled(c, state.range(1) != 0);
    const std::string title = c.allAs ? std::string(255, 'a') : TextTitle();
    for (auto _ : state) {
        if (pattern.Search(title)) state.SkipWithError("the title should not match");
    }
    state.SetLabel(c.pattern);
}

void AllPatterns(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"pattern", "ignoreCase"});
    for (long i = 0; i < static_cast<long>(std::size(Patterns)); ++i)
        for (long ignoreCase : {0, 1}) benchmark->Args({i, ignoreCase});
}

BENCHMARK(Compile)->Apply(AllPatterns)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search)->Apply(AllPatterns)->Unit(benchmark::kMicrosecond);

}  // namespace
