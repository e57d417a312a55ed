#include "title_pattern.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "pattern_syntax.h"
#include "unicode_case.h"
#include "utf8_text.h"

namespace dunmoral {

using pattern_syntax::Node;
using pattern_syntax::Range;
using pattern_syntax::Unbounded;

// Compiles a pattern's tree into the program of a Thompson simulation.
class TitlePattern::Compiler {
  public:
    explicit Compiler(bool ignoreCase) { result_.ignoreCase_ = ignoreCase; }

    std::variant<TitlePattern, std::string> Compile(const Node& root) && {
        if (InstructionsFor(root) + 1 > MaxInstructions)
            return "pattern too large: it needs more than " + std::to_string(MaxInstructions) +
                   " instructions (repeat counts multiply)";
        Emit(root);
        Add(Op::Match);
        return std::move(result_);
    }

  private:
    using Kind = Node::Kind;

    // The instructions that Emit gives for a node, counted up to one above the limit.
    static std::size_t InstructionsFor(const Node& node) {
        constexpr std::size_t TooMany = MaxInstructions + 1;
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
                Add(Op::Character, Folded(node.character));
                return;
            case Kind::AnyCharacter:
                Add(Op::AnyCharacter);
                return;
            case Kind::Class:
                Add(Op::Class, AddClass(node));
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

    // Ignoring case, a character is kept as its upper case, and a class holds the upper cases of
    // its characters too: it is asked about the upper case of a title's character, and matches
    // when some character of the class has that upper case (an upper case is its own). The sets
    // of \d \w \s and their capitals are asked about the title's character as it is: folded,
    // \W would take in S and I for the ſ and ı among its characters.
    std::uint32_t Folded(char32_t c) const { return result_.ignoreCase_ ? UpperCase(c) : c; }

    // A class is built once, however often a repeat copies its node.
    std::uint32_t AddClass(const Node& node) {
        const auto [known, added] =
            classIndex_.try_emplace(&node, static_cast<std::uint32_t>(result_.classes_.size()));
        if (!added) return known->second;
        std::vector<Range> ranges = node.ranges;
        if (result_.ignoreCase_) {
            for (const Range& range : node.ranges)
                AppendUpperCaseRanges(range.first, range.second, ranges);
            ranges = pattern_syntax::Merged(std::move(ranges));
        }
        result_.classes_.push_back({std::move(ranges), node.shorthands, node.negated});
        return known->second;
    }

    TitlePattern result_;
    std::map<const Node*, std::uint32_t> classIndex_;
};

std::variant<TitlePattern, std::string> TitlePattern::Compile(std::string_view pattern,
                                                              bool ignoreCase) {
    auto tree = pattern_syntax::Parse(pattern);
    if (auto* reason = std::get_if<std::string>(&tree)) return std::move(*reason);
    return Compiler(ignoreCase).Compile(std::get<Node>(tree));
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

namespace {

bool Holds(const std::vector<Range>& ranges, char32_t code) {
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), code,
                         [](char32_t c, const Range& range) { return c < range.first; });
    return after != ranges.begin() && code <= std::prev(after)->second;
}

}  // namespace

// `read` is the title's character, `code` the one compared: its upper case when ignoring case.
bool TitlePattern::CharacterClass::Matches(char32_t read, char32_t code) const {
    return (Holds(ranges, code) || Holds(shorthands, read)) != negated;
}

// Whether the instruction takes the character; a class's verdict is asked once per character,
// however many threads wait on it (a repeated class keeps hundreds waiting).
bool TitlePattern::Consumes(const Instruction& instruction, char32_t read, char32_t code,
                            std::vector<signed char>& classVerdicts) const {
    switch (instruction.op) {
        case Op::Character:
            return instruction.argument == code;
        case Op::AnyCharacter:
            return true;
        case Op::Class: {
            signed char& verdict = classVerdicts[instruction.argument];
            if (verdict < 0) verdict = classes_[instruction.argument].Matches(read, code) ? 1 : 0;
            return verdict == 1;
        }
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
    std::vector<signed char> classVerdicts(classes_.size());
    if (AddThread(current, 0, title, 0, pending)) return true;
    for (std::size_t pos = 0; pos < title.size();) {
        const char32_t read = NextCharacter(title, pos);
        const char32_t code = ignoreCase_ ? UpperCase(read) : read;
        next.Clear();
        std::fill(classVerdicts.begin(), classVerdicts.end(), -1);  // not asked yet
        for (const std::uint32_t pc : current.Pcs()) {
            if (Consumes(program_[pc], read, code, classVerdicts) &&
                AddThread(next, pc + 1, title, pos, pending))
                return true;
        }
        // A match may start at any character.
        if (AddThread(next, 0, title, pos, pending)) return true;
        std::swap(current, next);
    }
    return false;
}

}  // namespace dunmoral
