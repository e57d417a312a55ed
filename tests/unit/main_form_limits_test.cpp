// The wait's time limits hold however long a lookup takes: a check that could not end before a
// limit is not begun, and a limit counts from the program's start, its first lookup included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "main_form_harness.h"

namespace dunmoral {
namespace {

using namespace testing;

TEST(MainFormLimits, SlowLookupsEndTheWaitWithinATickOfItsLimit) {
    struct Case {
        const char* name;
        Args options;
        bool windowThere;
        std::int64_t lookupMilliseconds;
        std::int64_t limitMilliseconds;
        int exitCode;
    };
    const Case cases[] = {
        {"looking for a window", {"--appear", "10"}, false, 3000, 10000, ExitNotAppeared},
        {"time-out while looking", {"-a", "60", "-t", "10"}, false, 3000, 10000, ExitNotAppeared},
        {"every match awaited", {"--all", "--timeout", "5"}, true, 2000, 5000, ExitTimedOut},
        {"lookup longer than the limit", {"--all", "-t", "1"}, true, 2500, 1000, ExitTimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        if (c.windowThere) h.fake.windows.Open("Job");
        h.fake.windows.onList = [&h, &c] { h.fake.clock.milliseconds += c.lookupMilliseconds; };
        const std::int64_t start = h.fake.clock.milliseconds;
        h.StartWithOptions(c.options, "Job");
        for (int ticks = 0; !h.form->QuitPosted() && ticks < 1000; ++ticks) {
            h.fake.clock.milliseconds += 50;
            h.form->Timer.Tick();
        }
        ASSERT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), c.exitCode);
        // A lookup longer than the limit itself can only be waited out, the first one.
        const std::int64_t latest =
            start + std::max(c.limitMilliseconds, c.lookupMilliseconds) + 50;
        EXPECT_LE(h.fake.clock.milliseconds, latest) << "the end came late";
    }
}

// A check that began in time and saw the window go ends the wait as gone, limit or not: it was
// seen; one that saw it still open past the limit ends by the limit.
TEST(MainFormLimits, ACheckThatRanPastTheLimitEndsByWhatItSaw) {
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "seen gone" : "seen open");
        Harness h;
        const WindowHandle target = h.fake.windows.Open("Job");
        h.StartWithOptions({"--all", "-t", "5"}, "Job");
        h.fake.clock.milliseconds += 4000;
        h.fake.windows.onList = [&] {
            h.fake.clock.milliseconds += 2000;
            if (closes) h.fake.windows.Close(target);
        };
        h.form->Timer.Tick();
        ASSERT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), closes ? ExitDone : ExitTimedOut);
    }
}

}  // namespace
}  // namespace dunmoral
