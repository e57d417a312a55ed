// The options that scripts add in front of the title. A command line without them means what it
// always meant: exactly one argument is the title, anything else opens the interactive window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exit_codes.h"
#include "services.h"

namespace dunmoral {

// How a title given on the command line is compared with a window's title.
enum class MatchMode { Exact, Prefix, Substring, Regex };

// What a window must have to be the one looked for; every criterion given must hold.
struct WindowCriteria {
    std::string title;  // empty only when a class or a process is given
    MatchMode mode = MatchMode::Exact;
    bool caseSensitive = false;
    std::optional<std::string> className;
    std::optional<std::uint32_t> processId;
};

// The moment a wait waits for.
enum class WaitUntil {
    Gone,      // the window has closed or its title has emptied (the wait without options)
    Present,   // a window matches
    Active,    // a matching window is the active (foreground) one
    Inactive,  // no matching window is the active one
};

// How --list and --print write a window: a tab-separated line, or one JSON object a line.
enum class OutputFormat { Tsv, Json };

struct WaitOptions {
    std::optional<std::int64_t> appearMilliseconds;   // look for the window this long
    std::optional<std::int64_t> timeoutMilliseconds;  // stop waiting this long after the start
    bool all = false;                                 // wait until no window matches any more
    bool print = false;                               // print the windows waited for
    WaitUntil until = WaitUntil::Gone;
};

enum class Request {
    Interactive,  // open the window for interactive use
    Wait,         // wait for the window (an empty title without criteria opens the window)
    List,         // print the windows that match
    Help,
    Version,
    Fault,  // the command line cannot be used: `fault` says why
};

struct CommandRequest {
    Request request = Request::Interactive;
    WindowCriteria criteria;
    WaitOptions options;
    bool optionsGiven = false;  // at least one option came before the title
    std::string windowSystem;   // --backend: the window system to use, else the platform's choice
    OutputFormat format = OutputFormat::Tsv;
    std::string fault;
};

// Reads the arguments behind the program name. `windowsForms` also takes "/?", "/appear:S" and
// the other options written the Windows way, as Windows programs are used to.
CommandRequest ReadRequest(const std::vector<std::string>& arguments, bool windowsForms);
// The same over the program's command line (ArgCount and ArgStr).
CommandRequest ReadRequest(CommandLineSource& commandLine, bool windowsForms);

// A number of seconds ("2", "0.5", ".25") in milliseconds; nullopt for anything else.
std::optional<std::int64_t> ParseSeconds(const std::string& text);
// A process id: decimal digits only, from 1, fitting 32 bits; nullopt for anything else.
std::optional<std::uint32_t> ParseProcessId(std::string_view text);

// An option as the program reads it, for the shells' completions (completion.h).
struct OptionDescription {
    const char* shortName = "";  // "-a", or ""
    const char* longName = "";   // "--appear"
    bool takesValue = false;
    std::span<const char* const> values;  // the names its value is one of; none: any value
    bool namesWindowSystem = false;       // its value is one of the platform's window systems
    const char* summary = "";
};
std::span<const OptionDescription> OptionDescriptions();

// `windowSystems` are the names that --backend takes (none: the option is not shown).
std::string UsageText(bool windowsForms, const std::vector<std::string>& windowSystems = {});
std::string VersionText();

}  // namespace dunmoral
