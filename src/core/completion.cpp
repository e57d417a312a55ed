#include "completion.h"

namespace dunmoral {

namespace {

constexpr char Header[] =
    "# Completion of dunmoral's options, made from the program's own table.\n";

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The names an option is written by, "-a|--appear" (bash) or "-a --appear".
std::string Names(const OptionInfo& option, const char* separator) {
    return option.shortName.empty() ? option.longName
                                    : option.shortName + separator + option.longName;
}

// Single quotes around the text, a quote in it escaped the POSIX shells' way ('\'') or fish's
// (\').
std::string Quoted(const std::string& text, bool fish = false) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? (fish ? "\\'" : "'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<OptionInfo> OptionTable(const std::vector<std::string>& windowSystems) {
    std::vector<OptionInfo> table;
    for (const OptionDescription& option : OptionDescriptions()) {
        if (option.namesWindowSystem && windowSystems.empty()) continue;
        std::vector<std::string> values(option.values.begin(), option.values.end());
        if (option.namesWindowSystem) values = windowSystems;
        table.push_back(
            {option.shortName, option.longName, option.takesValue, values, option.summary});
    }
    table.push_back({"", "--help", false, {}, "show the usage"});
    table.push_back({"", "--version", false, {}, "show the version"});
    return table;
}

std::string BashCompletion(const std::vector<OptionInfo>& options) {
    std::string cases, words;
    for (const OptionInfo& option : options) {
        if (!words.empty()) words += ' ';
        words += Names(option, " ");
        if (!option.takesValue) continue;
        // A value of the user's own (seconds, a class, a process id) is offered nothing.
        cases.append("        ").append(Names(option, "|"));
        cases.append(") COMPREPLY=($(compgen -W ").append(Quoted(Joined(option.values)));
        cases.append(" -- \"$cur\")); return ;;\n");
    }
    return std::string(Header) +
           "_dunmoral() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    case $prev in\n" +
           cases +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W " +
           Quoted(words) +
           " -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o default -F _dunmoral dunmoral\n";
}

std::string ZshCompletion(const std::vector<OptionInfo>& options) {
    // _arguments takes each name with its description and, for a value, the values offered.
    std::string arguments;
    for (const OptionInfo& option : options) {
        std::string value;
        if (option.takesValue)
            value = option.values.empty() ? ":value: " : ":value:(" + Joined(option.values) + ")";
        const std::string described = "[" + option.summary + "]" + value;
        arguments += "    " + Quoted(option.longName + described) + " \\\n";
        if (!option.shortName.empty())
            arguments += "    " + Quoted(option.shortName + described) + " \\\n";
    }
    return "#compdef dunmoral\n" + std::string(Header) + "_arguments \\\n" + arguments +
           "    '*:window title: '\n";
}

std::string FishCompletion(const std::vector<OptionInfo>& options) {
    std::string lines = Header;
    for (const OptionInfo& option : options) {
        std::string line = "complete -c dunmoral";
        if (!option.shortName.empty()) line += " -s " + option.shortName.substr(1);
        line += " -l " + option.longName.substr(2);
        if (option.takesValue)
            line += option.values.empty() ? " -r" : " -x -a " + Quoted(Joined(option.values), true);
        lines += line + " -d " + Quoted(option.summary, true) + "\n";
    }
    return lines;
}

}  // namespace dunmoral
