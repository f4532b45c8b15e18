#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tokens/span.hpp"
#include "tokens/text.hpp"
#include "tokens/tree_list.hpp"

namespace tokens {

enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

// An identifier or keyword. `text` never holds the `r#` of a raw identifier;
// `raw` says it was written.
struct Ident {
    Text text;
    Span span;
    bool raw = false;

    Ident() = default;
    Ident(Text text_, Span span_, bool raw_ = false)
        : text(std::move(text_)), span(span_), raw(raw_) {}

    // The text as written: `r#type` for a raw identifier.
    std::string written() const { return raw ? "r#" + text : text.str(); }
    friend bool operator==(const Ident& a, const Ident& b) {
        return a.text == b.text && a.raw == b.raw;
    }
};

// One punctuation character. `Joint` means the next character follows
// without white space and belongs to the same operator (`-` of `->`).
struct Punct {
    char ch = 0;
    Spacing spacing = Spacing::Alone;
    Span span;
};

enum class LiteralKind : std::uint8_t {
    Integer,
    Float,
    Char,
    Byte,
    Str,
    ByteStr,
    CStr,
    RawStr,
    RawByteStr,
    RawCStr,
};

// A literal as written in the source (`1u8`, `"a\n"`, `r#"x"#`, `-1` for a
// negative literal the bridge or parser made). Kind and suffix are derived
// from the text on demand.
struct Literal {
    Text text;
    Span span;

    Literal() = default;
    Literal(Text text_, Span span_) : text(std::move(text_)), span(span_) {}

    LiteralKind kind() const;
    std::string_view suffix() const;  // "" when there is none
    // Both, read from the text at once.
    std::pair<LiteralKind, std::string_view> kind_and_suffix() const;
    // The value of a string literal of any kind, escapes processed; false when
    // this is not a (raw) string literal.
    bool string_value(std::string& out) const;
};

class TokenTree;
struct Group;

// A sequence of token trees. Owned trees nest through Group; destruction is
// iterative so that deeply nested input cannot overflow the stack.
class TokenStream {
  public:
    // The trees of one level. Code that walks levels itself (the cursor, the
    // wire format, the quasi-quoter) names this type, never the container.
    using Trees = TreeList<TokenTree>;
    using iterator = Trees::iterator;
    using const_iterator = Trees::const_iterator;

    TokenStream() = default;
    TokenStream(TokenStream&&) noexcept;
    TokenStream& operator=(TokenStream&& other) noexcept;
    TokenStream(const TokenStream& other);
    TokenStream& operator=(const TokenStream& other);
    // Inline, since most streams are empty by the time they die (moved from,
    // or spliced into another one).
    ~TokenStream() {
        if (!trees_.empty()) {
            destroy_trees();
        }
    }

    // Defined below TokenTree: the element type must be complete first.
    bool empty() const;
    std::size_t size() const;
    const TokenTree& operator[](std::size_t i) const;
    TokenTree& operator[](std::size_t i);
    const_iterator begin() const;
    const_iterator end() const;
    iterator begin();
    iterator end();
    const TokenTree& back() const;

    void reserve(std::size_t n);
    void push(TokenTree tree);
    void push(Ident ident);
    void push(Punct punct);
    void push(Literal literal);
    void push(Group group);
    // Appends the group `Group(delimiter, content, span)`, built in place in
    // the stream: the one way to add a group that moves its content once.
    void push_group(Delimiter delimiter, TokenStream&& content, Span span = Span::call_site());
    // Appends every tree of `other`, moving them.
    void append(TokenStream&& other);
    void append(const TokenStream& other);
    // Appends `::` as two puncts (the first joint), both at `span`.
    void push_colon2(Span span = Span::call_site());
    void clear();

    // Total number of tokens, counting each group as its two delimiters plus
    // its content; for benchmarks and tests.
    std::size_t token_count() const;

    Trees& trees() { return trees_; }
    const Trees& trees() const { return trees_; }

  private:
    static constexpr std::size_t kFirstCapacity = 8;
    void room_for_one();
    void destroy_trees() noexcept;

    Trees trees_;
};

struct Group {
    Delimiter delimiter = Delimiter::Parenthesis;
    TokenStream stream;
    Span open;   // the opening delimiter
    Span close;  // the closing delimiter
    Span whole;  // from the opening to the closing delimiter

    Group() = default;
    Group(Delimiter d, TokenStream s, Span open_, Span close_, Span whole_)
        : delimiter(d), stream(std::move(s)), open(open_), close(close_), whole(whole_) {}
    // A group whose three spans are one.
    Group(Delimiter d, TokenStream s, Span span = Span::call_site())
        : delimiter(d), stream(std::move(s)), open(span), close(span), whole(span) {}
};

class TokenTree {
  public:
    using Variant = std::variant<Ident, Punct, Literal, Group>;

    TokenTree(Ident v) : v_(std::move(v)) {}
    TokenTree(Punct v) : v_(v) {}
    TokenTree(Literal v) : v_(std::move(v)) {}
    TokenTree(Group v) : v_(std::move(v)) {}
    // A group built in place from its parts.
    template <class... Args>
    explicit TokenTree(std::in_place_type_t<Group>, Args&&... args)
        : v_(std::in_place_type<Group>, std::forward<Args>(args)...) {}

    bool is_ident() const { return std::holds_alternative<Ident>(v_); }
    bool is_punct() const { return std::holds_alternative<Punct>(v_); }
    bool is_literal() const { return std::holds_alternative<Literal>(v_); }
    bool is_group() const { return std::holds_alternative<Group>(v_); }
    bool is_punct(char c) const { return is_punct() && punct().ch == c; }
    bool is_ident(std::string_view text) const {
        return is_ident() && !ident().raw && ident().text == text;
    }
    bool is_group(Delimiter d) const { return is_group() && group().delimiter == d; }

    const Ident& ident() const { return std::get<Ident>(v_); }
    const Punct& punct() const { return std::get<Punct>(v_); }
    const Literal& literal() const { return std::get<Literal>(v_); }
    const Group& group() const { return std::get<Group>(v_); }
    Ident& ident() { return std::get<Ident>(v_); }
    Punct& punct() { return std::get<Punct>(v_); }
    Literal& literal() { return std::get<Literal>(v_); }
    Group& group() { return std::get<Group>(v_); }

    // True when the tree holds nothing beyond its own bytes: a punct, or an
    // identifier or literal whose text is inline. Such a tree may be copied
    // as its bytes, and forgotten without running its destructor.
    bool is_plain() const {
        if (is_punct()) {
            return true;
        }
        if (is_ident()) {
            return !ident().text.on_heap();
        }
        return is_literal() && !literal().text.on_heap();
    }

    // The tree's span; for a group its whole span.
    Span span() const;
    // The span an error at this tree points at; for a group its opening delimiter.
    Span start_span() const;
    void set_span(Span span);

    const Variant& variant() const { return v_; }
    Variant& variant() { return v_; }

  private:
    Variant v_;
};

// A token is one cache line at most, so large streams stay dense.
static_assert(sizeof(TokenTree) <= 64);

inline TokenStream::TokenStream(TokenStream&&) noexcept = default;
inline bool TokenStream::empty() const {
    return trees_.empty();
}
inline std::size_t TokenStream::size() const {
    return trees_.size();
}
inline const TokenTree& TokenStream::operator[](std::size_t i) const {
    return trees_[i];
}
inline TokenTree& TokenStream::operator[](std::size_t i) {
    return trees_[i];
}
inline TokenStream::const_iterator TokenStream::begin() const {
    return trees_.begin();
}
inline TokenStream::const_iterator TokenStream::end() const {
    return trees_.end();
}
inline TokenStream::iterator TokenStream::begin() {
    return trees_.begin();
}
inline TokenStream::iterator TokenStream::end() {
    return trees_.end();
}
inline const TokenTree& TokenStream::back() const {
    return trees_.back();
}
inline void TokenStream::reserve(std::size_t n) {
    trees_.reserve(n);
}

// Streams are mostly built a tree at a time and most are short: the first
// push makes room for several trees, not one, which saves the reallocations
// of growing 1, 2, 4, ...
inline void TokenStream::room_for_one() {
    if (trees_.size() == trees_.capacity()) {
        trees_.reserve(trees_.empty() ? kFirstCapacity : 2 * trees_.capacity());
    }
}
inline void TokenStream::push(TokenTree tree) {
    room_for_one();
    trees_.push_back(std::move(tree));
}
inline void TokenStream::push(Ident ident) {
    room_for_one();
    trees_.emplace_back(std::move(ident));
}
inline void TokenStream::push(Punct punct) {
    room_for_one();
    trees_.emplace_back(punct);
}
inline void TokenStream::push(Literal literal) {
    room_for_one();
    trees_.emplace_back(std::move(literal));
}
inline void TokenStream::push(Group group) {
    room_for_one();
    trees_.emplace_back(std::move(group));
}
// Inline, since the stream being cleared is often empty already (moved from).
inline void TokenStream::clear() {
    if (!trees_.empty()) {
        destroy_trees();
    }
}
inline void TokenStream::push_group(Delimiter delimiter, TokenStream&& content, Span span) {
    room_for_one();
    trees_.emplace_back(std::in_place_type<Group>, delimiter, std::move(content), span);
}

// Anything that writes itself into a token stream (paths, types, ... of the
// syntax library) models this; the quasi-quoter interpolates such values.
template <class T>
concept ToTokens = requires(const T& value, TokenStream& out) { value.to_tokens(out); };

template <ToTokens T>
TokenStream to_token_stream(const T& value) {
    TokenStream out;
    value.to_tokens(out);
    return out;
}

}  // namespace tokens
