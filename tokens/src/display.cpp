// Token streams as text. Both renderers walk the trees with an explicit
// stack, so nesting depth costs heap, never native stack.

#include "tokens/display.hpp"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace tokens {

namespace {

// Gives 0 for `None`, which has no visible delimiter. Both renderers deal with `None` groups
// before they call this, so that 0 never reaches the output.
char open_char(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return '(';
        case Delimiter::Brace:
            return '{';
        case Delimiter::Bracket:
            return '[';
        case Delimiter::None:
            break;
    }
    return 0;
}

char close_char(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return ')';
        case Delimiter::Brace:
            return '}';
        case Delimiter::Bracket:
            return ']';
        case Delimiter::None:
            break;
    }
    return 0;
}

// Must not be given a group: whatever is neither identifier nor punctuation is read as a literal.
// The `r#` is written here because the identifier's text is kept without it.
void write_leaf(std::string& out, const TokenTree& tree) {
    if (tree.is_ident()) {
        const Ident& ident = tree.ident();
        if (ident.raw) {
            out += "r#";
        }
        out += ident.text;
    } else if (tree.is_punct()) {
        out += tree.punct().ch;
    } else {
        out += tree.literal().text;
    }
}

// ---------------------------------------------------------------------------
// Spaced rendering.

std::string spaced(std::span<const TokenTree> root) {
    // One level being written: `next` is the index of the first tree not yet handled, so a level
    // resumes where it stopped once a nested group is done.
    struct Frame {
        std::span<const TokenTree> trees;
        std::size_t next;
        Delimiter delimiter;
        bool root;
    };
    std::string out;
    std::vector<Frame> stack{{root, 0, Delimiter::None, true}};
    // Says whether the next token needs a space before it. It lives outside the frames, so spacing
    // carries across the edges of `None` groups as if their content stood in the outer level.
    bool need_space = false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.trees.size()) {
            // The closing delimiter gets its space whatever `need_space` says, even after a joint
            // character: `f(x)` comes out as `f ( x )`, while an empty group is written whole
            // further down as `()`.
            if (!frame.root && frame.delimiter != Delimiter::None) {
                out += ' ';
                out += close_char(frame.delimiter);
                need_space = true;
            }
            stack.pop_back();
            continue;
        }
        // `next` moves on before any push, because `push_back` may reallocate the stack and leave
        // `frame` dangling. `tree` stays valid, as it refers to the token tree and not to the
        // stack.
        const TokenTree& tree = frame.trees[frame.next++];
        if (!tree.is_group()) {
            if (need_space) {
                out += ' ';
            }
            write_leaf(out, tree);
            // A joint character must touch its successor or the operator would fall apart: `+`
            // joint then `=` alone gives `a += b`, not `a + = b`.
            need_space = !(tree.is_punct() && tree.punct().spacing == Spacing::Joint);
            continue;
        }
        const Group& group = tree.group();
        if (group.delimiter == Delimiter::None) {
            if (!group.stream.empty()) {
                stack.push_back({group.stream.trees(), 0, Delimiter::None, false});
            }
            continue;
        }
        if (need_space) {
            out += ' ';
        }
        out += open_char(group.delimiter);
        need_space = true;
        if (group.stream.empty()) {
            out += close_char(group.delimiter);
            continue;
        }
        stack.push_back({group.stream.trees(), 0, group.delimiter, false});
    }
    return out;
}

// ---------------------------------------------------------------------------
// Human rendering: spacing chosen from the previous and the next item.

enum class Prev : std::uint8_t {
    Start,      // nothing yet, or just inside `(` or `[`: no space
    BraceOpen,  // just inside `{`: a space
    Word,       // an identifier that ends an operand (`x`, `self`)
    Keyword,    // an identifier that is followed by a space (`if`, `in`, `mut`)
    Literal,
    CloseParen,    // `)` or `]`
    CloseBrace,    // `}`
    GenericClose,  // the `>` of generic arguments
    Postfix,       // `?` after an operand
    SpaceAfter,    // `,` `;` `:` and binary operators
    Glue,          // `::` `.` `..` `#` `'` unary operators, generic `<`
    MacroBang,     // the `!` of a macro call
};

// Tells binary from unary use of an operator. After an operand `-` is binary, as in `a - b`;
// `Keyword` is left out, so `return -x` keeps the minus on its operand.
bool is_operand(Prev p) {
    switch (p) {
        case Prev::Word:
        case Prev::Literal:
        case Prev::CloseParen:
        case Prev::CloseBrace:
        case Prev::GenericClose:
        case Prev::Postfix:
            return true;
        default:
            return false;
    }
}

bool is_spaced_keyword(std::string_view w) {
    static constexpr std::array<std::string_view, 30> kKeywords = {
        "as",     "async",  "break", "const", "continue", "dyn",    "else",   "enum",
        "extern", "for",    "if",    "impl",  "in",       "let",    "loop",   "match",
        "mod",    "move",   "mut",   "ref",   "return",   "static", "struct", "trait",
        "type",   "unsafe", "use",   "where", "while",    "yield"};
    for (std::string_view k : kKeywords) {
        if (k == w) {
            return true;
        }
    }
    return false;
}

// Tried in order and the first prefix wins, so a longer operator must come before its own
// prefixes: with `..` ahead of `..=`, the run `..=` would be split into `..` and `=`.
constexpr std::array<std::string_view, 24> kOperators = {
    "<<=", ">>=", "...", "..=", "::", "->", "=>", "==", "!=", "<=", ">=", "&&",
    "||",  "+=",  "-=",  "*=",  "/=", "%=", "^=", "&=", "|=", "<<", ">>", ".."};

// Marks each `<` of a level that has a matching `>` before the end of the
// statement or condition, so it can be read as opening generic arguments.
std::vector<bool> match_angles(std::span<const TokenTree> trees) {
    std::vector<bool> matched(trees.size(), false);
    std::vector<std::size_t> open;
    auto joint_with = [&](std::size_t i, char next) {
        return trees[i].punct().spacing == Spacing::Joint && i + 1 < trees.size() &&
               trees[i + 1].is_punct(next);
    };
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const TokenTree& t = trees[i];
        if (t.is_group(Delimiter::Brace)) {
            open.clear();
        }
        if (!t.is_punct()) {
            continue;
        }
        char c = t.punct().ch;
        // The first `<` of `<<` and the one in `<=` are no openers. The second `<` of `<<` may
        // still be marked, but `operators` takes `<<` as one piece and does not look at that flag.
        if (c == '<' && !joint_with(i, '=') && !joint_with(i, '<')) {
            open.push_back(i);
        } else if (c == '>') {
            // The `>` of `->` and `=>` closes nothing, so in `F<fn() -> T>` the opener waits for
            // the last `>`.
            bool arrow = i > 0 && trees[i - 1].is_punct() &&
                         trees[i - 1].punct().spacing == Spacing::Joint &&
                         (trees[i - 1].punct().ch == '-' || trees[i - 1].punct().ch == '=');
            // Takes the innermost opener, so nested arguments pair up from the inside: in
            // `Vec<Vec<u8>>` the first `>` belongs to the second `<`.
            if (!arrow && !open.empty()) {
                matched[open.back()] = true;
                open.pop_back();
            }
        } else if (c == ';' || ((c == '&' || c == '|') && joint_with(i, c))) {
            open.clear();
        }
    }
    return matched;
}

// Good for a single `run`: the output is moved out at the end and `prev_` is not reset, which is
// why each `to_string` call makes a new object. `run` drives the stack, `group_open` pushes
// levels, and `operators` consumes punctuation; they share `prev_` as their memory of what was
// written last.
class Human {
  public:
    std::string run(std::span<const TokenTree> root);

  private:
    struct Frame {
        std::span<const TokenTree> trees;
        std::size_t next;
        Delimiter delimiter;
        bool root;
        bool compact;  // braces without inner spaces
        // Count of generic `<` still open in this level. Being per level, it is 0 inside a nested
        // group, so the `>` in `A<{ b > c }>` stays a comparison.
        int angle_depth;
        // Result of `match_angles` for `trees`, indexed by the position of the tree in the level.
        std::vector<bool> generic;
    };

    void space_if(bool yes) {
        if (yes && !out_.empty()) {
            out_ += ' ';
        }
    }
    bool space_before_word() const { return prev_ != Prev::Start && prev_ != Prev::Glue; }
    void group_open(const Group& group);
    void operators(Frame& frame);
    void one_operator(Frame& frame, std::string_view op, std::size_t index, bool last_in_run,
                      std::size_t after_run);

    std::string out_;
    std::vector<Frame> stack_;
    Prev prev_ = Prev::Start;
    // A view, not a copy, so the tokens must outlive the run. It is set together with `prev_` and
    // read only while `prev_` is `Keyword`, so an older word is never mistaken for the preceding
    // one.
    std::string_view last_word_;
};

std::string Human::run(std::span<const TokenTree> root) {
    stack_.push_back({root, 0, Delimiter::None, true, false, 0, match_angles(root)});
    while (!stack_.empty()) {
        Frame& frame = stack_.back();
        if (frame.next == frame.trees.size()) {
            // The fields are copied out first, since `pop_back` destroys the frame that `frame`
            // refers to.
            Delimiter d = frame.delimiter;
            bool root_frame = frame.root;
            bool compact = frame.compact;
            stack_.pop_back();
            // A `None` group leaves `prev_` as its last token set it, so the token after the group
            // is spaced as if the group were not there.
            if (root_frame || d == Delimiter::None) {
                continue;
            }
            if (d == Delimiter::Brace) {
                out_ += compact ? "}" : " }";
                prev_ = Prev::CloseBrace;
            } else {
                out_ += close_char(d);
                prev_ = Prev::CloseParen;
            }
            continue;
        }
        const TokenTree& tree = frame.trees[frame.next];
        if (tree.is_punct()) {
            // `next` is not advanced here: `operators` may consume several trees and sets it past
            // the whole run.
            operators(frame);
            continue;
        }
        ++frame.next;
        if (tree.is_ident()) {
            space_if(space_before_word());
            write_leaf(out_, tree);
            last_word_ = tree.ident().text;
            // A raw identifier is a plain name even when spelled like a keyword, so `r#match(x)`
            // stays glued like a call, while `match (x)` keeps its space.
            prev_ = !tree.ident().raw && is_spaced_keyword(tree.ident().text) ? Prev::Keyword
                                                                              : Prev::Word;
        } else if (tree.is_literal()) {
            space_if(space_before_word());
            write_leaf(out_, tree);
            prev_ = Prev::Literal;
        } else {
            group_open(tree.group());  // may grow the stack: `frame` is not used after
        }
    }
    return std::move(out_);
}

void Human::group_open(const Group& group) {
    const TokenStream& inner = group.stream;
    if (group.delimiter == Delimiter::None) {
        if (!inner.empty()) {
            stack_.push_back(
                {inner.trees(), 0, Delimiter::None, false, false, 0, match_angles(inner.trees())});
        }
        return;
    }
    if (group.delimiter == Delimiter::Brace) {
        // The braces of a use tree (`a::{b, c}`) read without inner spaces.
        const bool compact = prev_ == Prev::Glue && out_.ends_with("::");
        space_if(prev_ != Prev::Start && prev_ != Prev::Glue);
        if (inner.empty()) {
            out_ += "{}";
            prev_ = Prev::CloseBrace;
            return;
        }
        out_ += '{';
        prev_ = compact ? Prev::Start : Prev::BraceOpen;
        stack_.push_back(
            {inner.trees(), 0, group.delimiter, false, compact, 0, match_angles(inner.trees())});
        return;
    } else {
        // A call or an index reads glued to what it applies to.
        bool applies = prev_ == Prev::Word || prev_ == Prev::CloseParen ||
                       prev_ == Prev::GenericClose || prev_ == Prev::Postfix ||
                       prev_ == Prev::MacroBang;
        space_if(prev_ != Prev::Start && prev_ != Prev::Glue && !applies);
        out_ += open_char(group.delimiter);
        if (inner.empty()) {
            out_ += close_char(group.delimiter);
            prev_ = Prev::CloseParen;
            return;
        }
        prev_ = Prev::Start;
    }
    stack_.push_back(
        {inner.trees(), 0, group.delimiter, false, false, 0, match_angles(inner.trees())});
}

// Reads one run of joint punctuation and splits it into operators.
void Human::operators(Frame& frame) {
    const std::size_t begin = frame.next;
    std::size_t end = begin;
    std::string run;
    // The run ends with the first `Alone` character, or at a tree that is not punctuation. Each
    // tree adds one character, so `run[i]` is tree `begin + i`, which the lookup in `generic`
    // relies on.
    while (end < frame.trees.size() && frame.trees[end].is_punct()) {
        const Punct& p = frame.trees[end].punct();
        run += p.ch;
        ++end;
        if (p.spacing == Spacing::Alone) {
            break;
        }
    }
    frame.next = end;
    std::size_t i = 0;
    while (i < run.size()) {
        std::string_view rest = std::string_view(run).substr(i);
        std::size_t len = 1;
        // Asked afresh for each piece because `one_operator` changes `angle_depth`. With
        // `Vec<Vec<u8>>` the depth is 2 and `>>` is written as two closers; at depth 0 the same
        // run is a shift.
        bool split_close = rest[0] == '>' && frame.angle_depth > 0;
        bool split_open = rest[0] == '<' && frame.generic[begin + i];
        if (!split_close && !split_open) {
            for (std::string_view op : kOperators) {
                if (rest.starts_with(op)) {
                    len = op.size();
                    break;
                }
            }
        }
        one_operator(frame, rest.substr(0, len), begin + i, i + len == run.size(), end);
        i += len;
    }
}

void Human::one_operator(Frame& frame, std::string_view op, std::size_t index, bool last_in_run,
                         std::size_t after_run) {
    // Taken before `emit` overwrites `prev_`. `glue_before` overrides a requested space, so the
    // cases below can ask for one without checking for the start of a group or a glued token.
    const bool operand = is_operand(prev_);
    const bool glue_before = prev_ == Prev::Start || prev_ == Prev::Glue;
    auto emit = [&](bool space, Prev next) {
        space_if(space && !glue_before);
        out_ += op;
        prev_ = next;
    };
    const char c = op[0];
    if (op.size() == 1) {
        switch (c) {
            case ',':
            case ';':
            case ':':
                return emit(prev_ == Prev::BraceOpen, Prev::SpaceAfter);
            case '.':
                return emit(prev_ == Prev::BraceOpen, Prev::Glue);
            case '#':
            case '$':
            case '\'':
                return emit(true, Prev::Glue);
            case '?':
                // After an operand it is the postfix operator, as in `f()?`; elsewhere it is glued
                // to what follows, as in `T: ?Sized`.
                return operand ? emit(false, Prev::Postfix) : emit(true, Prev::Glue);
            case '<':
                if (frame.generic[index]) {
                    ++frame.angle_depth;
                    // `Vec<u8>`, `impl<T>`, `for<'a>`; `as <T>` and `= <T as X>` keep
                    // their space.
                    bool glued =
                        prev_ == Prev::Word || prev_ == Prev::GenericClose ||
                        (prev_ == Prev::Keyword && (last_word_ == "impl" || last_word_ == "for"));
                    return emit(!glued, Prev::Glue);
                }
                break;
            case '>':
                if (frame.angle_depth > 0) {
                    --frame.angle_depth;
                    return emit(false, Prev::GenericClose);
                }
                break;
            case '!':
                if (prev_ == Prev::Word) {
                    // A group right after the `!` makes it a macro call, so `vec![1]` is glued;
                    // with a word next, as in `macro_rules! m`, a space follows.
                    bool call = last_in_run && after_run < frame.trees.size() &&
                                frame.trees[after_run].is_group();
                    return emit(false, call ? Prev::MacroBang : Prev::SpaceAfter);
                }
                return emit(true, Prev::Glue);
            case '-':
            case '*':
            case '&':
            case '~':
                if (!operand) {
                    return emit(true, Prev::Glue);
                }
                break;
            default:
                break;
        }
        return emit(true, Prev::SpaceAfter);
    }
    if (op == "::") {
        // After a keyword the path starts afresh and keeps its space, as in `use ::std`.
        bool glued =
            prev_ == Prev::Word || prev_ == Prev::CloseParen || prev_ == Prev::GenericClose;
        return emit(!glued, Prev::Glue);
    }
    if (op == ".." || op == "..=" || op == "...") {
        return emit(!operand, Prev::Glue);
    }
    // Without an operand on the left this is a double reference, so `x = &&y` keeps it on `y`,
    // unlike `a && b`.
    if (op == "&&" && !operand) {
        return emit(true, Prev::Glue);
    }
    emit(true, Prev::SpaceAfter);
}

}  // namespace

std::string to_string(const TokenStream& stream) {
    return Human().run(stream.trees());
}

// Views the caller's tree as a level of one, without copying it; a group is therefore written with
// its delimiters.
std::string to_string(const TokenTree& tree) {
    return Human().run(std::span<const TokenTree>(&tree, 1));
}

std::string to_spaced_string(const TokenStream& stream) {
    return spaced(stream.trees());
}

}  // namespace tokens
