// The options that scripts put before the title, and that without them nothing changes.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dunmoral {
namespace {

using Args = std::vector<std::string>;

// A single argument that is no complete option by itself is a title, even if it looks like an
// option: "--timeout" alone waits for a window of that name. Several arguments whose first is no
// option make an interactive start, so in "a -t 1" the -t is not read as a time limit.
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
        // The second argument turns the slash spellings on or off. It is false here, which is why
        // "/?" is a title and "/appear:5" is plain text.
        const CommandRequest request = ReadRequest(c.arguments, false);
        EXPECT_EQ(request.request, c.request);
        EXPECT_EQ(request.criteria.title, c.title);
        // The time limits must be unset and not merely zero, because zero is a limit of its own:
        // "-a 0" in the next test yields 0.
        EXPECT_FALSE(request.options.appearMilliseconds);
        EXPECT_FALSE(request.options.timeoutMilliseconds);
    }
}

// Seconds come in and milliseconds go out: "2.25" becomes 2250 and ".1" becomes 100. The value may
// follow as the next argument or after an equals sign, and in the slash forms after a colon. After
// "--" the next argument is the title even with a dash in front.
TEST(Options, AcceptedForms) {
    struct Case {
        Args arguments;
        // True accepts the slash forms in addition to the dashed ones; the last row uses both in
        // one command line.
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
        // Stops the test at the first row that is not read as a wait and shows the fault text,
        // since the values below would mean nothing then.
        ASSERT_EQ(request.request, Request::Wait) << request.fault;
        EXPECT_EQ(request.criteria.title, c.title);
        // Whole optionals are compared, so a row that expects nullopt fails if the option was set
        // to any value, 0 included.
        EXPECT_EQ(request.options.appearMilliseconds, c.appear);
        EXPECT_EQ(request.options.timeoutMilliseconds, c.timeout);
    }
}

// Covers what selects a window (title, match mode, case, class, process) and the switches beside
// it. A class or a process is enough without a title, which then stays empty, and the match mode
// is exact unless one is given.
TEST(Options, CriteriaForms) {
    struct Case {
        Args arguments;
        bool windowsForms;
        Request request;
        WindowCriteria criteria;
        bool all, print;
    };
    // The defaults let a row state only what its arguments change. A missing class or process is
    // nullopt, which is not the same as an empty class or process 0.
    const auto criteria = [](std::string title, MatchMode mode, bool caseSensitive = false,
                             std::optional<std::string> className = std::nullopt,
                             std::optional<std::uint32_t> pid = std::nullopt) {
        return WindowCriteria{std::move(title), mode, caseSensitive, std::move(className), pid};
    };
    // Watch the rows with one argument: "--list" is a request and "--pid=7" a criterion, but
    // "--all" is a title because it says nothing about which window to wait for. "/list" and
    // "/pid:7" depend on windowsForms: with false they are titles.
    const Case cases[] = {
        {{"-m", "prefix", "T"},
         false,
         Request::Wait,
         criteria("T", MatchMode::Prefix),
         false,
         false},
        {{"--match=substring", "T"},
         false,
         Request::Wait,
         criteria("T", MatchMode::Substring),
         false,
         false},
        {{"--match", "regex", "--case-sensitive", "^T$"},
         false,
         Request::Wait,
         criteria("^T$", MatchMode::Regex, true),
         false,
         false},
        {{"--class", "mousepad"},
         false,
         Request::Wait,
         criteria("", MatchMode::Exact, false, "mousepad"),
         false,
         false},
        {{"--pid", "4242", "--all"},
         false,
         Request::Wait,
         criteria("", MatchMode::Exact, false, std::nullopt, 4242),
         true,
         false},
        {{"--print", "--class=X", "T"},
         false,
         Request::Wait,
         criteria("T", MatchMode::Exact, false, "X"),
         false,
         true},
        {{"--list"}, false, Request::List, criteria("", MatchMode::Exact), false, false},
        {{"--list", "-m", "substring", "Pad"},
         false,
         Request::List,
         criteria("Pad", MatchMode::Substring),
         false,
         false},
        {{"/list"}, true, Request::List, criteria("", MatchMode::Exact), false, false},
        {{"/list"}, false, Request::Wait, criteria("/list", MatchMode::Exact), false, false},
        {{"/match:prefix", "/class:Notepad", "/pid:7", "/all", "/print", "Un"},
         true,
         Request::Wait,
         criteria("Un", MatchMode::Prefix, false, "Notepad", 7),
         true,
         true},
        // Alone, a class or a process with its value names the window (a title needs options).
        {{"/class:Notepad"},
         true,
         Request::Wait,
         criteria("", MatchMode::Exact, false, "Notepad"),
         false,
         false},
        {{"--pid=7"},
         false,
         Request::Wait,
         criteria("", MatchMode::Exact, false, std::nullopt, 7),
         false,
         false},
        {{"/pid:7"}, false, Request::Wait, criteria("/pid:7", MatchMode::Exact), false, false},
        {{"--all"}, false, Request::Wait, criteria("--all", MatchMode::Exact), false, false},
        {{"/case-sensitive", "/list"},
         true,
         Request::List,
         criteria("", MatchMode::Exact, true),
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRequest request = ReadRequest(c.arguments, c.windowsForms);
        // The rows mix Wait and List, so the expected request belongs to the row. A wrong one ends
        // the test here, before the criteria are compared.
        ASSERT_EQ(request.request, c.request) << request.fault;
        EXPECT_EQ(request.criteria.title, c.criteria.title);
        EXPECT_EQ(request.criteria.mode, c.criteria.mode);
        EXPECT_EQ(request.criteria.caseSensitive, c.criteria.caseSensitive);
        // Compared as an optional: a row without a class expects that none was set, not that it is
        // empty.
        EXPECT_EQ(request.criteria.className, c.criteria.className);
        EXPECT_EQ(request.criteria.processId, c.criteria.processId);
        EXPECT_EQ(request.options.all, c.all);
        EXPECT_EQ(request.options.print, c.print);
    }
}

// Beside another argument "--help" is a fault and not a help request, so a mistaken command line
// does not pass for a successful call. "/?" needs the slash forms to be on.
TEST(Options, HelpAndVersionAreTheOnlyArgument) {
    EXPECT_EQ(ReadRequest(Args{"--help"}, false).request, Request::Help);
    EXPECT_EQ(ReadRequest(Args{"--version"}, false).request, Request::Version);
    EXPECT_EQ(ReadRequest(Args{"/?"}, true).request, Request::Help);
    EXPECT_EQ(ReadRequest(Args{"--help", "T"}, false).request, Request::Fault);
    EXPECT_NE(UsageText(false).find("Exit codes"), std::string::npos);
    // The help text follows the same switch as the parser: slash spellings are listed only when
    // they would be accepted.
    EXPECT_NE(UsageText(true).find("/appear:SECONDS"), std::string::npos);
    EXPECT_EQ(UsageText(false).find("/appear"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the program name.
    EXPECT_EQ(VersionText().rfind("dunmoral ", 0), 0u);
}

// The message repeats the option as it was typed: after "--timeout 1 -t 2" it names '-t', the
// second spelling of the same option. Values are taken as they come, so in "--pid -5" the "-5" is
// a bad process id and not an unknown option.
TEST(Options, FaultsNameWhatIsWrong) {
    struct Case {
        Args arguments;
        bool windowsForms;
        // Empty means that no fault is expected and that the arguments make an interactive start.
        std::string fault;
    };
    // Some rows sit right at a border. 4294967296 is one more than 32 bits can hold. Position 2 in
    // "a(b" counts from 1. "Exact" and "Present" fail because keywords are compared with their
    // case. "-t 1 --" ends the options without a title, and "-- ''" gives an empty one, which is
    // refused once options are in use.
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
        {{"-t", "1", "-t", "2", "T"}, false, "option '-t' given twice"},
        {{"--timeout", "1", "-t", "2", "T"}, false, "option '-t' given twice"},
        {{"--all", "--all", "T"}, false, "option '--all' given twice"},
        {{"--all=1", "T"}, false, "option '--all' takes no value"},
        {{"-m", "fuzzy", "T"},
         false,
         "option '-m' needs exact, prefix, substring or regex, not 'fuzzy'"},
        {{"--match=Exact", "T"},
         false,
         "option '--match' needs exact, prefix, substring or regex, not 'Exact'"},
        {{"--class", "", "T"}, false, "option '--class' needs a class name, not an empty one"},
        {{"--class=", "--all"}, false, "option '--class' needs a class name, not an empty one"},
        {{"--pid", "0", "T"},
         false,
         "option '--pid' needs a process id (a number from 1), not '0'"},
        {{"--pid", "12x"}, false, "option '--pid' needs a process id (a number from 1), not '12x'"},
        {{"--pid", "-5"}, false, "option '--pid' needs a process id (a number from 1), not '-5'"},
        {{"--pid", "4294967296"},
         false,
         "option '--pid' needs a process id (a number from 1), not '4294967296'"},
        {{"-m", "regex", "a(b"},
         false,
         "the pattern is not valid: missing ')' for the '(' at position 2"},
        {{"-m", "prefix"}, false, "no window title given"},
        {{"--list", "--all", "T"},
         false,
         "--list waits for nothing: it takes no --appear, --timeout, --all, --print or --until"},
        {{"--list", "--until", "present"},
         false,
         "--list waits for nothing: it takes no --appear, --timeout, --all, --print or --until"},
        {{"--until", "open", "T"},
         false,
         "option '--until' needs gone, present, active or inactive, not 'open'"},
        {{"/until:Present", "T"},
         true,
         "option '/until' needs gone, present, active or inactive, not 'Present'"},
        {{"--until", "present", "--appear", "5", "T"},
         false,
         "--until present, active and inactive look for the window themselves: they take no "
         "--appear (--timeout bounds them)"},
        {{"--format", "xml", "--list"}, false, "option '--format' needs tsv or json, not 'xml'"},
        {{"--format", "json", "T"},
         false,
         "--format is how --list and --print write: it needs one of them"},
        {{"/pid:x"}, true, "option '/pid' needs a process id (a number from 1), not 'x'"},
        {{"/class:"}, true, "option '/class' needs a class name, not an empty one"},
        {{"/pid:x", "T"}, true, "option '/pid' needs a process id (a number from 1), not 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRequest request = ReadRequest(c.arguments, c.windowsForms);
        if (c.fault.empty()) {
            EXPECT_EQ(request.request, Request::Interactive);
            // The row is done: there is no fault text to compare for an interactive start.
            continue;
        }
        EXPECT_EQ(request.request, Request::Fault);
        EXPECT_EQ(request.fault, c.fault);
    }
}

// Without these options the wait is for the window to go and the output is tsv; the first row pins
// both defaults. The last row shows that a list request accepts a format and leaves until at its
// default.
TEST(Options, UntilAndFormat) {
    struct Case {
        std::vector<std::string> arguments;
        bool windowsForms;
        WaitUntil until;
        OutputFormat format;
    };
    const Case cases[] = {
        {{"T"}, false, WaitUntil::Gone, OutputFormat::Tsv},
        {{"--until", "gone", "T"}, false, WaitUntil::Gone, OutputFormat::Tsv},
        {{"--until=present", "--timeout", "10", "T"}, false, WaitUntil::Present, OutputFormat::Tsv},
        {{"--until", "active", "--class", "x"}, false, WaitUntil::Active, OutputFormat::Tsv},
        {{"/until:inactive", "/print", "/format:json", "T"},
         true,
         WaitUntil::Inactive,
         OutputFormat::Json},
        {{"--list", "--format", "json"}, false, WaitUntil::Gone, OutputFormat::Json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRequest request = ReadRequest(c.arguments, c.windowsForms);
        // Only a fault is ruled out, because the rows hold waits as well as a list.
        ASSERT_NE(request.request, Request::Fault) << request.fault;
        EXPECT_EQ(request.options.until, c.until);
        EXPECT_EQ(request.format, c.format);
    }
}

// Every argument that begins with a dash is an option until "--", but for one that a dash and
// a space begin: no option is written so, it is a title ("- Mousepad").
TEST(Options, ADashAndASpaceBeginATitle) {
    // Both spellings must give the same title: the "--" is allowed before such a title but not
    // needed.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-m", "substring", "- mousepad"},
          std::vector<std::string>{"-m", "substring", "--", "- mousepad"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandRequest request = ReadRequest(arguments, false);
        EXPECT_EQ(request.request, Request::Wait) << request.fault;
        EXPECT_EQ(request.criteria.title, "- mousepad");
    }
    // The rule holds for a lone argument too, and the case of the title is kept as typed.
    EXPECT_EQ(ReadRequest({"- Mousepad"}, false).criteria.title, "- Mousepad");
    // The counterpart: a dash followed by a letter is still read as an option and refused when
    // unknown.
    EXPECT_EQ(ReadRequest({"-x", "T"}, false).fault, "unknown option '-x'");
}

// Digits after the third decimal are cut off, not rounded: "3.14159" gives 3141 and "0.0004" gives
// 0. One side of the point may be empty, but not both. Signs, blanks, units and a decimal comma
// are refused, so a mistyped value does not turn into some other wait.
TEST(Options, Seconds) {
    struct Case {
        std::string text;
        // Needs 64 bits: the largest accepted text, 999999999 seconds, is 999999999000
        // milliseconds, far beyond what 32 bits hold.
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
        // A refused text and a wait of zero must stay apart: "0" has to yield a value of 0, while
        // "" has to yield none.
        EXPECT_EQ(ParseSeconds(c.text), c.milliseconds);
    }
}

// The whole text must be digits, and the number must lie between 1 and 4294967295. The next
// number, 4294967296, would wrap to 0 in 32 bits, so it has to be refused rather than stored.
// Leading zeros change nothing: "007" is 7, read as decimal.
TEST(ProcessIdTest, ReadsDecimalProcessIdsOnly) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> process;
    };
    const Case cases[] = {
        {"4242", 4242u},       {"4294967295", 4294967295u},  {"", std::nullopt},
        {"0", std::nullopt},   {"-1", std::nullopt},         {"12a", std::nullopt},
        {" 12", std::nullopt}, {"4294967296", std::nullopt}, {"+5", std::nullopt},
        {"007", 7u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProcessId(c.text), c.process);
    }
}

}  // namespace
}  // namespace dunmoral
