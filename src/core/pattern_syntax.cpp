/*
 * Parses the text of a regular expression into a tree of Node, or gives a one-line reason why it
 * cannot be used. The pattern is first decoded into characters, and then one position moves
 * forward through them while choice, sequence, repeat and atom call each other, from the loosest
 * binding to the tightest. Any method may end the parse through Fail, whose exception is turned
 * into the returned text by Parse at the outside. Character sets are kept as ranges, which Merged
 * sorts and joins before they enter a node.
 */
#include "pattern_syntax.h"

#include <algorithm>
#include <initializer_list>

#include "utf8_text.h"

namespace dunmoral::pattern_syntax {
namespace {

using Kind = Node::Kind;

// The greatest character a title can hold: the last bad byte.
constexpr char32_t LastCharacter = InvalidByteBase + 0xFF;

// A pattern's error, carried from deep in the parser to Parse.
struct PatternError {
    // The finished sentence, with its position and characters already filled in.
    std::string reason;
};

// A character as a reason shows it: itself when printable, else its code, so that the reason
// stays one line of text.
std::string Shown(char32_t code) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    // Characters from InvalidByteBase on stand for single bytes that were not valid UTF-8, so they
    // are shown as that byte: InvalidByteBase + 0xFF gives "byte 0xFF".
    if (code >= InvalidByteBase) {
        const auto byte = static_cast<unsigned>(code - InvalidByteBase);
        return std::string("byte 0x") + Hex[byte >> 4] + Hex[byte & 0xF];
    }
    // Control characters, both those below a space and 0x7F to 0x9F, would disturb the line; a tab
    // is shown as "U+0009".
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
        const auto value = static_cast<unsigned>(code);
        return std::string("U+00") + Hex[value >> 4] + Hex[value & 0xF];
    }
    AppendUtf8(shown, code);
    return shown;
}

// Ends the parse with a reason: `format` with '@' replaced by " at position N" (of the character
// at `index`, counted from 1) and each '%' by the next of `characters`, shown.
[[noreturn]] void Fail(std::string_view format, std::size_t index,
                       std::initializer_list<char32_t> characters = {}) {
    // For example, "unmatched ')'@" with index 3 becomes "unmatched ')' at position 4". Both signs
    // are reserved in formats, so text from the pattern has to come in through characters; what
    // Shown returns is not scanned again.
    std::string reason;
    const char32_t* character = characters.begin();
    for (const char c : format) {
        if (c == '@') {
            reason += " at position " + std::to_string(index + 1);
        } else if (c == '%' && character != characters.end()) {
            // Once the characters are used up, a further '%' is copied as it stands.
            reason += Shown(*character++);
        } else {
            reason += c;
        }
    }
    throw PatternError{std::move(reason)};
}

// The four stretches of ASCII between the digits and letters. The space is not among them, so a
// backslash before a space is an unknown escape.
bool IsAsciiPunctuation(char32_t c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

bool IsRepeatStart(char32_t c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
}

// Every character up to LastCharacter that the merged ranges leave out.
std::vector<Range> Complement(const std::vector<Range>& ranges) {
    // Needs ranges that are sorted and neither overlap nor touch. next is the first character not
    // yet dealt with: for 0-9 the result is everything up to '/' and everything from ':' on.
    std::vector<Range> complement;
    char32_t next = 0;
    for (const Range& range : ranges) {
        if (range.first > next) complement.emplace_back(next, range.first - 1);
        next = range.second + 1;
    }
    // When the last range reaches LastCharacter, next is already past it and nothing is added.
    if (next <= LastCharacter) complement.emplace_back(next, LastCharacter);
    return complement;
}

// \d \w \s and their complements, in their ASCII meanings.
std::vector<Range> ClassEscapeRanges(char32_t letter) {
    std::vector<Range> ranges;
    // Setting this bit turns 'D' into 'd'. ReadEscape passes only d, w, s and their capitals, so
    // the default is s.
    switch (letter | 0x20) {  // the small letter
        case 'd':
            ranges = {{'0', '9'}};
            break;
        case 'w':
            // Listed in character order, with '_' between 'Z' and 'a', because Complement relies
            // on it.
            ranges = {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}};
            break;
        default:
            ranges = {{'\t', '\r'}, {' ', ' '}};
            break;
    }
    // Capitals come before 'a' in ASCII, so a capital letter asks for the complement.
    return letter >= 'a' ? ranges : Complement(ranges);
}

// A character, or the ranges of a class escape such as \d, as an escape or a class item gives.
struct ClassItem {
    ClassItem(char32_t c) : character(c) {}  // implicit: a character is an item
    explicit ClassItem(std::vector<Range> classRanges)
        : isClass(true), ranges(std::move(classRanges)) {}

    char32_t character = 0;
    // Tells which of the other two fields counts: ranges when true, character when false.
    bool isClass = false;
    std::vector<Range> ranges;
};

// Reads a pattern by recursive descent; the nesting of groups bounds the depth.
class Parser {
  public:
    explicit Parser(std::string_view pattern) : text_(DecodeUtf8(pattern)) {}

    Node Parse() {
        // Measured in decoded characters, not bytes, and checked before any of the pattern is
        // parsed.
        if (text_.size() > MaxPatternLength)
            Fail("pattern longer than " + std::to_string(MaxPatternLength) + " characters", 0);
        Node root = ParseChoice(0);
        // A choice ends only at the end of the pattern or at a ')' that no group opened.
        if (pos_ < text_.size()) Fail("unmatched ')'@", pos_);
        return root;
    }

  private:
    // False at the end of the pattern, so callers need no bounds check of their own before asking.
    bool Next(char32_t c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool NextButOne(char32_t c) const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == c; }

    Node ParseChoice(std::size_t depth) {
        // "a|b" becomes a choice of two sequences. An alternative may be empty: "a|" also accepts
        // nothing at all.
        Node choice{Kind::Choice};
        choice.parts.push_back(ParseSequence(depth));
        while (Next('|')) {
            ++pos_;
            choice.parts.push_back(ParseSequence(depth));
        }
        // A single alternative is returned without a choice around it.
        return choice.parts.size() == 1 ? std::move(choice.parts[0]) : std::move(choice);
    }

    Node ParseSequence(std::size_t depth) {
        Node sequence{Kind::Sequence};
        // Stops in front of '|' and ')' without consuming them: ParseChoice takes the first,
        // ParseGroup the second. ParseAtom therefore never meets either, and always has a
        // character to read.
        while (pos_ < text_.size() && !Next('|') && !Next(')'))
            sequence.parts.push_back(ParseRepeat(depth));
        return sequence;
    }

    Node ParseRepeat(std::size_t depth) {
        // Has to be noted before ParseAtom moves past the character. "^*" is refused, while "(^)*"
        // starts with '(' and passes.
        const bool anchor = Next('^') || Next('$');
        Node atom = ParseAtom(depth);
        if (pos_ == text_.size() || !IsRepeatStart(text_[pos_])) return atom;
        if (anchor) Fail("'%'@ repeats an anchor", pos_, {text_[pos_]});
        Node repeat{Kind::Repeat};
        ReadRepeatCounts(repeat);
        // Taken before the check for a second repeat, so "a+?" is fine while "a+*" and "a+?+"
        // fail.
        if (Next('?')) ++pos_;  // lazy: the same titles match
        if (pos_ < text_.size() && IsRepeatStart(text_[pos_]))
            Fail("'%'@ repeats a repeat; put that in a group first, as in (a+)*", pos_,
                 {text_[pos_]});
        repeat.parts.push_back(std::move(atom));
        return repeat;
    }

    // Called with pos_ on one of the four characters of IsRepeatStart; what the switch does not
    // handle is '{'.
    void ReadRepeatCounts(Node& repeat) {
        const std::size_t start = pos_;
        switch (text_[pos_++]) {
            case '*':
                repeat.max = Unbounded;
                return;
            case '+':
                repeat.min = 1;
                repeat.max = Unbounded;
                return;
            case '?':
                repeat.max = 1;
                return;
        }
        // "{3}" sets both bounds to 3, "{3,}" then lifts the maximum to Unbounded and "{3,5}" sets
        // it to 5. "{,5}" fails, as a count must come first.
        repeat.min = repeat.max = ReadCount(start);
        if (Next(',')) {
            ++pos_;
            repeat.max = Next('}') ? Unbounded : ReadCount(start);
        }
        if (!Next('}')) FailNoRepeatCount(start);
        ++pos_;
        // Refuses "{5,3}". For "{3,}" to pass, Unbounded must compare above every count that
        // ReadCount allows.
        if (repeat.min > repeat.max)
            Fail("repeat count {" + std::to_string(repeat.min) + "," + std::to_string(repeat.max) +
                     "}@ has its minimum above its maximum",
                 start);
    }

    std::size_t ReadCount(std::size_t start) {
        if (pos_ == text_.size() || text_[pos_] < '0' || text_[pos_] > '9')
            FailNoRepeatCount(start);
        std::size_t count = 0;
        for (; pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; ++pos_) {
            count = count * 10 + (text_[pos_] - '0');
            // Tested at each digit, so a long row of digits fails before count can overflow.
            if (count > MaxRepeatCount)
                Fail("repeat count@ is above " + std::to_string(MaxRepeatCount), start);
        }
        return count;
    }

    [[noreturn]] static void FailNoRepeatCount(std::size_t start) {
        Fail("'{'@ starts no repeat count {n}, {n,} or {n,m} (write \\{ for the character)", start);
    }

    Node ParseAtom(std::size_t depth) {
        const char32_t c = text_[pos_];
        switch (c) {
            case '(':
                return ParseGroup(depth);
            case '[':
                return ParseClass();
            case '.':
                ++pos_;
                return Node{Kind::AnyCharacter};
            case '^':
                ++pos_;
                return Node{Kind::TitleStart};
            case '$':
                ++pos_;
                return Node{Kind::TitleEnd};
            case '\\': {
                ClassItem escape = ReadEscape();
                // The ranges go in as shorthands even outside brackets, so that \d and [\d] give
                // the same kind of node.
                if (escape.isClass) return ClassNode({}, std::move(escape.ranges), false);
                return CharacterNode(escape.character);
            }
            case '*':
            case '+':
            case '?':
            case '{':
                // The character is passed twice, once for the quoted sign and once for the advice:
                // "'*' at position 1 repeats nothing (write \* for the character)".
                Fail("'%'@ repeats nothing (write \\% for the character)", pos_, {c, c});
            case ']':
            case '}':
                Fail("unmatched '%'@ (write \\% for the character)", pos_, {c, c});
            default:
                ++pos_;
                return CharacterNode(c);
        }
    }

    Node ParseGroup(std::size_t depth) {
        const std::size_t start = pos_++;
        // The outermost group has depth 0, so MaxNesting groups may stand inside one another. This
        // is what limits the recursion, and with it the use of the stack.
        if (depth >= MaxNesting)
            Fail("groups nested deeper than " + std::to_string(MaxNesting) + "@", start);
        if (Next('?')) {
            ++pos_;
            if (Next('=') || Next('!'))
                Fail("lookahead '(?%'@ is not supported", start, {text_[pos_]});
            // Only '<' followed by '=' or '!' is a lookbehind; a named group such as "(?<n>x)"
            // goes on to the next check and is reported as an unknown group.
            if (Next('<') && (NextButOne('=') || NextButOne('!')))
                Fail("lookbehind '(?<%'@ is not supported", start, {text_[pos_ + 1]});
            if (!Next(':'))
                Fail(pos_ < text_.size() ? "unknown group '(?%'@; groups are (x) and (?:x)"
                                         : "unknown group '(?'@; groups are (x) and (?:x)",
                     start, {pos_ < text_.size() ? text_[pos_] : 0});
            ++pos_;
        }
        Node group{Kind::Sequence};  // a group of its own, even around an anchor: (^)* is fine
        group.parts.push_back(ParseChoice(depth + 1));
        // ParseChoice stops only at ')' or at the end of the pattern, so a failure here means the
        // end was reached.
        if (!Next(')')) Fail("missing ')' for the '('@", start);
        ++pos_;
        return group;
    }

    // The escape whose backslash is at pos_.
    ClassItem ReadEscape() {
        const std::size_t start = pos_++;
        if (pos_ == text_.size())
            Fail("'\\'@ ends the pattern (write \\\\ for the character)", start);
        const char32_t c = text_[pos_++];
        switch (c) {
            case 't':
                return {U'\t'};
            case 'n':
                return {U'\n'};
            case 'd':
            case 'D':
            case 'w':
            case 'W':
            case 's':
            case 'S':
                return ClassItem(ClassEscapeRanges(c));
        }
        // Comes before the general check so that \1 gets a reason of its own; \0 is left to the
        // unknown escapes.
        if (c >= '1' && c <= '9') Fail("backreference '\\%'@ is not supported", start, {c});
        if (!IsAsciiPunctuation(c)) Fail("unknown escape '\\%'@", start, {c});
        return {c};
    }

    Node ParseClass() {
        const std::size_t start = pos_++;
        const bool negated = Next('^');
        if (negated) ++pos_;
        // Lies behind a '^', so "[^]a]" excludes ']' and 'a' just as "[]a]" accepts them.
        const std::size_t firstItem = pos_;
        std::vector<Range> ranges, shorthands;
        // A ']' first is a character of the class, so that a class can hold one.
        while (!Next(']') || pos_ == firstItem) {
            if (pos_ == text_.size()) {
                // In "[]" the ']' was read as a character and the closing one was then missing, so
                // the reason explains that rule instead of only asking for a ']'.
                if (firstItem < text_.size() && text_[firstItem] == ']')
                    Fail("empty class '[]'@ (a ']' first in a class is one of its characters)",
                         start);
                Fail("missing ']' for the '['@", start);
            }
            AddClassItem(ranges, shorthands);
        }
        ++pos_;
        return ClassNode(std::move(ranges), std::move(shorthands), negated);
    }

    // One character, range or class escape of a class; the escapes' sets are kept apart, since
    // case must not widen them.
    void AddClassItem(std::vector<Range>& ranges, std::vector<Range>& shorthands) {
        const std::size_t start = pos_;
        ClassItem low = ReadClassCharacter();
        // A '-' first, last or right after a range stands for itself.
        const bool isRange = Next('-') && pos_ + 1 < text_.size() && !NextButOne(']');
        if (isRange) {
            ++pos_;
            // The upper end may be an escaped character, so "[!-\]]" runs from '!' to ']'.
            const ClassItem high = ReadClassCharacter();
            if (low.isClass || high.isClass)
                Fail("range@ has a class such as \\d for an end", start);
            if (high.character < low.character)
                Fail("reversed range '%-%'@", start, {low.character, high.character});
            ranges.emplace_back(low.character, high.character);
        } else if (low.isClass) {
            shorthands.insert(shorthands.end(), low.ranges.begin(), low.ranges.end());
        } else {
            ranges.emplace_back(low.character, low.character);
        }
    }

    ClassItem ReadClassCharacter() {
        if (Next('\\')) return ReadEscape();
        // Only "[:", "[." and "[=" are refused; any other '[' inside a class is an ordinary
        // character.
        if (Next('[') && (NextButOne(':') || NextButOne('.') || NextButOne('=')))
            Fail("class names such as [:alpha:]@ are not supported (write ranges such as [a-z])",
                 pos_);
        return {text_[pos_++]};
    }

    static Node CharacterNode(char32_t c) {
        Node node(Kind::Character);
        node.character = c;
        return node;
    }

    static Node ClassNode(std::vector<Range> ranges, std::vector<Range> shorthands, bool negated) {
        Node node(Kind::Class);
        // Merged separately, so the ranges written out and those of the escapes stay
        // distinguishable in the node. negated is only recorded here, not applied to either set.
        node.ranges = Merged(std::move(ranges));
        node.shorthands = Merged(std::move(shorthands));
        node.negated = negated;
        return node;
    }

    std::u32string text_;
    // Index of the next character to read; it only moves forward, so no part of the pattern is
    // parsed twice.
    std::size_t pos_ = 0;
};

}  // namespace

std::variant<Node, std::string> Parse(std::string_view pattern) {
    try {
        // Only PatternError becomes a reason; other exceptions, such as a failed allocation, pass
        // on to the caller.
        return Parser(pattern).Parse();
    } catch (const PatternError& error) {
        return error.reason;
    }
}

std::vector<Range> Merged(std::vector<Range> ranges) {
    // After sorting, a range can only join the last one kept, so a single pass is enough.
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& range : ranges) {
        // The + 1 also joins ranges that merely touch: a-c and d-f become a-f. The max keeps a-z
        // whole when b-c follows it.
        if (!merged.empty() && range.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

}  // namespace dunmoral::pattern_syntax
