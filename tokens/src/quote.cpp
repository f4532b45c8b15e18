// The quasi-quoter: templates lexed and compiled once, their holes resolved
// to argument positions then, so that filling one is a single loop over its
// steps that copies runs of plain tokens and splices the arguments.

#include "tokens/quote.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tokens/fatal.hpp"
#include "tokens/lexer.hpp"

namespace tokens {

namespace quote_detail {

// A template flattened into a list of steps.
struct Step {
    enum class Kind : std::uint8_t {
        Leaves,       // a run of template leaves
        Open,         // a group starts
        Close,        // the innermost group ends
        Hole,         // an argument
        Wrap,         // a group whose only content is an argument
        LeafGroup,    // a group whose only content is a run of plain leaves
        RepeatBegin,  // the body of a repetition follows
        RepeatEnd,    // back to the body's start while elements are left
    };
    Kind kind;
    Delimiter delimiter = Delimiter::None;
    // Leaves: every leaf may be copied as its bytes. Hole, Wrap: the last use
    // of the argument, which may be moved from.
    bool flag = false;
    bool in_repeat = false;  // Hole, Wrap: inside a repetition's body
    // Leaves, LeafGroup: the first leaf. Open: the trees the template writes inside.
    // Hole, Wrap: the argument. RepeatBegin: its RepeatEnd step. RepeatEnd:
    // its RepeatBegin step.
    std::uint32_t a = 0;
    // Leaves, LeafGroup: one past the last leaf. Open: its first sized hole.
    // RepeatBegin: one past the separator's leaf, or 0 without separator.
    std::uint32_t b = 0;
    // Open: one past its last sized hole. RepeatBegin: its first argument in
    // `repeat_args`.
    std::uint32_t c = 0;
    // RepeatBegin: one past its last argument in `repeat_args`.
    std::uint32_t d = 0;
};

struct Compiled {
    std::string text;           // for messages, and to tell templates of one address apart
    TokenStream::Trees leaves;  // every non-group tree the template writes, in order
    std::vector<Step> steps;
    // The arguments whose sizes count towards the room a group (or the top
    // level) reserves: the holes directly inside it, outside repetitions.
    std::vector<std::uint32_t> sized;
    std::uint32_t top_sized_begin = 0;
    std::uint32_t top_sized_end = 0;
    // The arguments inside each repetition, to find its length.
    std::vector<std::uint32_t> repeat_args;
    std::vector<std::string> names;  // hole names in argument order; empty for `#0` holes
    std::size_t arg_count = 0;
    std::size_t top_level_size = 0;  // trees written at the top level, holes not counted
    std::size_t depth = 0;           // deepest group nesting
    // Only leaves, holes and wrapped holes: filled by the short loop.
    bool flat = false;
};

namespace {

[[noreturn]] void template_fault(std::string_view text, const std::string& what) {
    fatal("quote template " + what + " in `" + std::string(text) + "`");
}

std::unique_ptr<Compiled> compile(std::string_view text) {
    auto lexed = lex(text, /*call_site_spans=*/true);
    if (!lexed) {
        template_fault(text, "does not lex: " + lexed.error().message + " at " +
                                 std::to_string(lexed.error().line) + ":" +
                                 std::to_string(lexed.error().column));
    }
    auto c = std::make_unique<Compiled>();
    c->text.assign(text);
    constexpr std::uint32_t kTop = static_cast<std::uint32_t>(-1);
    struct Level {
        const TokenStream::Trees* trees;
        std::size_t next;
        std::uint32_t open_step;  // the Open or RepeatBegin step, or kTop
        bool repeat;              // a repetition's body rather than a group
    };
    std::vector<Level> stack{{&lexed->trees(), 0, kTop, false}};
    // The sized holes of each open group (and of the top level, last).
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> sized;
    bool in_repeat = false;
    bool by_index = false;
    bool by_name = false;
    std::vector<std::uint32_t> repeat_body_args;

    auto add_leaf = [&](TokenTree tree) {
        auto index = static_cast<std::uint32_t>(c->leaves.size());
        // An empty group owns no memory either: its bytes are a copy.
        const bool plain = tree.is_plain() || tree.is_group();
        c->leaves.push_back(std::move(tree));
        if (c->steps.empty() || c->steps.back().kind != Step::Kind::Leaves ||
            c->steps.back().b != index) {
            c->steps.push_back({Step::Kind::Leaves, Delimiter::None, true, false, index, index});
        }
        Step& run = c->steps.back();
        ++run.b;
        run.flag = run.flag && plain;
    };
    auto add_hole = [&](std::uint32_t arg) {
        c->arg_count = std::max<std::size_t>(c->arg_count, arg + 1);
        Step step{Step::Kind::Hole};
        step.a = arg;
        step.in_repeat = in_repeat;
        c->steps.push_back(step);
        if (in_repeat) {
            if (std::find(repeat_body_args.begin(), repeat_body_args.end(), arg) ==
                repeat_body_args.end()) {
                repeat_body_args.push_back(arg);
            }
        }
        if (!stack.back().repeat) {
            sized[stack.back().open_step].push_back(arg);
        }
    };
    // Counts a tree towards the room its group reserves; a tree directly
    // in a repetition's body is written once per element, not counted.
    auto count_tree = [&] {
        if (stack.back().repeat) {
            return;
        }
        const std::uint32_t group = stack.back().open_step;
        if (group == kTop) {
            ++c->top_level_size;
        } else {
            ++c->steps[group].a;
        }
    };

    while (!stack.empty()) {
        Level& level = stack.back();
        const TokenStream::Trees& trees = *level.trees;
        if (level.next == trees.size()) {
            const Level done = level;
            stack.pop_back();
            if (stack.empty()) {
                break;
            }
            if (done.repeat) {
                const auto begin = done.open_step;
                Step end{Step::Kind::RepeatEnd};
                end.a = begin;
                c->steps.push_back(end);
                Step& start = c->steps[begin];
                start.a = static_cast<std::uint32_t>(c->steps.size() - 1);
                start.c = static_cast<std::uint32_t>(c->repeat_args.size());
                c->repeat_args.insert(c->repeat_args.end(), repeat_body_args.begin(),
                                      repeat_body_args.end());
                start.d = static_cast<std::uint32_t>(c->repeat_args.size());
                repeat_body_args.clear();
                in_repeat = false;
                continue;
            }
            // A group holding one hole and nothing else takes the argument
            // whole: a moved stream becomes the group's content as it is.
            const std::size_t n = c->steps.size();
            if (n >= 2 && c->steps[n - 2].kind == Step::Kind::Open && c->steps[n - 2].a == 0 &&
                n - 2 == done.open_step && c->steps[n - 1].kind == Step::Kind::Hole) {
                Step wrap = c->steps[n - 1];
                wrap.kind = Step::Kind::Wrap;
                wrap.delimiter = c->steps[n - 2].delimiter;
                c->steps.resize(n - 2);
                sized.erase(done.open_step);
                c->steps.push_back(wrap);
                continue;
            }
            // A group of plain leaves only is copied whole in one step.
            if (n >= 2 && c->steps[n - 2].kind == Step::Kind::Open && n - 2 == done.open_step &&
                c->steps[n - 1].kind == Step::Kind::Leaves && c->steps[n - 1].flag &&
                sized.find(done.open_step) == sized.end()) {
                Step group = c->steps[n - 1];
                group.kind = Step::Kind::LeafGroup;
                group.delimiter = c->steps[n - 2].delimiter;
                c->steps.resize(n - 2);
                c->steps.push_back(group);
                continue;
            }
            c->steps.push_back({Step::Kind::Close});
            continue;
        }
        const TokenTree& tree = trees[level.next++];
        const std::size_t next = level.next;  // `level` may die below
        if (tree.is_punct('#') && next < trees.size()) {
            const TokenTree& after = trees[next];
            if (after.is_ident()) {
                if (by_index) {
                    template_fault(c->text, "mixes holes by name and by index");
                }
                by_name = true;
                stack.back().next++;
                const std::string_view name = after.ident().text;
                auto found = std::find(c->names.begin(), c->names.end(), name);
                const auto arg = static_cast<std::uint32_t>(found - c->names.begin());
                if (found == c->names.end()) {
                    c->names.emplace_back(name);
                }
                add_hole(arg);
                continue;
            }
            if (after.is_literal() && after.literal().kind() == LiteralKind::Integer &&
                after.literal().suffix().empty()) {
                if (by_name) {
                    template_fault(c->text, "mixes holes by name and by index");
                }
                by_index = true;
                stack.back().next++;
                std::uint32_t arg = 0;
                for (char digit : after.literal().text.view()) {
                    if (digit < '0' || digit > '9' || arg > 1'000'000) {
                        template_fault(c->text, "has a hole index that is not a plain number");
                    }
                    arg = arg * 10 + static_cast<std::uint32_t>(digit - '0');
                }
                add_hole(arg);
                continue;
            }
            // `#( ... )*` or `#( ... ) SEP *`.
            if (after.is_group(Delimiter::Parenthesis) && next + 1 < trees.size()) {
                const TokenTree& t1 = trees[next + 1];
                const bool plain_star = t1.is_punct('*');
                const bool separated = !plain_star && !t1.is_group() && !t1.is_punct('#') &&
                                       next + 2 < trees.size() && trees[next + 2].is_punct('*');
                if (plain_star || separated) {
                    if (in_repeat) {
                        template_fault(c->text, "nests a repetition in another");
                    }
                    Step begin{Step::Kind::RepeatBegin};
                    if (separated) {
                        TokenTree separator = t1;
                        if (separator.is_punct()) {
                            separator.punct().spacing = Spacing::Alone;
                        }
                        // The separator is the leaf just before the body's.
                        const auto at = static_cast<std::uint32_t>(c->leaves.size());
                        c->leaves.push_back(std::move(separator));
                        begin.b = at + 1;
                    }
                    stack.back().next = next + (separated ? 3 : 2);
                    c->steps.push_back(begin);
                    in_repeat = true;
                    stack.push_back({&after.group().stream.trees(), 0,
                                     static_cast<std::uint32_t>(c->steps.size() - 1), true});
                    continue;
                }
            }
        }
        count_tree();
        if (tree.is_group() && !tree.group().stream.empty()) {
            const Group& g = tree.group();
            c->steps.push_back({Step::Kind::Open, g.delimiter});
            stack.push_back(
                {&g.stream.trees(), 0, static_cast<std::uint32_t>(c->steps.size() - 1), false});
            std::size_t groups = 0;
            for (const Level& l : stack) {
                groups += l.repeat || l.open_step == kTop ? 0 : 1;
            }
            c->depth = std::max(c->depth, groups);
        } else {
            add_leaf(tree);
        }
    }

    // Each group's sized holes, and the top level's, as ranges of `sized`.
    for (std::size_t i = 0; i < c->steps.size(); ++i) {
        Step& step = c->steps[i];
        if (step.kind != Step::Kind::Open) {
            continue;
        }
        step.b = static_cast<std::uint32_t>(c->sized.size());
        auto it = sized.find(static_cast<std::uint32_t>(i));
        if (it != sized.end()) {
            c->sized.insert(c->sized.end(), it->second.begin(), it->second.end());
        }
        step.c = static_cast<std::uint32_t>(c->sized.size());
    }
    c->top_sized_begin = static_cast<std::uint32_t>(c->sized.size());
    if (auto it = sized.find(kTop); it != sized.end()) {
        c->sized.insert(c->sized.end(), it->second.begin(), it->second.end());
    }
    c->top_sized_end = static_cast<std::uint32_t>(c->sized.size());

    c->flat = std::all_of(c->steps.begin(), c->steps.end(), [](const Step& step) {
        return step.kind == Step::Kind::Leaves || step.kind == Step::Kind::Hole ||
               step.kind == Step::Kind::Wrap || step.kind == Step::Kind::LeafGroup;
    });

    // The last use of each argument may move it.
    std::vector<bool> seen(c->arg_count, false);
    for (std::size_t i = c->steps.size(); i-- > 0;) {
        Step& step = c->steps[i];
        if ((step.kind == Step::Kind::Hole || step.kind == Step::Kind::Wrap) && !seen[step.a]) {
            seen[step.a] = true;
            step.flag = true;
        }
    }
    return c;
}

}  // namespace

namespace {

bool all_plain(const TokenStream::Trees& trees) {
    for (const TokenTree& tree : trees) {
        if (!tree.is_plain()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A copy of a borrowed stream. The usual one is a few leaves (a crate
// path) or a group of leaves (the location tuple): their bytes are
// copied; anything deeper goes through the general copy.
void append_copy(TokenStream& to, const TokenStream& from) {
    const TokenTree* trees = from.trees().data();
    const std::size_t n = from.size();
    if (n == 0) {
        return;
    }
    to.trees().reserve_more(n);
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (run < n && trees[run].is_plain()) {
            ++run;
        }
        if (run > i) {
            to.trees().append_bitwise(trees + i, run - i);
            i = run;
            continue;
        }
        const TokenTree& tree = trees[i++];
        if (tree.is_group() && all_plain(tree.group().stream.trees())) {
            const Group& g = tree.group();
            TokenStream inner;
            if (!g.stream.empty()) {
                inner.trees().append_bitwise(g.stream.trees().data(), g.stream.size());
            }
            // Room for it was made above.
            to.trees().emplace_back(std::in_place_type<Group>, g.delimiter, std::move(inner),
                                    g.open, g.close, g.whole);
        } else {
            to.push(tree);
        }
    }
}

}  // namespace quote_detail

using quote_detail::Compiled;
using quote_detail::Step;

// Fills templates; a friend of QuoteArg.
struct QuoteFiller {
    static std::size_t known_size(const QuoteArg& arg) {
        switch (arg.kind_) {
            case QuoteArg::Kind::Stream:
            case QuoteArg::Kind::PlainStream:
            case QuoteArg::Kind::OwnedStream:
                return static_cast<const TokenStream*>(arg.value_)->size();
            case QuoteArg::Kind::Write:
                return arg.size_;
            case QuoteArg::Kind::Nothing:
                return 0;
        }
        return 0;
    }

    static void copy_stream(TokenStream& to, const TokenStream& from) {
        quote_detail::append_copy(to, from);
    }

    // Writes `arg` (element `index` of a sequence) into `to`; moves it when
    // `move`.
    static void put(const QuoteArg& arg, TokenStream& to, std::size_t index, bool move) {
        switch (arg.kind_) {
            case QuoteArg::Kind::Stream:
                copy_stream(to, *static_cast<const TokenStream*>(arg.value_));
                break;
            case QuoteArg::Kind::PlainStream: {
                const TokenStream& from = *static_cast<const TokenStream*>(arg.value_);
                to.trees().append_bitwise(from.trees().data(), from.size());
                break;
            }
            case QuoteArg::Kind::OwnedStream:
                if (move) {
                    to.append(std::move(*static_cast<TokenStream*>(arg.value_)));
                } else {
                    copy_stream(to, *static_cast<const TokenStream*>(arg.value_));
                }
                break;
            case QuoteArg::Kind::Write:
                arg.write_(arg.value_, to, index, move);
                break;
            case QuoteArg::Kind::Nothing:
                break;
        }
    }

    [[noreturn]] static void fault(const Compiled& c, const std::string& what) {
        fatal("quote: " + what + " in `" + c.text + "`");
    }

    static void respan(TokenStream& target, std::size_t from, Span span) {
        for (std::size_t k = from; k < target.size(); ++k) {
            target[k].set_span(span);
        }
    }

    // A group whose only content is an argument.
    template <bool Spanned>
    static void wrap(TokenStream& to, const Step& step, const QuoteArg& a, std::size_t index,
                     bool move, Span span) {
        const Span group_span = Spanned ? span : Span::call_site();
        if (a.kind_ == QuoteArg::Kind::OwnedStream && move) {
            to.push_group(step.delimiter, std::move(*static_cast<TokenStream*>(a.value_)),
                          group_span);
        } else {
            TokenStream inner;
            put(a, inner, index, move);
            to.push_group(step.delimiter, std::move(inner), group_span);
        }
    }

    template <bool Spanned>
    static void leaf_group(TokenStream& to, const Compiled& c, const Step& step, Span span) {
        TokenStream inner;
        inner.trees().append_bitwise(c.leaves.data() + step.a, step.b - step.a);
        if constexpr (Spanned) {
            respan(inner, 0, span);
            to.push_group(step.delimiter, std::move(inner), span);
        } else {
            to.push_group(step.delimiter, std::move(inner));
        }
    }

    // A template of leaves and holes only, at the top level.
    template <bool Spanned>
    static void fill_flat(const Compiled& c, TokenStream& out, const QuoteArg* arg, Span span) {
        for (const Step& step : c.steps) {
            if (step.kind == Step::Kind::Leaves) {
                const std::size_t from = out.size();
                if (step.flag) {
                    out.trees().append_bitwise(c.leaves.data() + step.a, step.b - step.a);
                } else {
                    for (std::uint32_t i = step.a; i < step.b; ++i) {
                        out.push(c.leaves[i]);
                    }
                }
                if constexpr (Spanned) {
                    respan(out, from, span);
                }
                continue;
            }
            if (step.kind == Step::Kind::LeafGroup) {
                leaf_group<Spanned>(out, c, step, span);
                continue;
            }
            const QuoteArg& a = arg[step.a];
            if (a.is_sequence()) {
                fault(c, "a sequence fills a hole outside a repetition");
            }
            if (step.kind == Step::Kind::Hole) {
                put(a, out, 0, step.flag);
            } else {
                wrap<Spanned>(out, step, a, 0, step.flag, span);
            }
        }
    }

    template <bool Spanned>
    static void fill(const Compiled& c, TokenStream& out, std::span<const QuoteArg> args,
                     Span span) {
        if (args.size() != c.arg_count) {
            fault(c, "the template has " + std::to_string(c.arg_count) + " holes but " +
                         std::to_string(args.size()) + " arguments are given");
        }
        const QuoteArg* arg = args.data();
        // Room for what the template writes at the top level; a fresh
        // stream gets room for the holes' known sizes too. (Growth is
        // geometric: filling into one stream again and again does not
        // reallocate it every time.)
        std::size_t room = c.top_level_size;
        if (out.empty()) {
            for (std::uint32_t k = c.top_sized_begin; k < c.top_sized_end; ++k) {
                room += known_size(arg[c.sized[k]]);
            }
        }
        out.trees().reserve_more(room);

        if (c.flat) {
            fill_flat<Spanned>(c, out, arg, span);
            return;
        }
        // The groups being filled, innermost last: built in place when a
        // group opens and destroyed when it closes (or when a writer throws),
        // on the stack for the usual shallow template.
        struct Open {
            Delimiter delimiter;
            TokenStream stream;
        };
        constexpr std::size_t kInlineDepth = 8;
        alignas(Open) unsigned char inline_open[kInlineDepth * sizeof(Open)];
        std::unique_ptr<unsigned char[]> heap_open;
        Open* open = reinterpret_cast<Open*>(inline_open);
        if (c.depth > kInlineDepth) {
            heap_open = std::make_unique<unsigned char[]>(c.depth * sizeof(Open));
            open = reinterpret_cast<Open*>(heap_open.get());
        }
        std::size_t depth = 0;
        struct Unwind {
            Open* open;
            std::size_t& depth;
            ~Unwind() {
                while (depth > 0) {
                    std::destroy_at(&open[--depth]);
                }
            }
        } unwind{open, depth};
        TokenStream* current = &out;
        const Span group_span = Spanned ? span : Span::call_site();
        auto respan_from = [&](TokenStream& target, std::size_t from) {
            if constexpr (Spanned) {
                for (std::size_t k = from; k < target.size(); ++k) {
                    target[k].set_span(span);
                }
            }
            (void)target;
            (void)from;
        };

        std::size_t repeat_index = 0;
        std::size_t repeat_count = 0;
        const Step* steps = c.steps.data();
        const std::size_t step_count = c.steps.size();
        for (std::size_t s = 0; s < step_count; ++s) {
            const Step& step = steps[s];
            switch (step.kind) {
                case Step::Kind::Leaves: {
                    const std::size_t from = current->size();
                    if (step.flag) {
                        current->trees().append_bitwise(c.leaves.data() + step.a, step.b - step.a);
                    } else {
                        for (std::uint32_t i = step.a; i < step.b; ++i) {
                            current->push(c.leaves[i]);
                        }
                    }
                    respan_from(*current, from);
                    break;
                }
                case Step::Kind::Open: {
                    std::size_t room = step.a;
                    for (std::uint32_t k = step.b; k < step.c; ++k) {
                        room += known_size(arg[c.sized[k]]);
                    }
                    Open* group = ::new (static_cast<void*>(&open[depth])) Open{step.delimiter, {}};
                    ++depth;
                    group->stream.reserve(room);
                    current = &group->stream;
                    break;
                }
                case Step::Kind::Close: {
                    Open& done = open[depth - 1];
                    TokenStream& parent = depth == 1 ? out : open[depth - 2].stream;
                    parent.push_group(done.delimiter, std::move(done.stream), group_span);
                    --depth;
                    std::destroy_at(&done);
                    current = &parent;
                    break;
                }
                case Step::Kind::Hole: {
                    const QuoteArg& a = arg[step.a];
                    if (!step.in_repeat) {
                        if (a.is_sequence()) {
                            fault(c, "a sequence fills a hole outside a repetition");
                        }
                        put(a, *current, 0, step.flag);
                    } else if (a.is_sequence()) {
                        put(a, *current, repeat_index, step.flag);
                    } else {
                        put(a, *current, 0, false);  // written again for the next element
                    }
                    break;
                }
                case Step::Kind::Wrap: {
                    const QuoteArg& a = arg[step.a];
                    std::size_t index = 0;
                    bool move = step.flag;
                    if (a.is_sequence()) {
                        if (!step.in_repeat) {
                            fault(c, "a sequence fills a hole outside a repetition");
                        }
                        index = repeat_index;
                    } else if (step.in_repeat) {
                        move = false;
                    }
                    wrap<Spanned>(*current, step, a, index, move, span);
                    break;
                }
                case Step::Kind::LeafGroup:
                    leaf_group<Spanned>(*current, c, step, span);
                    break;
                case Step::Kind::RepeatBegin: {
                    std::size_t count = QuoteArg::kSingle;
                    for (std::uint32_t k = step.c; k < step.d; ++k) {
                        const QuoteArg& a = arg[c.repeat_args[k]];
                        if (!a.is_sequence()) {
                            continue;
                        }
                        if (count != QuoteArg::kSingle && count != a.count_) {
                            fault(c, "sequences of different lengths fill one repetition");
                        }
                        count = a.count_;
                    }
                    if (count == QuoteArg::kSingle) {
                        fault(c, "a repetition holds no sequence");
                    }
                    if (count == 0) {
                        s = step.a;  // past its end
                        break;
                    }
                    repeat_index = 0;
                    repeat_count = count;
                    break;
                }
                case Step::Kind::RepeatEnd: {
                    if (++repeat_index == repeat_count) {
                        break;
                    }
                    const Step& begin = steps[step.a];
                    if (begin.b != 0) {
                        const std::size_t from = current->size();
                        current->trees().append_bitwise(c.leaves.data() + begin.b - 1, 1);
                        respan_from(*current, from);
                    }
                    s = step.a;  // back to the body's first step
                    break;
                }
            }
        }
    }
};

Template::Template(std::string_view text) : compiled_(quote_detail::compile(text)) {}
Template::~Template() = default;
Template::Template(Template&&) noexcept = default;
Template& Template::operator=(Template&&) noexcept = default;

void Template::fill(TokenStream& out, std::span<const QuoteArg> args) const {
    QuoteFiller::fill<false>(*compiled_, out, args, Span::call_site());
}

void Template::fill_spanned(TokenStream& out, Span span, std::span<const QuoteArg> args) const {
    QuoteFiller::fill<true>(*compiled_, out, args, span);
}

std::span<const std::string> Template::hole_names() const {
    return compiled_->names;
}

namespace {

struct Key {
    const char* data;
    std::size_t size;
    friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        return std::hash<const void*>()(k.data) ^ (k.size * 0x9E3779B97F4A7C15ull);
    }
};

struct Cached {
    std::string text;
    Template compiled;
};

// Templates filled by name are looked up by their text's address; the text
// is compared as well, because a caller may pass a temporary string whose
// storage is later reused for a different template.
std::shared_ptr<const Cached> shared_template_for(std::string_view text) {
    static std::shared_mutex mutex;
    static std::unordered_map<Key, std::shared_ptr<const Cached>, KeyHash> cache;
    const Key key{text.data(), text.size()};
    {
        std::shared_lock lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end() && it->second->text == text) {
            return it->second;
        }
    }
    auto compiled = std::make_shared<const Cached>(Cached{std::string(text), Template(text)});
    std::unique_lock lock(mutex);
    cache[key] = compiled;
    return compiled;
}

// A per-thread direct-mapped cache in front of the shared map, so that the
// common case (the same literal again) takes no lock and no hash-map walk.
const Template& template_for(std::string_view text) {
    struct Slot {
        const char* data = nullptr;
        std::size_t size = 0;
        std::shared_ptr<const Cached> t;
    };
    constexpr std::size_t kSlots = 256;  // a power of two
    thread_local std::array<Slot, kSlots> slots;
    const auto address = reinterpret_cast<std::uintptr_t>(text.data());
    Slot& slot = slots[((address >> 3) ^ (address >> 11) ^ text.size()) & (kSlots - 1)];
    if (slot.data != text.data() || slot.size != text.size() || slot.t->text != text) {
        slot.t = shared_template_for(text);
        slot.data = text.data();
        slot.size = text.size();
    }
    return slot.t->compiled;
}

}  // namespace

TokenStream quote(std::string_view tmpl, std::initializer_list<Hole> holes) {
    TokenStream out;
    quote_into(out, tmpl, holes);
    return out;
}

void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<Hole> holes) {
    const Template& t = template_for(tmpl);
    const std::span<const std::string> names = t.hole_names();
    // Templates have few holes: the arguments live on the stack unless a
    // template has more than a handful.
    constexpr std::size_t kInline = 16;
    std::array<QuoteArg, kInline> inline_args;
    std::vector<QuoteArg> heap_args;
    QuoteArg* args = inline_args.data();
    if (names.size() > kInline) {
        heap_args.resize(names.size());
        args = heap_args.data();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const Hole* found = nullptr;
        for (const Hole& hole : holes) {
            if (hole.name == name) {
                found = &hole;
                break;
            }
        }
        if (found == nullptr) {
            fatal("quote: no value for hole `#" + name + "` in `" + std::string(tmpl) + "`");
        }
        if (found->single) {
            args[i] = QuoteArg(std::move(*found->single));
        } else if (found->borrowed != nullptr) {
            args[i] = QuoteArg(*found->borrowed);
        } else {
            args[i] = QuoteArg(std::move(found->value));
        }
    }
    t.fill(out, std::span<const QuoteArg>(args, names.size()));
}

}  // namespace tokens
