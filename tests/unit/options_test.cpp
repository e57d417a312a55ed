// The options that scripts put before the title, and that without them nothing changes.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dunmoral {
namespace {

using Args = std::vector<std::string>;

TEST(Options, CommandLinesWithoutOptionsMeanWhatTheyAlwaysMeant) {
    struct Case {
        Args arguments;
        Request request;
        std::string title;
    };
    const Case cases[] = {
        {{}, Request::Interactive, ""},
        {{"Editor"}, Request::Wait, "Editor"},
        {{""}, Request::Wait, ""},  // an empty title opens the window, as before
        {{"-a"}, Request::Wait, "-a"},
        {{"--timeout"}, Request::Wait, "--timeout"},
        {{"/?"}, Request::Wait, "/?"},  // only a Windows build reads it as a request for help
        {{"--"}, Request::Wait, "--"},
        {{"a", "b"}, Request::Interactive, ""},
        {{"a", "-t", "1"}, Request::Interactive, ""},
        {{"", "x"}, Request::Interactive, ""},
        {{"/appear:5", "T"}, Request::Interactive, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRequest request = ReadRequest(c.arguments, false);
        EXPECT_EQ(request.request, c.request);
        EXPECT_EQ(request.title, c.title);
        EXPECT_FALSE(request.options.appearMilliseconds);
        EXPECT_FALSE(request.options.timeoutMilliseconds);
    }
}

TEST(Options, AcceptedForms) {
    struct Case {
        Args arguments;
        bool windowsForms;
        std::string title;
        std::optional<std::int64_t> appear, timeout;
    };
    const Case cases[] = {
        {{"--appear", "5", "T"}, false, "T", 5000, std::nullopt},
        {{"-a", "0.5", "T"}, false, "T", 500, std::nullopt},
        {{"--appear=2.25", "T"}, false, "T", 2250, std::nullopt},
        {{"--timeout", "1", "T"}, false, "T", std::nullopt, 1000},
        {{"-t", ".1", "T"}, false, "T", std::nullopt, 100},
        {{"-a", "3", "-t", "10", "A title"}, false, "A title", 3000, 10000},
        {{"-t", "1", "-t", "2", "T"}, false, "T", std::nullopt, 2000},  // the last one counts
        {{"-a", "1", "--", "-dashed title"}, false, "-dashed title", 1000, std::nullopt},
        {{"--", "T"}, false, "T", std::nullopt, std::nullopt},
        {{"-a", "0", "T"}, false, "T", 0, std::nullopt},
        {{"/appear:5", "T"}, true, "T", 5000, std::nullopt},
        {{"/timeout:1.5", "/appear:2", "T"}, true, "T", 2000, 1500},
        {{"-a", "1", "/timeout:2", "T"}, true, "T", 1000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRequest request = ReadRequest(c.arguments, c.windowsForms);
        ASSERT_EQ(request.request, Request::Wait) << request.fault;
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.options.appearMilliseconds, c.appear);
        EXPECT_EQ(request.options.timeoutMilliseconds, c.timeout);
    }
}

TEST(Options, HelpAndVersionAreTheOnlyArgument) {
    EXPECT_EQ(ReadRequest(Args{"--help"}, false).request, Request::Help);
    EXPECT_EQ(ReadRequest(Args{"--version"}, false).request, Request::Version);
    EXPECT_EQ(ReadRequest(Args{"/?"}, true).request, Request::Help);
    EXPECT_EQ(ReadRequest(Args{"--help", "T"}, false).request, Request::Fault);
    EXPECT_NE(UsageText(false).find("Exit codes"), std::string::npos);
    EXPECT_NE(UsageText(true).find("/appear:SECONDS"), std::string::npos);
    EXPECT_EQ(UsageText(false).find("/appear"), std::string::npos);
    EXPECT_EQ(VersionText().rfind("dunmoral ", 0), 0u);
}

TEST(Options, FaultsNameWhatIsWrong) {
    struct Case {
        Args arguments;
        bool windowsForms;
        std::string fault;
    };
    const Case cases[] = {
        {{"--wait", "T"}, false, "unknown option '--wait'"},
        {{"-x", "T"}, false, "unknown option '-x'"},
        {{"/appear:5", "T"}, false, ""},  // no option on Linux: two arguments, interactive
        {{"/wait:5", "T"}, true, "unknown option '/wait:5'"},
        {{"-a", "T"}, false, "option '-a' needs a number of seconds, not 'T'"},
        {{"-a", "-1", "T"}, false, "option '-a' needs a number of seconds, not '-1'"},
        {{"--timeout=abc", "T"}, false, "option '--timeout' needs a number of seconds, not 'abc'"},
        {{"--timeout=", "T"}, false, "option '--timeout' needs a number of seconds, not ''"},
        {{"-t", "1e3", "T"}, false, "option '-t' needs a number of seconds, not '1e3'"},
        {{"/timeout:", "T"}, true, "option '/timeout' needs a number of seconds, not ''"},
        {{"-t", "1", "A", "B"}, false, "one window title expected, got several"},
        {{"-t", "1"}, false, "no window title given"},
        {{"--", ""}, false, "the window title is empty"},
        {{"-t", "1", "--"}, false, "no window title given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRequest request = ReadRequest(c.arguments, c.windowsForms);
        if (c.fault.empty()) {
            EXPECT_EQ(request.request, Request::Interactive);
            continue;
        }
        EXPECT_EQ(request.request, Request::Fault);
        EXPECT_EQ(request.fault, c.fault);
    }
}

TEST(Options, Seconds) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> milliseconds;
    };
    const Case cases[] = {
        {"0", 0},
        {"7", 7000},
        {"1.5", 1500},
        {".25", 250},
        {"2.", 2000},
        {"0.0004", 0},
        {"3.14159", 3141},
        {"999999999", 999999999000},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"1s", std::nullopt},
        {"nan", std::nullopt},
        {"1000000000", std::nullopt},  // beyond any wait a script means
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSeconds(c.text), c.milliseconds);
    }
}

}  // namespace
}  // namespace dunmoral
