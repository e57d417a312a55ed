#include "options.h"

#include "build_config.h"
#include "command_line.h"

namespace dunmoral {

namespace {

// Seconds are capped far beyond any wait a script means, so that no sum of times overflows.
constexpr int MaxSecondsDigits = 9;

bool IsOptionLike(const std::string& argument, bool windowsForms) {
    if (argument.empty()) return false;
    return argument[0] == '-' || (windowsForms && argument[0] == '/');
}

CommandRequest Fault(std::string fault) {
    CommandRequest request;
    request.request = Request::Fault;
    request.fault = std::move(fault);
    return request;
}

// "--name=VALUE" or "/name:VALUE" carry their value; "-x VALUE" and "--name VALUE" take the next.
struct OptionWord {
    std::string name;
    std::optional<std::string> attachedValue;
};

OptionWord SplitOption(const std::string& argument, bool windowsForms) {
    const bool slash = windowsForms && argument[0] == '/';
    const std::size_t separator = argument.find(slash ? ':' : '=');
    if (separator == std::string::npos || (!slash && argument.rfind("--", 0) != 0))
        return {argument, std::nullopt};
    return {argument.substr(0, separator), argument.substr(separator + 1)};
}

std::optional<std::int64_t>* Target(WaitOptions& options, const std::string& name) {
    if (name == "-a" || name == "--appear" || name == "/appear") return &options.appearMilliseconds;
    if (name == "-t" || name == "--timeout" || name == "/timeout")
        return &options.timeoutMilliseconds;
    return nullptr;
}

}  // namespace

std::optional<std::int64_t> ParseSeconds(const std::string& text) {
    std::int64_t whole = 0, fraction = 0, scale = 1000;
    std::size_t at = 0, digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        if (digits == MaxSecondsDigits) return std::nullopt;
        whole = whole * 10 + (text[at] - '0');
    }
    std::size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            ++fractionDigits;
            if (scale > 1) fraction += (text[at] - '0') * (scale /= 10);  // past ms: ignored
        }
    }
    if (at != text.size() || digits + fractionDigits == 0) return std::nullopt;
    return whole * 1000 + fraction;
}

CommandRequest ReadRequest(const std::vector<std::string>& arguments, bool windowsForms) {
    CommandRequest request;
    if (arguments.size() == 1) {
        const std::string& only = arguments[0];
        if (only == "--help" || (windowsForms && only == "/?"))
            request.request = Request::Help;
        else if (only == "--version")
            request.request = Request::Version;
        else {
            request.request = Request::Wait;
            request.title = only;
        }
        return request;
    }
    if (arguments.size() < 2 || !IsOptionLike(arguments[0], windowsForms)) return request;

    std::size_t at = 0;
    for (; at < arguments.size() && IsOptionLike(arguments[at], windowsForms); ++at) {
        if (arguments[at] == "--") {
            ++at;
            break;
        }
        const OptionWord word = SplitOption(arguments[at], windowsForms);
        std::optional<std::int64_t>* target = Target(request.options, word.name);
        if (!target) return Fault("unknown option '" + arguments[at] + "'");
        std::optional<std::string> value = word.attachedValue;
        if (!value && at + 1 < arguments.size()) value = arguments[++at];
        if (!value) return Fault("option '" + word.name + "' needs a number of seconds");
        *target = ParseSeconds(*value);
        request.optionsGiven = true;
        if (!*target)
            return Fault("option '" + word.name + "' needs a number of seconds, not '" + *value +
                         "'");
    }
    if (at == arguments.size()) return Fault("no window title given");
    if (arguments.size() - at > 1) return Fault("one window title expected, got several");
    if (arguments[at].empty()) return Fault("the window title is empty");
    request.request = Request::Wait;
    request.title = arguments[at];
    return request;
}

CommandRequest ReadRequest(CommandLineSource& commandLine, bool windowsForms) {
    std::vector<std::string> arguments;
    const std::int32_t count = zusatz::ArgCount(commandLine);
    for (std::int32_t i = 1; i <= count; ++i) arguments.push_back(zusatz::ArgStr(commandLine, i));
    return ReadRequest(arguments, windowsForms);
}

std::string UsageText(bool windowsForms) {
    std::string usage =
        "Usage: dunmoral TITLE\n"
        "       dunmoral [OPTIONS] [--] TITLE\n"
        "       dunmoral --help | --version\n"
        "\n"
        "Waits until the top-level window whose whole title is TITLE (letter case ignored)\n"
        "has closed or its title is empty. Without a window bearing TITLE it ends at once.\n"
        "With no argument, or several without options, it opens its window instead.\n"
        "\n"
        "Options (read when they come first and a title follows):\n"
        "  -a, --appear SECONDS   keep looking for the window for up to SECONDS\n"
        "  -t, --timeout SECONDS  stop waiting SECONDS after the start\n"
        "      --help             show this text\n"
        "      --version          show the program's version\n";
    if (windowsForms) usage += "  /appear:SECONDS, /timeout:SECONDS and /? work as well.\n";
    usage +=
        "\n"
        "Exit codes:\n"
        "  0  the window is gone (or, without --appear, was never there)\n"
        "  1  the command line or the display is unusable\n"
        "  2  the window did not appear within --appear (or before --timeout)\n"
        "  3  the window was still open when --timeout ran out\n"
        "  4  the user cancelled a wait that options asked for (Cancel or closing the window)\n";
    return usage;
}

std::string VersionText() {
    return "dunmoral " + std::string(ProgramVersion) + "\n";
}

}  // namespace dunmoral
