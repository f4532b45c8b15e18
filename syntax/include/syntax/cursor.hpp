#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "syntax/error.hpp"
#include "tokens/token.hpp"

namespace syntax {

using tokens::Delimiter;
using tokens::Group;
using tokens::Ident;
using tokens::Literal;
using tokens::Punct;
using tokens::Spacing;
using tokens::TokenTree;

// A read position in one token sequence (the content of one group, or the
// whole macro input). Copying a cursor is cheap and gives an independent
// fork: it never copies tokens. The sequence must not change while a cursor
// reads it.
//
// Invisible (none-delimited) groups are looked through: their content reads
// as if it stood in place of the group, the way rustc's own parser treats
// them.
//
// At the end of the sequence, `error` prefixes "unexpected end of input, "
// and points at the end span: the group's closing delimiter, or the call site
// for the whole macro input.
class Cursor {
  public:
    // A cursor over the whole macro input: end errors point at the call site.
    static Cursor over_input(const TokenStream& stream);
    // A cursor over a group's content: end errors point at its close span.
    static Cursor over_group(const Group& group);
    // A cursor over any sequence with the given end span.
    Cursor(const TokenStream& stream, Span end_span);
    // A cursor over the trees [begin, end) of a sequence, as if they were
    // the whole of it (a piece of a group's content, read without copying).
    Cursor(const TokenStream& stream, std::size_t begin, std::size_t end, Span end_span);

    // Forks are frequent and most cursors stand in one level: a copy takes
    // only the levels in use.
    Cursor(const Cursor& other) : depth_(other.depth_), end_span_(other.end_span_) {
        copy_frames(other);
    }
    Cursor& operator=(const Cursor& other) {
        depth_ = other.depth_;
        end_span_ = other.end_span_;
        copy_frames(other);
        return *this;
    }

    bool at_end() const {
        const Frame& top = frames_[depth_ - 1];
        return top.index >= top.size;
    }
    // The n-th token tree ahead (looking through invisible groups), or
    // nullptr past the end.
    const TokenTree* peek_tree(std::size_t n = 0) const {
        // Most input has no invisible group: when the n-th tree stands in the
        // current sequence with none before it, it is read directly.
        const Frame& top = frames_[depth_ - 1];
        if (top.index + n < top.size) {
            std::size_t i = 1;
            while (i <= n && !(*top.trees)[top.index + i].is_group(Delimiter::None)) {
                ++i;
            }
            if (i > n) {
                return &(*top.trees)[top.index + n];
            }
        } else if (n == 0) {
            return nullptr;
        }
        return peek_tree_slow(n);
    }
    bool peek_punct(char c, std::size_t n = 0) const {
        const TokenTree* t = peek_tree(n);
        return t != nullptr && t->is_punct(c);
    }
    // The next tokens spell `p` (one or more punctuation characters, each but
    // the last joint to the next).
    bool peek_puncts(std::string_view p) const {
        // Most calls fail at the first character.
        return !p.empty() && peek_punct(p[0]) && peek_puncts_all(p);
    }
    // Any identifier, keywords included.
    bool peek_ident(std::size_t n = 0) const {
        const TokenTree* t = peek_tree(n);
        return t != nullptr && t->is_ident();
    }
    // A non-raw identifier.
    bool peek_keyword(std::string_view kw, std::size_t n = 0) const {
        const TokenTree* t = peek_tree(n);
        return t != nullptr && t->is_ident(kw);
    }
    bool peek_group(Delimiter d, std::size_t n = 0) const {
        const TokenTree* t = peek_tree(n);
        return t != nullptr && t->is_group(d);
    }
    bool peek_literal(std::size_t n = 0) const {
        const TokenTree* t = peek_tree(n);
        return t != nullptr && t->is_literal();
    }

    // Consumes and returns the next token tree. Precondition: !at_end().
    const TokenTree& next() {
        if (at_end()) {
            fail_at_end();
        }
        Frame& top = frames_[depth_ - 1];
        const TokenTree& tree = (*top.trees)[top.index];
        ++top.index;
        // Only the end of a sequence or an invisible group needs the frames
        // to change.
        if (top.index >= top.size || (*top.trees)[top.index].is_group(Delimiter::None)) {
            normalize();
        }
        return tree;
    }
    // Consumes the next tree if there is one; nullptr at the end.
    const TokenTree* try_next();
    // Consumes every tree left and returns them as tokens_between of the
    // position before and after would.
    TokenStream take_rest();

    // An independent copy that reads ahead while this cursor stays put.
    Cursor fork() const { return *this; }
    // Moves this cursor to where `fork` (a fork of it) stands.
    void advance_to(const Cursor& fork) { *this = fork; }

    // The span of the next token (a group's opening delimiter), or the end span.
    Span span() const;
    Span end_span() const { return end_span_; }
    bool end_is_call_site() const { return end_span_.is_call_site(); }

    // A cursor error: at the next token, or at the end with the prefix
    // "unexpected end of input, " at the end span.
    Error error(std::string message) const;

    // "expected `P`" at the next token or the end span, never prefixed; on
    // success the spans of the characters of `p`, consumed.
    Result<std::vector<Span>> parse_punct(std::string_view p);
    // As parse_punct for one character: its span. Inline: every comma of a
    // list is read with it.
    Result<Span> parse_one_punct(char c) {
        const TokenTree* t = peek_tree();
        if (t == nullptr || !t->is_punct(c)) {
            return std::unexpected(punct_error(c));
        }
        next();
        return t->punct().span;
    }
    // One character `c` as a token the grammar demands: "expected `c`" as a
    // cursor error, so prefixed at the end of input.
    Result<Span> expect_punct(char c);
    // The content of the next group delimited by `d`, as raw tokens (the
    // group's own spans are dropped, its content keeps its spans). Error:
    // "expected parentheses", "expected curly braces" or "expected square
    // brackets" as a cursor error.
    Result<TokenStream> parse_group_content(Delimiter d);

    // Position comparison within one sequence (forks of one cursor).
    friend bool operator==(const Cursor& a, const Cursor& b);
    bool before_or_at(const Cursor& other) const;

  private:
    friend TokenStream tokens_between(const Cursor& begin, const Cursor& end);

    // No member initialisers: only frames_[0, depth_) are ever read, so the
    // levels not in use are neither cleared nor copied.
    struct Frame {
        const TokenStream::Trees* trees;
        std::size_t index;
        std::size_t size;  // trees->size(), kept at hand for the peek tests
    };
    // Invisible groups nest rarely; deeper ones than this read as one tree.
    static constexpr std::size_t kMaxFrames = 8;

    // "expected `c`" at the next token or the end span.
    Error punct_error(char c) const;
    void normalize();
    void skip_one();
    const TokenTree* peek_tree_slow(std::size_t n) const;
    bool peek_puncts_all(std::string_view p) const;
    [[noreturn]] static void fail_at_end();
    void copy_frames(const Cursor& other) {
        for (std::size_t i = 0; i < depth_; ++i) {
            frames_[i] = other.frames_[i];
        }
    }

    std::array<Frame, kMaxFrames> frames_;
    std::size_t depth_ = 1;
    Span end_span_;
};

// The token trees from `begin` up to, not including, `end` (a later fork of
// the same cursor). `begin` after `end` is a fault of the calling code: a
// FatalError "assertion failed: begin <= end".
TokenStream tokens_between(const Cursor& begin, const Cursor& end);

// Bounds the recursion of every recursive parse rule. Each rule that can
// nest (a group inside a value, a type inside a type, a unary operator...)
// holds a guard for its duration; past kMaxNesting levels the guard fails with
// "nesting level exceeded maximum of 128" at the cursor's next token (at the
// group that crosses the limit), so no input can overflow the stack. The
// count is per thread: each expansion runs on one thread and the guards
// unwind to zero when it returns.
class RecursionGuard {
  public:
    static constexpr int kMaxNesting = 128;
    // Inline, as every recursive rule enters one per call.
    static Result<RecursionGuard> enter(const Cursor& at) {
        if (depth >= kMaxNesting) {
            return too_deep(at);
        }
        ++depth;
        return RecursionGuard();
    }
    RecursionGuard(RecursionGuard&& other) noexcept : active_(other.active_) {
        other.active_ = false;
    }
    RecursionGuard(const RecursionGuard&) = delete;
    RecursionGuard& operator=(const RecursionGuard&) = delete;
    RecursionGuard& operator=(RecursionGuard&&) = delete;
    ~RecursionGuard() {
        if (active_) {
            --depth;
        }
    }

  private:
    RecursionGuard() = default;
    static Result<RecursionGuard> too_deep(const Cursor& at);

    // The guards held on this thread.
    static constinit thread_local int depth;
    bool active_ = true;
};

}  // namespace syntax
