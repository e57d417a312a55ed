// The program's arguments. The fallback splitter follows the classic Windows rules for
// backslashes and double quotes, with the space as the only separator.
#include "command_line.h"

#include <cstddef>

namespace dunmoral::zusatz {

namespace {

// The working values of one split. Backslashes and quote marks are held back in the two
// run counters until the next byte shows what they mean.
struct Splitter {
    std::int32_t wanted;  // the argument to fetch; 0 in count mode
    std::string& Arg;
    std::int32_t LastDone = -1;
    bool BetweenArgs = true;
    bool Quoted = false;
    std::int32_t QuoteRun = 0;
    std::int32_t BackslashRun = 0;

    void FlushBackslashes() {
        Arg.append(static_cast<std::size_t>(BackslashRun), '\\');
        BackslashRun = 0;
    }
    // Every third quote mark of a run is a literal one.
    void FlushQuotes() {
        Arg.append(static_cast<std::size_t>(QuoteRun / 3), '"');
        QuoteRun = 0;
    }

    void Space() {
        FlushBackslashes();
        FlushQuotes();
        if (Quoted) {
            Arg += ' ';
            return;
        }
        if (!BetweenArgs) ++LastDone;
        if (wanted > LastDone) Arg.clear();
        BetweenArgs = true;
    }

    void DoubleQuote() {
        BetweenArgs = false;  // even "" begins an argument
        Arg.append(static_cast<std::size_t>(BackslashRun / 2), '\\');
        if (BackslashRun % 2 == 1) {
            Arg += '"';
        } else {
            Quoted = QuoteRun == 0 ? !Quoted : false;
            ++QuoteRun;
        }
        BackslashRun = 0;
    }

    void Backslash() {
        ++BackslashRun;
        BetweenArgs = false;
        FlushQuotes();
    }

    void Other(char byte) {
        BetweenArgs = false;
        FlushBackslashes();
        FlushQuotes();
        Arg += byte;
    }

    void Byte(char byte) {
        switch (byte) {
            case ' ':
                Space();
                break;
            case '"':
                DoubleQuote();
                break;
            case '\\':
                Backslash();
                break;
            default:
                Other(byte);
                break;
        }
    }

    // The number of the last argument; one that the end of the text interrupts counts.
    std::int32_t Finish() {
        FlushBackslashes();
        FlushQuotes();
        return BetweenArgs ? LastDone : LastDone + 1;
    }
};

}  // namespace

void SplitCommandLine(const std::string& commandLine, std::int32_t& Index, std::string& Arg) {
    Arg.clear();
    if (Index < 0) return;  // no argument has a negative number
    const bool countMode = Index == 0;
    Splitter split{Index, Arg};
    for (char byte : commandLine) {
        if (!countMode && split.LastDone >= Index) return;  // a space has ended argument Index
        split.Byte(byte);
    }
    const std::int32_t last = split.Finish();
    if (countMode) {
        Index = last;
    } else if (Index > last) {
        Arg.clear();
    }
}

std::int32_t ArgCount(CommandLineSource& source) {
    const auto shellArgs = source.ShellArguments();
    if (shellArgs && !shellArgs->empty()) return static_cast<std::int32_t>(shellArgs->size()) - 1;
    std::int32_t count = 0;
    std::string unused;
    SplitCommandLine(source.SavedCommandLine(), count, unused);
    return count;
}

std::string ArgStr(CommandLineSource& source, std::int32_t Index) {
    if (Index == 0) return source.ModulePath();
    if (Index < 0) return {};
    const auto shellArgs = source.ShellArguments();
    if (shellArgs && !shellArgs->empty()) {
        const auto index = static_cast<std::size_t>(Index);
        return index < shellArgs->size() ? (*shellArgs)[index] : std::string{};
    }
    std::string arg;
    SplitCommandLine(source.SavedCommandLine(), Index, arg);
    return arg;
}

std::string ExeBaseName(const std::string& path, const std::string& separators) {
    const auto lastSeparator = path.find_last_of(separators);
    const std::string fileName =
        lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
    return fileName.substr(0, fileName.rfind('.'));
}

}  // namespace dunmoral::zusatz
