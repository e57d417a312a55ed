/*
 * Turns the command line into one checked CommandRequest and writes the help text. A lone argument
 * is settled by itself, in most cases as the title to wait for; otherwise the leading options are
 * split into name and value, looked up in the Options table and applied to the request by the
 * entry's reader or switch, and what follows them is the title. Readers hand back the end of a
 * fault sentence, "" meaning success, and the first fault replaces the whole request. Rules that
 * involve several options are checked after the last one is read, so they do not depend on the
 * order given. The same table, reduced at compile time, describes the options to the shells'
 * completions.
 */
#include "options.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "build_config.h"
#include "command_line.h"
#include "title_pattern.h"

namespace dunmoral {

namespace {

// Seconds are capped far beyond any wait a script means, so that no sum of times overflows.
constexpr int MaxSecondsDigits = 9;

// A dash followed by a space begins no option: such an argument is a title ("- Mousepad").
bool IsOptionLike(const std::string& argument, bool windowsForms) {
    // The empty argument is never an option. So the names that reach FindOption are never empty
    // and cannot equal the "" that stands for a missing short name.
    if (argument.empty()) return false;
    // A bare "-" counts as an option too: in front of other arguments it ends as an unknown
    // option, not as a title.
    if (argument[0] == '-') return argument.size() < 2 || argument[1] != ' ';
    return windowsForms && argument[0] == '/';
}

// Starts from a fresh request, so nothing read before the fault, such as a criterion or
// optionsGiven, reaches the caller along with it.
CommandRequest Fault(std::string fault) {
    CommandRequest request;
    request.request = Request::Fault;
    request.fault = std::move(fault);
    return request;
}

// "--name=VALUE" or "/name:VALUE" carry their value; "-x VALUE" and "--name VALUE" take the next.
struct OptionWord {
    // Keeps its dashes or slash as typed, so that a fault quotes the option in the form the user
    // wrote.
    std::string name;
    // nullopt when there was no separator, but "" for "--class=". The difference matters: only
    // nullopt makes ReadRequest take the next argument as the value.
    std::optional<std::string> attachedValue;
};

// Expects an argument that IsOptionLike accepted.
OptionWord SplitOption(const std::string& argument, bool windowsForms) {
    const bool slash = windowsForms && argument[0] == '/';
    // Only the first separator splits, so the value may hold more of them: "--class=a=b" gives the
    // value "a=b".
    const std::size_t separator = argument.find(slash ? ':' : '=');
    // Short options carry no attached value: "-a=5" stays whole and is then reported as an unknown
    // option.
    if (separator == std::string::npos || (!slash && argument.rfind("--", 0) != 0))
        return {argument, std::nullopt};
    return {argument.substr(0, separator), argument.substr(separator + 1)};
}

// An option's value is read by its kind; a reader gives the fault's end ("" when the value is
// fine), after "option '--name' needs ".
using ValueReader = std::string (*)(CommandRequest& request, const std::string& value);

// One row of the option table. Exactly one of readValue and set is filled in: ReadRequest calls
// set without testing it whenever readValue is null. Rows are written by position, so a new field
// belongs at the end with a default.
struct OptionSpec {
    const char* shortName;                     // "-x", or "" when there is none
    const char* longName;                      // "--name"; the Windows form is "/name"
    ValueReader readValue;                     // null for a switch that takes no value
    void (*set)(CommandRequest& request);      // a switch's effect
    const char* summary;                       // a line for the shells' completions
    std::span<const char* const> values = {};  // the names a value is one of; none: any
    bool namesWindowSystem = false;            // the value is one of the platform's
};

std::string SecondsFault(const std::string& value) {
    return "a number of seconds, not '" + value + "'";
}

// Success is judged by whether the optional holds a value, not by the number in it, so "--appear
// 0" is accepted. After a fault the emptied field does no harm, as the request is dropped.
std::string ReadAppear(CommandRequest& request, const std::string& value) {
    request.options.appearMilliseconds = ParseSeconds(value);
    return request.options.appearMilliseconds ? "" : SecondsFault(value);
}

std::string ReadTimeout(CommandRequest& request, const std::string& value) {
    request.options.timeoutMilliseconds = ParseSeconds(value);
    return request.options.timeoutMilliseconds ? "" : SecondsFault(value);
}

// A value from a table of names, or the fault naming them all ("a, b or c, not 'x'").
template <class Value, std::size_t Count>
std::string ReadName(const std::pair<const char*, Value> (&names)[Count], const std::string& value,
                     Value& into) {
    // The list for the fault is gathered while comparing and is used only if no name matched.
    // Names are compared with their letter case, so "Exact" is a fault.
    std::string all;
    for (std::size_t i = 0; i < Count; ++i) {
        if (value == names[i].first) {
            into = names[i].second;
            return "";
        }
        // For four names the separators are "", ", ", ", " and " or ", giving "exact, prefix,
        // substring or regex"; for two they are "" and " or ", giving "tsv or json".
        all += (i == 0 ? "" : i + 1 == Count ? " or " : ", ") + std::string(names[i].first);
    }
    return all + ", not '" + value + "'";
}

// A row added to one of these three tables is accepted by its reader, named in the fault and
// offered to completions without further changes. UsageText spells the names out by itself and has
// to be edited too.
constexpr std::pair<const char*, MatchMode> MatchModes[] = {{"exact", MatchMode::Exact},
                                                            {"prefix", MatchMode::Prefix},
                                                            {"substring", MatchMode::Substring},
                                                            {"regex", MatchMode::Regex}};
constexpr std::pair<const char*, WaitUntil> UntilStates[] = {{"gone", WaitUntil::Gone},
                                                             {"present", WaitUntil::Present},
                                                             {"active", WaitUntil::Active},
                                                             {"inactive", WaitUntil::Inactive}};
constexpr std::pair<const char*, OutputFormat> Formats[] = {{"tsv", OutputFormat::Tsv},
                                                            {"json", OutputFormat::Json}};

// The names of a table, for the options' descriptions: the table is the one list.
template <class Value, std::size_t Count>
constexpr std::array<const char*, Count> NamesOf(
    const std::pair<const char*, Value> (&table)[Count]) {
    // Only pointers to string literals are copied, so the result does not depend on the table it
    // was read from.
    std::array<const char*, Count> names{};
    for (std::size_t i = 0; i < Count; ++i) names[i] = table[i].first;
    return names;
}
// These arrays stand at namespace scope because the spans in Options, and later in Descriptions,
// point into them and own nothing.
constexpr auto MatchModeNames = NamesOf(MatchModes);
constexpr auto UntilStateNames = NamesOf(UntilStates);
constexpr auto FormatNames = NamesOf(Formats);

std::string ReadMatchMode(CommandRequest& request, const std::string& value) {
    return ReadName(MatchModes, value, request.criteria.mode);
}

std::string ReadClass(CommandRequest& request, const std::string& value) {
    // Both "--class=" and --class followed by an empty argument arrive here with "".
    if (value.empty()) return "a class name, not an empty one";
    request.criteria.className = value;
    return "";
}

std::string ReadProcessId(CommandRequest& request, const std::string& value) {
    request.criteria.processId = ParseProcessId(value);
    return request.criteria.processId ? "" : "a process id (a number from 1), not '" + value + "'";
}

std::string ReadUntil(CommandRequest& request, const std::string& value) {
    return ReadName(UntilStates, value, request.options.until);
}

std::string ReadFormat(CommandRequest& request, const std::string& value) {
    return ReadName(Formats, value, request.format);
}

// The names are the platform's: the start-up checks them against what the platform has.
std::string ReadWindowSystem(CommandRequest& request, const std::string& value) {
    // An empty windowSystem in the request means the platform's own choice, so an empty name would
    // pass for an option that was not given.
    if (value.empty()) return "the name of a window system, not an empty one";
    request.windowSystem = value;
    return "";
}

// Parsing and completions both read this table, and the completions see it in this order. --help
// and --version are missing on purpose of the lookup: they are recognised only as the sole
// argument, and next to others they are unknown options.
constexpr OptionSpec Options[] = {
    {"-a", "--appear", &ReadAppear, nullptr, "look for the window for up to SECONDS"},
    {"-t", "--timeout", &ReadTimeout, nullptr, "stop waiting SECONDS after the start"},
    {"-m", "--match", &ReadMatchMode, nullptr, "how the title is compared", MatchModeNames},
    {"", "--case-sensitive", nullptr, [](CommandRequest& r) { r.criteria.caseSensitive = true; },
     "letter case counts"},
    {"", "--class", &ReadClass, nullptr, "the window's class"},
    {"", "--pid", &ReadProcessId, nullptr, "a window of this process"},
    {"", "--all", nullptr, [](CommandRequest& r) { r.options.all = true; },
     "until no window matches any more"},
    {"", "--list", nullptr, [](CommandRequest& r) { r.request = Request::List; },
     "print the matching windows"},
    {"", "--print", nullptr, [](CommandRequest& r) { r.options.print = true; },
     "print the windows waited for"},
    {"",
     "--backend",
     &ReadWindowSystem,
     nullptr,
     "the window system to see windows through",
     {},
     true},
    {"", "--until", &ReadUntil, nullptr, "the moment to wait for", UntilStateNames},
    {"", "--format", &ReadFormat, nullptr, "how --list and --print write", FormatNames},
};

// The options as the shells' completions see them, made when the program is compiled.
template <std::size_t Count>
constexpr std::array<OptionDescription, Count> Describe(const OptionSpec (&options)[Count]) {
    std::array<OptionDescription, Count> descriptions{};
    for (std::size_t i = 0; i < Count; ++i)
        descriptions[i] = {
            options[i].shortName, options[i].longName,          options[i].readValue != nullptr,
            options[i].values,    options[i].namesWindowSystem, options[i].summary};
    return descriptions;
}
// Holds copies of the pointers and spans in Options, so it stays in step with the table without
// being edited.
constexpr auto Descriptions = Describe(Options);

// Returns a pointer into Options, or null for an unknown name. There is one address per option
// whatever form was typed, which ReadRequest uses to notice repeats.
const OptionSpec* FindOption(const std::string& name, bool windowsForms) {
    // The Windows form of "--name" is "/name".
    const bool slashed = windowsForms && name.size() > 1 && name[0] == '/';
    for (const OptionSpec& option : Options) {
        // For "/appear" the comparison is "appear" against "--appear" without its two dashes.
        // Short names have no slash form: "/a" matches nothing.
        const std::string_view longName = option.longName;
        if (name == option.shortName || name == longName ||
            (slashed && std::string_view(name).substr(1) == longName.substr(2)))
            return &option;
    }
    return nullptr;
}

// "--class=NAME" and "--pid=N" ("/class:NAME", "/pid:N") name the window by themselves: alone
// on the command line they ask for that window, not for a window bearing them as its title,
// which no script means (and a lookup of it would end with 0 at once, as if the wait were over).
bool NamesWindowAlone(const std::string& argument, bool windowsForms) {
    if (!IsOptionLike(argument, windowsForms)) return false;
    const OptionWord word = SplitOption(argument, windowsForms);
    // "--class=mousepad" passes the test below. "--class" alone, or "--class mousepad" quoted into
    // one argument, has no attached value and so remains a title.
    const OptionSpec* option = FindOption(word.name, windowsForms);
    return option && word.attachedValue &&
           (option->readValue == &ReadClass || option->readValue == &ReadProcessId);
}

// What the options and the title asked for, checked as a whole.
std::string CheckRequest(const CommandRequest& request) {
    const WindowCriteria& criteria = request.criteria;
    const WaitOptions& options = request.options;
    // A value equal to its default cannot be told from one not given, so "--list --until gone"
    // passes, as does "--format tsv" without --list or --print further down.
    if (request.request == Request::List &&
        (options.appearMilliseconds || options.timeoutMilliseconds || options.all ||
         options.print || options.until != WaitUntil::Gone))
        return "--list waits for nothing: it takes no --appear, --timeout, --all, --print or "
               "--until";
    // StartMoment takes over the time limit but not the appear time, so without this check
    // --appear would be accepted and then have no effect.
    if (options.until != WaitUntil::Gone && options.appearMilliseconds)
        return "--until present, active and inactive look for the window themselves: they take "
               "no --appear (--timeout bounds them)";
    if (request.format != OutputFormat::Tsv && request.request != Request::List && !options.print)
        return "--format is how --list and --print write: it needs one of them";
    // The compiled pattern is dropped; compiling here only serves to report a bad pattern as a
    // command line fault before any wait begins. Without a title, as in "-m regex --class x",
    // there is nothing to compile.
    if (criteria.mode == MatchMode::Regex && !criteria.title.empty()) {
        const auto pattern = TitlePattern::Compile(criteria.title, !criteria.caseSensitive);
        if (const auto* reason = std::get_if<std::string>(&pattern))
            return "the pattern is not valid: " + *reason;
    }
    return "";
}

}  // namespace

std::optional<std::int64_t> ParseSeconds(const std::string& text) {
    // Counts in whole milliseconds without floating point: ".25" adds 2 * 100 and 5 * 10 and gives
    // 250, "1.5" gives 1000 + 500. One side of the point may be empty, so "2." is 2000.
    std::int64_t whole = 0, fraction = 0, scale = 1000;
    std::size_t at = 0, digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        // Leading zeros count as digits as well. The greatest result is 999999999999, far inside
        // 64 bits.
        if (digits == MaxSecondsDigits) return std::nullopt;
        whole = whole * 10 + (text[at] - '0');
    }
    std::size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            ++fractionDigits;
            // scale drops to 100, 10 and 1 for the first three digits; from the fourth on it stays
            // 1 and the digit is skipped. The value is cut, not rounded: "0.0009" gives 0.
            if (scale > 1) fraction += (text[at] - '0') * (scale /= 10);  // past ms: ignored
        }
    }
    // Refuses trailing characters, signs and spaces, and also "" and ".", which hold no digit at
    // all.
    if (at != text.size() || digits + fractionDigits == 0) return std::nullopt;
    return whole * 1000 + fraction;
}

std::optional<std::uint32_t> ParseProcessId(std::string_view text) {
    std::uint64_t id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps id within 32 bits, so the next multiplication by 10
        // cannot overflow the 64-bit variable however long the text is. 4294967295 is the last
        // number accepted.
        if (id > 0xFFFFFFFFu) return std::nullopt;
    }
    if (id == 0) return std::nullopt;  // also the empty text: 0 is no process
    return static_cast<std::uint32_t>(id);
}

CommandRequest ReadRequest(const std::vector<std::string>& arguments, bool windowsForms) {
    CommandRequest request;
    // A lone argument skips the option parsing, so even "--appear" or "--all" alone is a title to
    // wait for. "--class=NAME" and "--pid=N" go on to the loop below, where their values are
    // checked.
    if (arguments.size() == 1 && !NamesWindowAlone(arguments[0], windowsForms)) {
        const std::string& only = arguments[0];
        if (only == "--help" || (windowsForms && only == "/?"))
            request.request = Request::Help;
        else if (only == "--version")
            request.request = Request::Version;
        else if (only == "--list" || (windowsForms && only == "/list"))
            request.request = Request::List;
        else {
            request.request = Request::Wait;
            request.criteria.title = only;
        }
        return request;
    }
    // The request is still Interactive here. Besides an empty command line this catches a title
    // left unquoted: notes.txt - Mousepad arrives as three arguments of which the first is no
    // option.
    if (arguments.empty() || !IsOptionLike(arguments[0], windowsForms)) return request;

    std::vector<const OptionSpec*> given;
    std::size_t at = 0;
    // at is the argument being read and ends at the first one that is neither an option nor an
    // option's value. For -a 10 Title it goes 0, then 1 for the value, then 2, which leaves one
    // title.
    for (; at < arguments.size() && IsOptionLike(arguments[at], windowsForms); ++at) {
        // Everything behind "--" is title, which lets a title begin with a dash or, in the Windows
        // forms, a slash.
        if (arguments[at] == "--") {
            ++at;
            break;
        }
        const OptionWord word = SplitOption(arguments[at], windowsForms);
        const OptionSpec* option = FindOption(word.name, windowsForms);
        if (!option) return Fault("unknown option '" + arguments[at] + "'");
        // Compares table entries, not spellings, so "-t 5 --timeout 6" is found as a repeat too.
        if (std::find(given.begin(), given.end(), option) != given.end())
            return Fault("option '" + word.name + "' given twice");
        given.push_back(option);
        request.optionsGiven = true;
        if (!option->readValue) {
            if (word.attachedValue) return Fault("option '" + word.name + "' takes no value");
            option->set(request);
            continue;
        }
        std::optional<std::string> value = word.attachedValue;
        // The next argument is taken whatever it looks like: in --class --all the class name is
        // "--all". With nothing left the value stays empty and the fault reads "needs a value".
        if (!value && at + 1 < arguments.size()) value = arguments[++at];
        const std::string fault = value ? option->readValue(request, *value) : "a value";
        if (!fault.empty()) return Fault("option '" + word.name + "' needs " + fault);
    }
    const std::size_t titles = arguments.size() - at;
    if (titles > 1) return Fault("one window title expected, got several");
    // Known only now, since --list, --class and --pid may stand anywhere among the options.
    const bool titleOptional = request.request == Request::List || request.criteria.className ||
                               request.criteria.processId;
    if (titles == 0 && !titleOptional) return Fault("no window title given");
    // An empty title is refused even where none is needed, so a script's unset variable does not
    // quietly widen the search to windows of every title.
    if (titles == 1 && arguments[at].empty()) return Fault("the window title is empty");
    if (titles == 1) request.criteria.title = arguments[at];
    // Must follow the loop, where the --list switch has set the request already; any other request
    // made with options is a wait.
    if (request.request != Request::List) request.request = Request::Wait;
    // Runs last because it judges combinations, and needs the title and the kind of request to be
    // settled.
    if (const std::string fault = CheckRequest(request); !fault.empty()) return Fault(fault);
    return request;
}

CommandRequest ReadRequest(CommandLineSource& commandLine, bool windowsForms) {
    std::vector<std::string> arguments;
    const std::int32_t count = zusatz::ArgCount(commandLine);
    // Runs from 1 up to and including count: the arguments are numbered from 1 here.
    for (std::int32_t i = 1; i <= count; ++i) arguments.push_back(zusatz::ArgStr(commandLine, i));
    return ReadRequest(arguments, windowsForms);
}

// The span points at a constant of this file, so callers may keep it for as long as the program
// runs.
std::span<const OptionDescription> OptionDescriptions() {
    return Descriptions;
}

std::string UsageText(bool windowsForms, const std::vector<std::string>& windowSystems) {
    // Written by hand and not derived from Options, so an option added to the table needs its
    // lines here, and its slash form in the Windows paragraph below.
    std::string usage =
        "Usage: dunmoral TITLE\n"
        "       dunmoral [OPTIONS] [--] [TITLE]\n"
        "       dunmoral --list | --help | --version\n"
        "\n"
        "Waits until the top-level window whose whole title is TITLE (letter case ignored)\n"
        "has closed or its title is empty. Without a window bearing TITLE it ends at once.\n"
        "With no argument, or several without options, it opens its window instead.\n"
        "Titles are compared by their first 255 characters.\n"
        "\n"
        "Options (read when they come first; TITLE may be left out with --class, --pid, --list):\n"
        "  -a, --appear SECONDS    keep looking for the window for up to SECONDS\n"
        "                          dunmoral --appear 10 \"notes.txt - Mousepad\"\n"
        "  -t, --timeout SECONDS   stop waiting SECONDS after the start\n"
        "                          dunmoral --timeout 3600 \"Backup\"\n"
        "  -m, --match MODE        how TITLE is compared: exact (the default), prefix,\n"
        "                          substring or regex (found anywhere unless anchored)\n"
        "                          dunmoral -m substring \"notes.txt\"\n"
        "                          dunmoral -m regex \"^\\*?notes\\.txt - \"\n"
        "      --case-sensitive    letter case counts in every mode\n"
        "                          dunmoral --case-sensitive \"README\"\n"
        "      --class NAME        the window's class (X11 WM_CLASS, either part; Wayland app\n"
        "                          id; the Windows class name), whole, case ignored\n"
        "                          dunmoral --class mousepad\n"
        "      --pid N             a window of the process N\n"
        "                          dunmoral --pid 4242\n"
        "      --all               wait until no window matches any more, also those that\n"
        "                          appear meanwhile\n"
        "                          dunmoral --all --class mousepad\n"
        "      --list              print the matching windows (all without criteria), one a\n"
        "                          line: id, process id or -, class, title, tab-separated\n"
        "                          dunmoral --list -m substring Mousepad\n"
        "      --print             print the window(s) waited for, as --list does\n"
        "                          dunmoral --print -m prefix \"notes.txt\"\n"
        "      --until STATE       the moment to wait for: gone (the default), present (a\n"
        "                          window matches), active (a matching window is the active\n"
        "                          one), inactive (none of them is); the last three show no\n"
        "                          window and take --timeout rather than --appear\n"
        "                          dunmoral --until present --timeout 10 -m substring notes.txt\n"
        "      --format FORMAT     how --list and --print write a window: tsv (the default)\n"
        "                          or json (one object a line: id, pid, class, title)\n"
        "                          dunmoral --list --format json\n"
        "      --help              show this text\n"
        "      --version           show the program's version\n";
    if (!windowSystems.empty()) {
        std::string names;
        // The names are joined with ", " and no separator comes before the first: x11 alone gives
        // "x11", two names give "a, b".
        for (const std::string& name : windowSystems) names += (names.empty() ? "" : ", ") + name;
        usage +=
            "      --backend NAME      see the windows through this window system, not the\n"
            "                          first that serves the session: " +
            names +
            "\n"
            "                          dunmoral --backend x11 --list\n";
    }
    if (windowsForms)
        usage +=
            "  The Windows forms /appear:SECONDS, /timeout:SECONDS, /match:MODE, /case-sensitive,\n"
            "  /class:NAME, /pid:N, /all, /list, /print, /until:STATE, /format:FORMAT and /?\n"
            "  work as well.\n";
    usage +=
        "\n"
        "Exit codes:\n"
        "  0  the window is gone (or, without --appear, was never there); --list: listed some\n"
        "  1  the command line or the display is unusable, or the session cannot tell a\n"
        "     criterion (a process id where windows carry none), or the window was not\n"
        "     found where only some of the session's windows can be seen (XWayland)\n"
        "  2  the window did not appear within --appear (or before --timeout); --list: none;\n"
        "     --until present or active: no window matched in time\n"
        "  3  the window was still open when --timeout ran out; --until active: a window\n"
        "     matched but did not become active; --until inactive: one was still active\n"
        "  4  the user cancelled a wait that options asked for (Cancel or closing the window)\n";
    return usage;
}

std::string VersionText() {
    return "dunmoral " + std::string(ProgramVersion) + "\n";
}

}  // namespace dunmoral
