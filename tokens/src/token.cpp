#include "tokens/token.hpp"

#include <memory>
#include <new>

namespace tokens {

std::string Span::debug_string() const {
    switch (kind()) {
        case Kind::CallSite:
            return "call_site";
        case Kind::Bridge:
            return "bridge#" + std::to_string(a_);
        case Kind::Lexed:
            return std::to_string(a_) + ":" + std::to_string(column());
    }
    return "?";
}

namespace {

// Destroys every tree of `trees` and of the groups below it. The content of
// each group is moved to a work list before the group is destroyed, so that
// destruction depth stays constant however deep the nesting. `trees` is left
// empty with its buffer; the buffers below are freed.
void tear_down(TokenStream::Trees& trees) {
    TreeList<TokenStream::Trees> pending;
    auto destroy_level = [&pending](TokenStream::Trees& level) {
        for (TokenTree& tree : level) {
            if (tree.is_group()) {
                // The content, and any buffer, go to the work list; what is
                // left of the group owns nothing.
                TokenStream::Trees& inner = tree.group().stream.trees();
                if (inner.capacity() != 0) {
                    try {
                        pending.push_back(std::move(inner));
                    } catch (const std::bad_alloc&) {
                        // Out of memory even for the work list: this
                        // group's content is leaked rather than the process
                        // ended from a destructor.
                    }
                }
            } else if (!tree.is_plain()) {
                std::destroy_at(&tree);
            }
            // A plain tree's bytes are simply forgotten.
        }
        level.forget_elements();
    };
    destroy_level(trees);
    while (!pending.empty()) {
        TokenStream::Trees level = std::move(pending.back());
        pending.pop_back();
        destroy_level(level);
    }
}

}  // namespace

void TokenStream::destroy_trees() noexcept {
    tear_down(trees_);
}

TokenStream& TokenStream::operator=(TokenStream&& other) noexcept {
    if (this != &other) {
        tear_down(trees_);
        trees_ = std::move(other.trees_);
    }
    return *this;
}

// Copies are iterative too: a stack of (source level, destination level).
TokenStream::TokenStream(const TokenStream& other) {
    append(other);
}

TokenStream& TokenStream::operator=(const TokenStream& other) {
    if (this != &other) {
        TokenStream copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TokenStream::append(TokenStream&& other) {
    trees_.append_relocating(std::move(other.trees_));
}

void TokenStream::append(const TokenStream& other) {
    if (&other == this) {
        TokenStream copy(other);
        append(std::move(copy));
        return;
    }
    // Work: a source level and the destination level it is copied into. The
    // work list lives on the stack until a copy holds many groups at once.
    struct Work {
        const TokenStream::Trees* from;
        TokenStream::Trees* to;
    };
    constexpr std::size_t kInlineWork = 16;
    Work inline_work[kInlineWork];
    std::size_t inline_count = 0;
    std::vector<Work> heap_work;
    auto add = [&](Work w) {
        if (inline_count < kInlineWork) {
            inline_work[inline_count++] = w;
        } else {
            heap_work.push_back(w);
        }
    };
    // A copy is mostly extended afterwards (a path, then `::` and more), so a
    // short one gets the room a first push would make.
    if (trees_.empty() && !other.trees_.empty() && other.trees_.size() < kFirstCapacity) {
        trees_.reserve(kFirstCapacity);
    }
    add(Work{&other.trees_, &trees_});
    while (inline_count > 0 || !heap_work.empty()) {
        Work w;
        if (!heap_work.empty()) {
            w = heap_work.back();
            heap_work.pop_back();
        } else {
            w = inline_work[--inline_count];
        }
        w.to->reserve_more(w.from->size());
        const TokenTree* from = w.from->data();
        const std::size_t n = w.from->size();
        for (std::size_t i = 0; i < n;) {
            // A run of plain trees is copied as its bytes, in one go.
            std::size_t run = i;
            while (run < n && from[run].is_plain()) {
                ++run;
            }
            if (run > i) {
                w.to->append_bitwise(from + i, run - i);
                i = run;
                continue;
            }
            const TokenTree& tree = from[i++];
            if (tree.is_group()) {
                const Group& g = tree.group();
                w.to->emplace_back(Group(g.delimiter, TokenStream(), g.open, g.close, g.whole));
            } else {
                w.to->emplace_back(tree);
            }
        }
        // Second pass: the destination vector no longer grows at this level,
        // so pointers into it stay valid while the children are filled.
        for (std::size_t i = 0; i < w.from->size(); ++i) {
            if ((*w.from)[i].is_group()) {
                std::size_t at = w.to->size() - w.from->size() + i;
                add(Work{&(*w.from)[i].group().stream.trees(),
                         &(*w.to)[at].group().stream.trees()});
            }
        }
    }
}

void TokenStream::push_colon2(Span span) {
    push(Punct{':', Spacing::Joint, span});
    push(Punct{':', Spacing::Alone, span});
}

std::size_t TokenStream::token_count() const {
    std::size_t count = 0;
    std::vector<const TokenStream::Trees*> work{&trees_};
    while (!work.empty()) {
        const TokenStream::Trees* level = work.back();
        work.pop_back();
        for (const TokenTree& tree : *level) {
            if (tree.is_group()) {
                count += 2;
                work.push_back(&tree.group().stream.trees());
            } else {
                count += 1;
            }
        }
    }
    return count;
}

Span TokenTree::span() const {
    return std::visit(
        [](const auto& v) -> Span {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Group>) {
                return v.whole;
            } else {
                return v.span;
            }
        },
        v_);
}

Span TokenTree::start_span() const {
    return is_group() ? group().open : span();
}

void TokenTree::set_span(Span span) {
    std::visit(
        [span](auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Group>) {
                v.open = v.close = v.whole = span;
            } else {
                v.span = span;
            }
        },
        v_);
}

}  // namespace tokens
