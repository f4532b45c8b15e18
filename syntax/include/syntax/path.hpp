#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/cursor.hpp"
#include "tokens/pool.hpp"

namespace syntax {

// The generic (or parenthesized) arguments of one path segment, kept exactly
// as written so that they go back out unchanged: for `f::<T>` the tokens
// `:: < T >`, for `Foo<T>` `< T >`, for `Fn(A) -> B` `( A ) -> B`.
struct PathArguments {
    enum class Kind { None, AngleBracketed, Parenthesized };
    Kind kind = Kind::None;
    bool turbofish = false;  // written with a leading `::`
    TokenStream tokens;

    bool empty() const { return kind == Kind::None; }
};

struct PathSegment {
    Ident ident;
    PathArguments arguments;
};

// A path such as `a::B<T>`, `f::<T>`, `::velk::ecs` or `Self::new`. It keeps
// the spans of its tokens and writes them back unchanged.
struct Path {
    // The spans of the two `:` of a leading `::`.
    std::optional<std::pair<Span, Span>> leading_colon;
    tokens::pool::Vector<PathSegment> segments;
    // separators[i] is the `::` between segments[i] and segments[i + 1].
    tokens::pool::Vector<std::pair<Span, Span>> separators;

    // A path in type position: generic arguments are written `B<T>` or
    // `f::<T>`, a leading `::` is allowed, segment identifiers may be `self`,
    // `Self`, `super` and `crate`. Errors are those of the identifier rule and
    // of the argument types.
    static Result<Path> parse(Cursor& input);
    // A path of identifiers only (attribute paths, `pub(in path)`).
    static Result<Path> parse_mod_style(Cursor& input);
    // A path in a type or a bound: as `parse`, and a segment may take the
    // parenthesized arguments of `Fn(A) -> B`.
    static Result<Path> parse_in_type(Cursor& input);
    // A path in an expression: generic arguments only as `f::<T>`, so that
    // `a < b` stays a comparison.
    static Result<Path> parse_in_expr(Cursor& input);

    // One segment without arguments and without a leading `::`.
    bool is_ident() const;
    const Ident* get_ident() const { return is_ident() ? &segments.front().ident : nullptr; }
    // The span of the path's first token.
    Span span() const;

    void to_tokens(TokenStream& out) const;

    // A path made of identifiers (for generated code); `leading` adds `::`.
    static Path from_idents(std::initializer_list<std::string_view> idents, bool leading,
                            Span span = Span::call_site());
};

}  // namespace syntax
