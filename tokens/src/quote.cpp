// The quasi-quoter: templates lexed once, filled by name.

#include "tokens/quote.hpp"

#include <algorithm>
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

namespace {

// A template flattened into a list of steps, so filling it is one loop with
// no recursion and no search for holes.
struct Step {
    enum class Kind : std::uint8_t { Leaves, Open, Close, Hole };
    Kind kind;
    Delimiter delimiter;
    bool bitwise = true;  // Leaves: every leaf is copied as its bytes
    std::uint32_t a;      // Leaves: first leaf; Hole: slot; Open: trees the template writes inside
    std::uint32_t b;      // Leaves: one past the last leaf
};

struct Template {
    std::string text;           // to tell a reused address from the same template
    TokenStream::Trees leaves;  // every non-group tree, in order
    std::vector<Step> steps;
    std::vector<std::string> slots;   // distinct hole names
    std::vector<std::uint32_t> uses;  // uses per slot
    std::size_t top_level_size = 0;   // trees written at the top level, holes not counted
    std::size_t depth = 0;            // deepest group nesting
};

std::shared_ptr<const Template> compile(std::string_view text) {
    auto lexed = lex(text, /*call_site_spans=*/true);
    if (!lexed) {
        fatal("quote template does not lex: " + lexed.error().message + " at " +
              std::to_string(lexed.error().line) + ":" + std::to_string(lexed.error().column) +
              " in `" + std::string(text) + "`");
    }
    auto t = std::make_shared<Template>();
    t->text.assign(text);
    struct Level {
        const TokenStream::Trees* trees;
        std::size_t next;
        std::size_t open_step;  // the Open step of this group
    };
    std::vector<Level> stack{{&lexed->trees(), 0, 0}};
    auto add_leaf = [&](const TokenTree& tree) {
        auto index = static_cast<std::uint32_t>(t->leaves.size());
        t->leaves.push_back(tree);
        if (t->steps.empty() || t->steps.back().kind != Step::Kind::Leaves ||
            t->steps.back().b != index) {
            t->steps.push_back({Step::Kind::Leaves, Delimiter::None, true, index, index});
        }
        Step& run = t->steps.back();
        ++run.b;
        run.bitwise = run.bitwise && tree.is_plain();
    };
    while (!stack.empty()) {
        Level& level = stack.back();
        const TokenStream::Trees& trees = *level.trees;
        if (level.next == trees.size()) {
            stack.pop_back();
            if (!stack.empty()) {
                t->steps.push_back({Step::Kind::Close, Delimiter::None, false, 0, 0});
            }
            continue;
        }
        const TokenTree& tree = trees[level.next++];
        const bool top = stack.size() == 1;
        const std::size_t open_step = level.open_step;
        if (tree.is_punct('#') && level.next < trees.size() && trees[level.next].is_ident()) {
            const std::string_view name = trees[level.next++].ident().text;
            std::uint32_t slot = 0;
            while (slot < t->slots.size() && t->slots[slot] != name) {
                ++slot;
            }
            if (slot == t->slots.size()) {
                t->slots.emplace_back(name);
                t->uses.push_back(0);
            }
            ++t->uses[slot];
            t->steps.push_back({Step::Kind::Hole, Delimiter::None, false, slot, 0});
            continue;
        }
        if (top) {
            ++t->top_level_size;
        } else {
            ++t->steps[open_step].a;
        }
        if (tree.is_group()) {
            const Group& g = tree.group();
            t->steps.push_back({Step::Kind::Open, g.delimiter, false, 0, 0});
            stack.push_back({&g.stream.trees(), 0, t->steps.size() - 1});  // `level` dies here
            t->depth = std::max(t->depth, stack.size() - 1);
        } else {
            add_leaf(tree);
        }
    }
    return t;
}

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

// Templates are string literals, so their address identifies them; the text
// is compared as well, because a caller may pass a temporary string whose
// storage is later reused for a different template.
std::shared_ptr<const Template> shared_template_for(std::string_view text) {
    static std::shared_mutex mutex;
    static std::unordered_map<Key, std::shared_ptr<const Template>, KeyHash> cache;
    const Key key{text.data(), text.size()};
    {
        std::shared_lock lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end() && it->second->text == text) {
            return it->second;
        }
    }
    std::shared_ptr<const Template> compiled = compile(text);
    std::unique_lock lock(mutex);
    cache[key] = compiled;
    return compiled;
}

// A per-thread direct-mapped cache in front of the shared map, so that the
// common case (the same literal again) takes no lock, no hash-map walk and no
// reference-count traffic. It keeps its own reference, so a template the
// shared map replaces stays alive as long as a slot here names it. The text
// is still compared: it is what keeps a reused address from hitting.
const Template& template_for(std::string_view text) {
    struct Slot {
        const char* data = nullptr;
        std::size_t size = 0;
        std::shared_ptr<const Template> t;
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
    return *slot.t;
}

void fill(TokenStream& out, const Template& t, std::initializer_list<Hole> holes) {
    // Resolve every slot to its hole once; the last use of a hole moves it.
    // Templates have few holes: the tables live on the stack unless a
    // template has more than a handful.
    constexpr std::size_t kInline = 16;
    const Hole* inline_holes[kInline];
    std::uint32_t inline_remaining[kInline];
    std::vector<const Hole*> heap_holes;
    std::vector<std::uint32_t> heap_remaining;
    const Hole** slot_holes = inline_holes;
    std::uint32_t* remaining = inline_remaining;
    if (t.slots.size() > kInline) {
        heap_holes.resize(t.slots.size());
        heap_remaining.resize(t.slots.size());
        slot_holes = heap_holes.data();
        remaining = heap_remaining.data();
    }
    for (std::size_t s = 0; s < t.slots.size(); ++s) {
        slot_holes[s] = nullptr;
        remaining[s] = t.uses[s];
    }
    std::size_t extra = 0;
    for (std::size_t s = 0; s < t.slots.size(); ++s) {
        for (const Hole& hole : holes) {
            if (hole.name == t.slots[s]) {
                slot_holes[s] = &hole;
                extra += hole.size() * t.uses[s];
                break;
            }
        }
        if (slot_holes[s] == nullptr) {
            fatal("quote: no value for hole `#" + t.slots[s] + "` in `" + t.text + "`");
        }
    }
    // Growth is geometric: `quote_into` appending to one stream again and
    // again must not reallocate it every time.
    out.trees().reserve_more(t.top_level_size + extra);

    // The groups being filled, innermost last; on the stack for the usual
    // shallow template.
    struct Open {
        Delimiter delimiter = Delimiter::None;
        TokenStream stream;
    };
    constexpr std::size_t kInlineDepth = 8;
    Open inline_open[kInlineDepth];
    std::vector<Open> heap_open;
    Open* open = inline_open;
    if (t.depth > kInlineDepth) {
        heap_open.resize(t.depth);
        open = heap_open.data();
    }
    std::size_t depth = 0;
    auto current = [&]() -> TokenStream& { return depth == 0 ? out : open[depth - 1].stream; };
    for (const Step& step : t.steps) {
        switch (step.kind) {
            case Step::Kind::Leaves: {
                TokenStream& target = current();
                if (step.bitwise) {
                    target.trees().append_bitwise(t.leaves.data() + step.a, step.b - step.a);
                } else {
                    for (std::uint32_t i = step.a; i < step.b; ++i) {
                        target.push(t.leaves[i]);
                    }
                }
                break;
            }
            case Step::Kind::Open:
                open[depth].delimiter = step.delimiter;
                open[depth].stream.reserve(step.a);
                ++depth;
                break;
            case Step::Kind::Close: {
                --depth;
                Open& done = open[depth];
                current().push(Group(done.delimiter, std::move(done.stream)));
                done.stream = TokenStream();
                break;
            }
            case Step::Kind::Hole: {
                const Hole& hole = *slot_holes[step.a];
                const bool last_use = --remaining[step.a] == 0;
                if (hole.single) {
                    current().push(last_use ? std::move(*hole.single) : *hole.single);
                } else if (hole.borrowed != nullptr) {
                    current().append(*hole.borrowed);
                } else if (last_use) {
                    current().append(std::move(hole.value));
                } else {
                    current().append(hole.value);
                }
                break;
            }
        }
    }
}

}  // namespace

TokenStream quote(std::string_view tmpl, std::initializer_list<Hole> holes) {
    TokenStream out;
    quote_into(out, tmpl, holes);
    return out;
}

void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<Hole> holes) {
    fill(out, template_for(tmpl), holes);
}

}  // namespace tokens
