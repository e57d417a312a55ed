#include "title_pattern.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "unicode_case.h"
#include "utf8_text.h"

namespace dunmoral {
namespace {

using Range = std::pair<char32_t, char32_t>;

// The greatest character a title can hold: the last bad byte.
constexpr char32_t LastCharacter = InvalidByteBase + 0xFF;
constexpr std::size_t Unbounded = std::numeric_limits<std::size_t>::max();

// The pattern as a tree, between the parser and the code it compiles to.
struct Node {
    enum class Kind {
        Empty,
        Character,
        AnyCharacter,
        Class,
        TitleStart,
        TitleEnd,
        Sequence,
        Choice,
        Repeat
    };
    explicit Node(Kind k) : kind(k) {}

    Kind kind;
    std::uint32_t argument = 0;    // Character: the character; Class: its index
    std::size_t min = 0, max = 0;  // Repeat
    std::vector<Node> parts;       // Sequence, Choice: in order; Repeat: the repeated
};

// A pattern's error, carried from deep in the parser to Compile.
struct PatternError {
    std::string reason;
};

[[noreturn]] void Fail(std::string reason) {
    throw PatternError{std::move(reason)};
}

std::string At(std::size_t index) {
    return " at position " + std::to_string(index + 1);
}

// A character as a message shows it: itself when printable, else its code, so that the message
// stays one line of text.
std::string Shown(char32_t code) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    if (code >= InvalidByteBase) {
        const auto byte = static_cast<unsigned>(code - InvalidByteBase);
        return std::string("byte 0x") + Hex[byte >> 4] + Hex[byte & 0xF];
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
        const auto value = static_cast<unsigned>(code);
        return std::string("U+00") + Hex[value >> 4] + Hex[value & 0xF];
    }
    AppendUtf8(shown, code);
    return shown;
}

bool IsAsciiPunctuation(char32_t c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

bool IsRepeatStart(char32_t c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
}

std::vector<Range> Merged(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

// Every character up to LastCharacter that the merged ranges leave out.
std::vector<Range> Complement(const std::vector<Range>& ranges) {
    std::vector<Range> complement;
    char32_t next = 0;
    for (const Range& range : ranges) {
        if (range.first > next) complement.emplace_back(next, range.first - 1);
        next = range.second + 1;
    }
    if (next <= LastCharacter) complement.emplace_back(next, LastCharacter);
    return complement;
}

// \d \w \s and their complements, in their ASCII meanings.
std::vector<Range> ClassEscapeRanges(char32_t letter) {
    std::vector<Range> ranges;
    switch (letter | 0x20) {  // the small letter
        case 'd':
            ranges = {{'0', '9'}};
            break;
        case 'w':
            ranges = {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}};
            break;
        default:
            ranges = {{'\t', '\r'}, {' ', ' '}};
            break;
    }
    return letter >= 'a' ? ranges : Complement(ranges);
}

// A character, or the ranges of a class escape such as \d, as an escape or a class item gives.
struct ClassItem {
    ClassItem(char32_t c) : character(c) {}  // NOLINT: a character is an item
    explicit ClassItem(std::vector<Range> classRanges)
        : isClass(true), ranges(std::move(classRanges)) {}

    char32_t character = 0;
    bool isClass = false;
    std::vector<Range> ranges;
};

}  // namespace

// Parses a pattern into a tree, checks its size and compiles it into a program.
class PatternCompiler {
  public:
    PatternCompiler(std::string_view pattern, bool ignoreCase) : text_(DecodeUtf8(pattern)) {
        result_.ignoreCase_ = ignoreCase;
    }

    TitlePattern Compile() && {
        if (text_.size() > TitlePattern::MaxPatternLength)
            Fail("pattern longer than " + std::to_string(TitlePattern::MaxPatternLength) +
                 " characters");
        const Node root = ParseChoice(0);
        // A choice ends only at the end of the pattern or at a ')' that no group opened.
        if (pos_ < text_.size()) Fail("unmatched ')'" + At(pos_));
        if (InstructionsFor(root) + 1 > TitlePattern::MaxInstructions)
            Fail("pattern too large: it needs more than " +
                 std::to_string(TitlePattern::MaxInstructions) +
                 " instructions (repeat counts multiply)");
        Emit(root);
        Add(Op::Match);
        return std::move(result_);
    }

  private:
    using Op = TitlePattern::Op;
    using Kind = Node::Kind;

    bool Next(char32_t c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool NextButOne(char32_t c) const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == c; }

    Node ParseChoice(std::size_t depth) {
        Node choice{Kind::Choice};
        choice.parts.push_back(ParseSequence(depth));
        while (Next('|')) {
            ++pos_;
            choice.parts.push_back(ParseSequence(depth));
        }
        return choice.parts.size() == 1 ? std::move(choice.parts[0]) : std::move(choice);
    }

    Node ParseSequence(std::size_t depth) {
        Node sequence{Kind::Sequence};
        while (pos_ < text_.size() && !Next('|') && !Next(')'))
            sequence.parts.push_back(ParseRepeat(depth));
        return sequence;
    }

    Node ParseRepeat(std::size_t depth) {
        const bool anchor = Next('^') || Next('$');
        Node atom = ParseAtom(depth);
        if (pos_ == text_.size() || !IsRepeatStart(text_[pos_])) return atom;
        if (anchor) Fail("'" + Shown(text_[pos_]) + "'" + At(pos_) + " repeats an anchor");
        Node repeat{Kind::Repeat};
        ReadRepeatCounts(repeat);
        if (Next('?')) ++pos_;  // lazy: the same titles match
        if (pos_ < text_.size() && IsRepeatStart(text_[pos_]))
            Fail("'" + Shown(text_[pos_]) + "'" + At(pos_) +
                 " repeats a repeat; put that in a group first, as in (a+)*");
        repeat.parts.push_back(std::move(atom));
        return repeat;
    }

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
        repeat.min = repeat.max = ReadCount(start);
        if (Next(',')) {
            ++pos_;
            repeat.max = Next('}') ? Unbounded : ReadCount(start);
        }
        if (!Next('}')) Fail(NoRepeatCount(start));
        ++pos_;
        if (repeat.min > repeat.max)
            Fail("repeat count {" + std::to_string(repeat.min) + "," + std::to_string(repeat.max) +
                 "}" + At(start) + " has its minimum above its maximum");
    }

    std::size_t ReadCount(std::size_t start) {
        if (pos_ == text_.size() || text_[pos_] < '0' || text_[pos_] > '9')
            Fail(NoRepeatCount(start));
        std::size_t count = 0;
        for (; pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; ++pos_) {
            count = count * 10 + (text_[pos_] - '0');
            if (count > TitlePattern::MaxRepeatCount)
                Fail("repeat count" + At(start) + " is above " +
                     std::to_string(TitlePattern::MaxRepeatCount));
        }
        return count;
    }

    static std::string NoRepeatCount(std::size_t start) {
        return "'{'" + At(start) + " starts no repeat count {n}, {n,} or {n,m}" +
               " (write \\{ for the character)";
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
                if (escape.isClass) return ClassNode(std::move(escape.ranges), false);
                return CharacterNode(escape.character);
            }
            case '*':
            case '+':
            case '?':
            case '{':
                Fail("'" + Shown(c) + "'" + At(pos_) + " repeats nothing (write \\" + Shown(c) +
                     " for the character)");
            case ']':
            case '}':
                Fail("unmatched '" + Shown(c) + "'" + At(pos_) + " (write \\" + Shown(c) +
                     " for the character)");
            default:
                ++pos_;
                return CharacterNode(c);
        }
    }

    Node ParseGroup(std::size_t depth) {
        const std::size_t start = pos_++;
        if (depth >= TitlePattern::MaxNesting)
            Fail("groups nested deeper than " + std::to_string(TitlePattern::MaxNesting) +
                 At(start));
        if (Next('?')) {
            ++pos_;
            if (Next('=') || Next('!'))
                Fail("lookahead '(?" + Shown(text_[pos_]) + "'" + At(start) + " is not supported");
            if (Next('<') && (NextButOne('=') || NextButOne('!')))
                Fail("lookbehind '(?<" + Shown(text_[pos_ + 1]) + "'" + At(start) +
                     " is not supported");
            if (!Next(':'))
                Fail("unknown group '(?" + (pos_ < text_.size() ? Shown(text_[pos_]) : "") + "'" +
                     At(start) + "; groups are (x) and (?:x)");
            ++pos_;
        }
        Node group{Kind::Sequence};  // a group of its own, even around an anchor: (^)* is fine
        group.parts.push_back(ParseChoice(depth + 1));
        if (!Next(')')) Fail("missing ')' for the '('" + At(start));
        ++pos_;
        return group;
    }

    // The escape whose backslash is at pos_.
    ClassItem ReadEscape() {
        const std::size_t start = pos_++;
        if (pos_ == text_.size())
            Fail("'\\'" + At(start) + " ends the pattern (write \\\\ for the character)");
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
        if (c >= '1' && c <= '9')
            Fail("backreference '\\" + Shown(c) + "'" + At(start) + " is not supported");
        if (!IsAsciiPunctuation(c)) Fail("unknown escape '\\" + Shown(c) + "'" + At(start));
        return {c};
    }

    Node ParseClass() {
        const std::size_t start = pos_++;
        const bool negated = Next('^');
        if (negated) ++pos_;
        const std::size_t firstItem = pos_;
        std::vector<Range> ranges;
        // A ']' first is a character of the class, so that a class can hold one.
        while (!Next(']') || pos_ == firstItem) {
            if (pos_ == text_.size()) {
                if (text_[firstItem] == ']')
                    Fail("empty class '[]'" + At(start) +
                         " (a ']' first in a class is one of its characters)");
                Fail("missing ']' for the '['" + At(start));
            }
            AddClassItem(ranges);
        }
        ++pos_;
        return ClassNode(std::move(ranges), negated);
    }

    // One character, range or class escape of a class.
    void AddClassItem(std::vector<Range>& ranges) {
        const std::size_t start = pos_;
        ClassItem low = ReadClassCharacter();
        // A '-' first, last or right after a range stands for itself.
        const bool isRange = Next('-') && pos_ + 1 < text_.size() && !NextButOne(']');
        if (isRange) {
            ++pos_;
            const ClassItem high = ReadClassCharacter();
            if (low.isClass || high.isClass)
                Fail("range" + At(start) + " has a class such as \\d for an end");
            if (high.character < low.character)
                Fail("reversed range '" + Shown(low.character) + "-" + Shown(high.character) + "'" +
                     At(start));
            ranges.emplace_back(low.character, high.character);
        } else if (low.isClass) {
            ranges.insert(ranges.end(), low.ranges.begin(), low.ranges.end());
        } else {
            ranges.emplace_back(low.character, low.character);
        }
    }

    ClassItem ReadClassCharacter() {
        if (Next('\\')) return ReadEscape();
        if (Next('[') && (NextButOne(':') || NextButOne('.') || NextButOne('=')))
            Fail("class names such as [:alpha:]" + At(pos_) +
                 " are not supported (write ranges such as [a-z])");
        return {text_[pos_++]};
    }

    Node CharacterNode(char32_t c) const {
        Node node{Kind::Character};
        node.argument = result_.ignoreCase_ ? UpperCase(c) : c;
        return node;
    }

    // Ignoring case, a class holds the upper cases of its characters too, and is asked about
    // the upper case of a title's character: it matches when some character of the class has
    // that upper case (an upper case is its own upper case).
    Node ClassNode(std::vector<Range> ranges, bool negated) {
        ranges = Merged(std::move(ranges));
        if (result_.ignoreCase_) {
            const std::size_t plain = ranges.size();
            for (std::size_t i = 0; i < plain; ++i)
                AppendUpperCaseRanges(ranges[i].first, ranges[i].second, ranges);
            ranges = Merged(std::move(ranges));
        }
        result_.classes_.push_back({std::move(ranges), negated});
        Node node{Kind::Class};
        node.argument = static_cast<std::uint32_t>(result_.classes_.size() - 1);
        return node;
    }

    // The instructions that Emit gives for a node, counted up to one above the limit.
    static std::size_t InstructionsFor(const Node& node) {
        constexpr std::size_t TooMany = TitlePattern::MaxInstructions + 1;
        switch (node.kind) {
            case Kind::Empty:
                return 0;
            case Kind::Sequence:
            case Kind::Choice: {
                std::size_t total = node.kind == Kind::Choice ? 2 * (node.parts.size() - 1) : 0;
                for (const Node& part : node.parts)
                    total = std::min(TooMany, total + InstructionsFor(part));
                return total;
            }
            case Kind::Repeat: {
                const std::size_t one = InstructionsFor(node.parts[0]);
                const std::size_t optional =
                    node.max == Unbounded ? one + 2 : (node.max - node.min) * (one + 1);
                return std::min(TooMany, node.min * one + optional);
            }
            default:
                return 1;
        }
    }

    std::uint32_t Here() const { return static_cast<std::uint32_t>(result_.program_.size()); }

    std::uint32_t Add(Op op, std::uint32_t argument = 0) {
        result_.program_.push_back({op, argument, 0});
        return Here() - 1;
    }

    void Emit(const Node& node) {
        switch (node.kind) {
            case Kind::Empty:
                return;
            case Kind::Character:
                Add(Op::Character, node.argument);
                return;
            case Kind::AnyCharacter:
                Add(Op::AnyCharacter);
                return;
            case Kind::Class:
                Add(Op::Class, node.argument);
                return;
            case Kind::TitleStart:
                Add(Op::TitleStart);
                return;
            case Kind::TitleEnd:
                Add(Op::TitleEnd);
                return;
            case Kind::Sequence:
                for (const Node& part : node.parts) Emit(part);
                return;
            case Kind::Choice:
                EmitChoice(node);
                return;
            case Kind::Repeat:
                EmitRepeat(node);
                return;
        }
    }

    // x|y|z: split to x or on; x; jump to the end; split to y or z; y; jump to the end; z.
    void EmitChoice(const Node& node) {
        std::vector<std::uint32_t> jumpsToEnd;
        for (std::size_t i = 0; i + 1 < node.parts.size(); ++i) {
            const std::uint32_t split = Add(Op::Split, Here() + 1);
            Emit(node.parts[i]);
            jumpsToEnd.push_back(Add(Op::Jump));
            result_.program_[split].alternative = Here();
        }
        Emit(node.parts.back());
        for (const std::uint32_t jump : jumpsToEnd) result_.program_[jump].argument = Here();
    }

    // x{2,4}: x x, then x? twice; x{2,}: x x, then x*.
    void EmitRepeat(const Node& node) {
        const Node& repeated = node.parts[0];
        for (std::size_t i = 0; i < node.min; ++i) Emit(repeated);
        if (node.max == Unbounded) {
            const std::uint32_t loop = Add(Op::Split, Here() + 1);
            Emit(repeated);
            Add(Op::Jump, loop);
            result_.program_[loop].alternative = Here();
            return;
        }
        for (std::size_t i = node.min; i < node.max; ++i) {
            const std::uint32_t skip = Add(Op::Split, Here() + 1);
            Emit(repeated);
            result_.program_[skip].alternative = Here();
        }
    }

    std::u32string text_;
    std::size_t pos_ = 0;
    TitlePattern result_;
};

std::variant<TitlePattern, std::string> TitlePattern::Compile(std::string_view pattern,
                                                              bool ignoreCase) {
    try {
        return PatternCompiler(pattern, ignoreCase).Compile();
    } catch (const PatternError& error) {
        return error.reason;
    }
}

// The threads waiting at one position of the title: each instruction once.
class TitlePattern::ThreadList {
  public:
    explicit ThreadList(std::size_t programSize) : addedIn_(programSize, 0) {
        pcs_.reserve(programSize);
    }

    void Clear() {
        pcs_.clear();
        ++generation_;
    }

    bool Insert(std::uint32_t pc) {
        if (addedIn_[pc] == generation_) return false;
        addedIn_[pc] = generation_;
        pcs_.push_back(pc);
        return true;
    }

    const std::vector<std::uint32_t>& Pcs() const { return pcs_; }

  private:
    std::vector<std::uint64_t> addedIn_;  // the generation in which each pc was added
    std::vector<std::uint32_t> pcs_;
    std::uint64_t generation_ = 1;
};

bool TitlePattern::CharacterClass::Matches(char32_t code) const {
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), code,
                         [](char32_t c, const Range& range) { return c < range.first; });
    const bool inside = after != ranges.begin() && code <= std::prev(after)->second;
    return inside != negated;
}

bool TitlePattern::Consumes(const Instruction& instruction, char32_t code) const {
    switch (instruction.op) {
        case Op::Character:
            return instruction.argument == code;
        case Op::AnyCharacter:
            return true;
        case Op::Class:
            return classes_[instruction.argument].Matches(code);
        default:
            return false;
    }
}

// Adds the thread at pc and every thread that follows from it without reading a character, with
// a stack of its own rather than recursion; true when one of them reaches Match.
bool TitlePattern::AddThread(ThreadList& list, std::uint32_t pc, std::string_view title,
                             std::size_t pos, std::vector<std::uint32_t>& pending) const {
    pending.assign(1, pc);
    while (!pending.empty()) {
        pc = pending.back();
        pending.pop_back();
        if (!list.Insert(pc)) continue;
        const Instruction& instruction = program_[pc];
        switch (instruction.op) {
            case Op::Match:
                return true;
            case Op::Jump:
                pending.push_back(instruction.argument);
                break;
            case Op::Split:
                pending.push_back(instruction.alternative);
                pending.push_back(instruction.argument);
                break;
            case Op::TitleStart:
                if (pos == 0) pending.push_back(pc + 1);
                break;
            case Op::TitleEnd:
                if (pos == title.size()) pending.push_back(pc + 1);
                break;
            default:
                break;  // waits in the list for the next character
        }
    }
    return false;
}

bool TitlePattern::Search(std::string_view title) const {
    ThreadList current(program_.size()), next(program_.size());
    std::vector<std::uint32_t> pending;
    if (AddThread(current, 0, title, 0, pending)) return true;
    for (std::size_t pos = 0; pos < title.size();) {
        const char32_t read = NextCharacter(title, pos);
        const char32_t code = ignoreCase_ ? UpperCase(read) : read;
        next.Clear();
        for (const std::uint32_t pc : current.Pcs()) {
            if (Consumes(program_[pc], code) && AddThread(next, pc + 1, title, pos, pending))
                return true;
        }
        // A match may start at any character.
        if (AddThread(next, 0, title, pos, pending)) return true;
        std::swap(current, next);
    }
    return false;
}

}  // namespace dunmoral
