// The command-line splitter, the two argument functions over a fake command-line source, and
// the program's base name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "fakes.h"

namespace dunmoral::zusatz {
namespace {

// Checks how a command line becomes a count and single arguments, from raw text up to the
// functions the program calls. One table drives SplitCommandLine directly, first for the count and
// then for each argument. A second table drives ArgCount and ArgStr over a fake source, where
// either the shell's ready list or the splitter's reading of the saved text answers. The base name
// cases stand apart and need only a path and its separators.
struct SplitCase {
    std::string commandLine;
    std::int32_t count;
    std::vector<std::string> args;
};

// The rules' worked examples, plus the edge cases of empty and blank texts.
const SplitCase SplitCases[] = {
    {"prog a b", 2, {"a", "b"}},
    {"  prog   a  b  ", 2, {"a", "b"}},
    {R"(prog "Report - Editor")", 1, {"Report - Editor"}},
    {R"("C:\Program Files\prog.exe" "Untitled - Notepad")", 1, {"Untitled - Notepad"}},
    {R"(prog "a b" c)", 2, {"a b", "c"}},
    {R"(prog a"b c"d)", 1, {"ab cd"}},
    {R"(prog "a b)", 1, {"a b"}},
    {R"(prog "a b  )", 1, {"a b  "}},
    {R"(prog "")", 1, {""}},
    {R"(prog "" b)", 2, {"", "b"}},
    {R"(prog a\b)", 1, {R"(a\b)"}},
    {R"(prog C:\dir\)", 1, {R"(C:\dir\)"}},
    {R"(prog C:\dir\ x)", 2, {R"(C:\dir\)", "x"}},
    {R"(prog a\"b)", 1, {R"(a"b)"}},
    {R"(prog a\\"b c")", 1, {R"(a\b c)"}},
    {R"(prog a\\\"b)", 1, {R"(a\"b)"}},
    {R"(prog "a \" b")", 1, {R"(a " b)"}},
    {R"(prog "a\\" b)", 2, {R"(a\)", "b"}},
    {R"(prog a""b)", 1, {"ab"}},
    {R"(prog "a""b")", 1, {"ab"}},
    {R"(prog "a"" b")", 2, {"a", "b"}},
    {R"(prog a"""b)", 1, {R"(a"b)"}},
    {R"(prog "a""" b")", 2, {R"(a")", "b"}},
    {R"(prog """a""" b)", 2, {R"("a")", "b"}},
    {R"(prog a"""""" b)", 2, {R"(a"")", "b"}},
    {R"(prog a""")", 1, {R"(a")"}},
    {"prog\ta b", 1, {"b"}},
    {"prog", 0, {}},
    {"prog ", 0, {}},
    {"", -1, {}},
    {"   ", -1, {}},
};

// Backslashes count only in front of a quote: a\\"b c" gives a\b c, as the pair becomes one
// backslash and the quote still opens, while a\\\"b gives a\"b with a literal quote. Three quotes
// in a row leave one, so a"""b gives a"b. A tab doesn't end the program name, so "prog\ta b" has
// the single argument b.
TEST(SplitCommandLine, WorkedExamples) {
    for (const SplitCase& c : SplitCases) {
        SCOPED_TRACE("command line [" + c.commandLine + "]");
        // Zero on entry asks for the count, which comes back in the same variable: 0 for a program
        // name alone, -1 for an empty or blank line.
        std::int32_t count = 0;
        std::string arg = "stale";
        SplitCommandLine(c.commandLine, count, arg);
        EXPECT_EQ(count, c.count);

        // Fetch mode for every argument and one beyond them; Index stays as it was.
        for (std::int32_t i = 1; i <= static_cast<std::int32_t>(c.args.size()) + 1; ++i) {
            SCOPED_TRACE("argument " + std::to_string(i));
            // The index is passed by reference, so a copy goes in and the loop counter can't be
            // changed by the call.
            std::int32_t index = i;
            // Refilled before each call, so a call that leaves the text untouched fails instead of
            // passing on the previous result.
            arg = "stale";
            SplitCommandLine(c.commandLine, index, arg);
            const auto n = static_cast<std::size_t>(i);
            EXPECT_EQ(arg, n <= c.args.size() ? c.args[n - 1] : "");
            EXPECT_EQ(index, i);
        }
    }
}

// A negative index is neither a count request nor an argument: the text is cleared and the index
// stays -1.
TEST(SplitCommandLine, NegativeIndexGivesEmptyText) {
    std::int32_t index = -1;
    std::string arg = "stale";
    SplitCommandLine("prog a b", index, arg);
    EXPECT_EQ(arg, "");
    EXPECT_EQ(index, -1);
}

using testing::FakeCommandLine;

// A missing shell list and an empty one are distinct inputs that both lead to the saved text; a
// list holding just the program name is a valid answer with count 0.
struct SourceCase {
    const char* name;
    std::optional<std::vector<std::string>> shell;
    std::string saved;
    std::int32_t count;
    std::vector<std::string> args;  // 1 to count
};

// The saved text differs from the shell's list, so each case shows which path answered.
const SourceCase SourceCases[] = {
    {"shell list",
     std::vector<std::string>{"prog", "Shell Title", ""},
     "prog saved",
     2,
     {"Shell Title", ""}},
    {"shell list, program name only", std::vector<std::string>{"prog"}, "prog saved", 0, {}},
    {"no list: fallback", std::nullopt, R"(prog "Saved Title")", 1, {"Saved Title"}},
    {"empty list: fallback", std::vector<std::string>{}, "prog a b", 2, {"a", "b"}},
    {"no list, empty saved text", std::nullopt, "", -1, {}},
    {"no list, blank saved text", std::nullopt, "   ", -1, {}},
};

TEST(ArgStr, ShellListOrFallback) {
    for (const SourceCase& c : SourceCases) {
        SCOPED_TRACE(c.name);
        FakeCommandLine source;
        source.shellArguments = c.shell;
        source.savedCommandLine = c.saved;
        // The shell's list includes the program name, so three entries count as 2. The count -1
        // arises only on the fallback path, from empty or blank saved text.
        EXPECT_EQ(ArgCount(source), c.count);
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_EQ(ArgStr(source, static_cast<std::int32_t>(i + 1)), c.args[i]);
        }
        // Argument 0 is the module path, never the command line's first word.
        EXPECT_EQ(ArgStr(source, 0), source.modulePath);
        EXPECT_EQ(ArgStr(source, -1), "");
        // With two arguments this asks for 3 and then 8, so both the first index past the end and
        // one well past it must give empty text.
        const auto beyond = static_cast<std::int32_t>(c.args.size()) + 1;
        EXPECT_EQ(ArgStr(source, beyond), "");
        EXPECT_EQ(ArgStr(source, beyond + 5), "");
    }
}

// The separators are a set of single characters, not one string: "\\:" means backslash or colon,
// so C:Dunmoral.exe loses its drive as well.
struct BaseNameCase {
    std::string path;
    std::string separators;
    std::string expected;
};

// Only the last dot of the last path part starts the extension: wait.for.it.exe keeps wait.for.it,
// and the dot in my.tools cuts nothing. With "/" as the sole separator a backslash is an ordinary
// character of the name. A path ending in a separator gives an empty name.
TEST(ExeBaseName, CutsFolderAndExtension) {
    const BaseNameCase cases[] = {
        {R"(C:\Tools\Dunmoral.exe)", "\\:", "Dunmoral"},
        {R"(C:\Tools\wait.for.it.exe)", "\\:", "wait.for.it"},
        {R"(C:\Tools\Dunmoral)", "\\:", "Dunmoral"},
        {R"(C:Dunmoral.exe)", "\\:", "Dunmoral"},
        {R"(C:\my.tools\Dunmoral)", "\\:", "Dunmoral"},
        {"Dunmoral.exe", "\\:", "Dunmoral"},
        {"/usr/local/bin/dunmoral", "/", "dunmoral"},
        {"/home/u/v1.2/dunmoral", "/", "dunmoral"},
        {"/home/u/Renamed.Tool.bin", "/", "Renamed.Tool"},
        {R"(/home/u/back\slash.exe)", "/", R"(back\slash)"},
        {"/opt/", "/", ""},
        {"", "/", ""},
    };
    for (const BaseNameCase& c : cases) {
        SCOPED_TRACE(c.path + " with separators " + c.separators);
        EXPECT_EQ(ExeBaseName(c.path, c.separators), c.expected);
    }
}

}  // namespace
}  // namespace dunmoral::zusatz
