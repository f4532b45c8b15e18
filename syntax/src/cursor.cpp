#include "syntax/cursor.hpp"

#include <algorithm>

#include "tokens/fatal.hpp"

namespace syntax {

Cursor Cursor::over_input(const TokenStream& stream) {
    return Cursor(stream, Span::call_site());
}

Cursor Cursor::over_group(const Group& group) {
    return Cursor(group.stream, group.close);
}

Cursor::Cursor(const TokenStream& stream, Span end_span)
    : Cursor(stream, 0, stream.size(), end_span) {}

Cursor::Cursor(const TokenStream& stream, std::size_t begin, std::size_t end, Span end_span)
    : end_span_(end_span) {
    end = std::min(end, stream.size());
    frames_[0] = Frame{&stream.trees(), std::min(begin, end), end};
    depth_ = 1;
    normalize();
}

// Leaves the cursor at a tree that is not an invisible group (unless the
// frame stack is full), stepping out of invisible groups that are used up.
void Cursor::normalize() {
    for (;;) {
        Frame& top = frames_[depth_ - 1];
        if (top.index >= top.size) {
            if (depth_ == 1) {
                return;
            }
            --depth_;
            ++frames_[depth_ - 1].index;
            continue;
        }
        const TokenTree& tree = (*top.trees)[top.index];
        if (tree.is_group(Delimiter::None) && depth_ < kMaxFrames) {
            frames_[depth_] = Frame{&tree.group().stream.trees(), 0, tree.group().stream.size()};
            ++depth_;
            continue;
        }
        return;
    }
}

void Cursor::skip_one() {
    ++frames_[depth_ - 1].index;
    normalize();
}

// The general walk of peek_tree, through invisible groups and the ends of
// their content.
const TokenTree* Cursor::peek_tree_slow(std::size_t n) const {
    Cursor ahead = *this;
    for (std::size_t i = 0; i < n; ++i) {
        if (ahead.at_end()) {
            return nullptr;
        }
        ahead.skip_one();
    }
    return ahead.peek_tree(0);
}

bool Cursor::peek_puncts_all(std::string_view p) const {
    // Fast path: punctuation is never an invisible group, so while the
    // characters stand in the current sequence they are read in place.
    const Frame& top = frames_[depth_ - 1];
    std::size_t i = 0;
    for (; top.index + i < top.size; ++i) {
        const TokenTree& t = (*top.trees)[top.index + i];
        const Punct* punct = std::get_if<Punct>(&t.variant());
        if (punct == nullptr || punct->ch != p[i]) {
            if (t.is_group(Delimiter::None)) {
                break;  // the general walk below looks inside
            }
            return false;
        }
        if (i + 1 == p.size()) {
            return true;
        }
        if (punct->spacing != Spacing::Joint) {
            return false;
        }
    }
    if (top.index + i >= top.size && depth_ == 1) {
        return false;  // the end of the whole sequence
    }
    Cursor ahead = *this;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TokenTree* t = ahead.peek_tree();
        if (t == nullptr || !t->is_punct(p[i])) {
            return false;
        }
        if (i + 1 < p.size() && t->punct().spacing != Spacing::Joint) {
            return false;
        }
        ahead.skip_one();
    }
    return true;
}

void Cursor::fail_at_end() {
    tokens::fatal("assertion failed: !at_end()");
}

const TokenTree* Cursor::try_next() {
    if (at_end()) {
        return nullptr;
    }
    return &next();
}

TokenStream Cursor::take_rest() {
    // Most sequences hold no invisible group: their trees are copied as they
    // stand, with no walk through the frames.
    if (depth_ == 1) {
        Frame& top = frames_[0];
        const TokenStream::Trees& trees = *top.trees;
        std::size_t i = top.index;
        while (i < top.size && !trees[i].is_group(Delimiter::None)) {
            ++i;
        }
        if (i == top.size) {
            TokenStream out;
            out.reserve(top.size - top.index);
            for (i = top.index; i < top.size; ++i) {
                out.push(trees[i]);
            }
            top.index = top.size;
            return out;
        }
    }
    const Cursor begin = *this;
    while (try_next()) {
    }
    return tokens_between(begin, *this);
}

Span Cursor::span() const {
    const TokenTree* t = peek_tree();
    return t == nullptr ? end_span_ : t->start_span();
}

Error Cursor::error(std::string message) const {
    if (at_end()) {
        return Error(end_span_, "unexpected end of input, " + message);
    }
    return Error(span(), std::move(message));
}

Result<std::vector<Span>> Cursor::parse_punct(std::string_view p) {
    Cursor ahead = *this;
    std::vector<Span> spans;
    spans.reserve(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TokenTree* t = ahead.peek_tree();
        bool ok = t != nullptr && t->is_punct(p[i]) &&
                  (i + 1 == p.size() || t->punct().spacing == Spacing::Joint);
        if (!ok) {
            return std::unexpected(Error(span(), "expected `" + std::string(p) + "`"));
        }
        spans.push_back(t->punct().span);
        ahead.skip_one();
    }
    *this = ahead;
    return spans;
}

Error Cursor::punct_error(char c) const {
    return Error(span(), "expected `" + std::string(1, c) + "`");
}

Result<Span> Cursor::expect_punct(char c) {
    if (!peek_punct(c)) {
        return std::unexpected(error("expected `" + std::string(1, c) + "`"));
    }
    return next().punct().span;
}

Result<TokenStream> Cursor::parse_group_content(Delimiter d) {
    if (!peek_group(d)) {
        const char* name = d == Delimiter::Parenthesis ? "parentheses"
                           : d == Delimiter::Brace     ? "curly braces"
                           : d == Delimiter::Bracket   ? "square brackets"
                                                       : "invisible group";
        return std::unexpected(error("expected " + std::string(name)));
    }
    return next().group().stream;
}

bool operator==(const Cursor& a, const Cursor& b) {
    if (a.depth_ != b.depth_) {
        return false;
    }
    for (std::size_t i = 0; i < a.depth_; ++i) {
        if (a.frames_[i].trees != b.frames_[i].trees || a.frames_[i].index != b.frames_[i].index) {
            return false;
        }
    }
    return true;
}

bool Cursor::before_or_at(const Cursor& other) const {
    std::size_t common = std::min(depth_, other.depth_);
    for (std::size_t i = 0; i < common; ++i) {
        if (frames_[i].index != other.frames_[i].index) {
            return frames_[i].index < other.frames_[i].index;
        }
    }
    // Equal down to the shallower one: that one stands at the start of the
    // invisible group the deeper one is inside of.
    return depth_ <= other.depth_;
}

TokenStream tokens_between(const Cursor& begin, const Cursor& end) {
    if (!begin.before_or_at(end)) {
        tokens::fatal("assertion failed: begin <= end");
    }
    TokenStream out;
    Cursor c = begin;
    while (!(c == end) && !c.at_end()) {
        // The shallowest level at which the two positions differ.
        std::size_t common = std::min(c.depth_, end.depth_);
        std::size_t level = 0;
        while (level < common && c.frames_[level].index == end.frames_[level].index) {
            ++level;
        }
        if (level >= common) {
            break;  // not reached for forks of one cursor
        }
        // An invisible group that is taken whole, entered at its start, goes
        // out as the group so that it keeps grouping its content.
        bool at_group_start = level + 1 < c.depth_;
        for (std::size_t i = level + 1; at_group_start && i < c.depth_; ++i) {
            at_group_start = c.frames_[i].index == 0;
        }
        if (at_group_start) {
            out.push((*c.frames_[level].trees)[c.frames_[level].index]);
            c.depth_ = level + 1;
            c.skip_one();
        } else {
            out.push(c.next());
        }
    }
    return out;
}

constinit thread_local int RecursionGuard::depth = 0;

Result<RecursionGuard> RecursionGuard::too_deep(const Cursor& at) {
    return std::unexpected(
        Error(at.span(), "nesting level exceeded maximum of " + std::to_string(kMaxNesting)));
}

}  // namespace syntax
