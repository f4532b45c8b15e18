#pragma once

#include <optional>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/lifetime.hpp"
#include "syntax/path.hpp"

namespace syntax {

// A type as written. The parser reads the whole type grammar to know where a
// type ends and what kind it is; the node keeps the tokens unchanged so they
// go back out with their spans.
struct Type {
    enum class Kind {
        Path,         // `a::B<T>`, `<T as Trait>::X` (qself set)
        Reference,    // `&'a mut T`
        Ptr,          // `*const T`, `*mut T`
        Slice,        // `[T]`
        Array,        // `[T; N]`
        Tuple,        // `()`, `(A,)`, `(A, B)`
        ImplTrait,    // `impl A + B`
        TraitObject,  // `dyn A + B`, or a bare `A + B`
        BareFn,       // `for<'a> unsafe extern "C" fn(A) -> B`
        Never,        // `!`
        Infer,        // `_`
        Macro,        // `m!(...)`
        Paren,        // `(T)`
    };

    Kind kind = Kind::Path;
    TokenStream tokens;
    // The path of a Path type without qself, and of a Macro type.
    std::optional<Path> path;
    bool qself = false;

    // A type; `dyn`, `impl` and a bare trait path take `+` bounds.
    static Result<Type> parse(Cursor& input);
    // A type where a `+` ends it (after `&`, `*const`, `as`, `->`): `&dyn A`
    // takes no further bounds.
    static Result<Type> parse_no_plus(Cursor& input);

    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

// One bound of a type parameter, an associated type or a trait object.
struct TypeParamBound {
    enum class Kind { Lifetime, Trait };
    Kind kind = Kind::Trait;
    TokenStream tokens;                // as written, `?`, `for<'a>` and parentheses included
    std::optional<Path> path;          // the trait's path (Trait kind)
    std::optional<Lifetime> lifetime;  // Lifetime kind
    bool maybe = false;                // `?Sized`

    // A lifetime, `?Trait`, `for<'a> Trait`, `(Trait)` or a trait path with
    // parenthesized sugar (`Fn(A) -> B`). Error: "expected trait or lifetime".
    static Result<TypeParamBound> parse(Cursor& input);
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

// `A + 'b + ?Sized`: one or more bounds joined by `+`; a trailing `+` is
// allowed. With `allow_plus` false, exactly one bound is read.
Result<std::vector<TypeParamBound>> parse_bounds(Cursor& input, bool allow_plus = true);
// The bounds in a generic parameter or where predicate, after the `:`: zero
// or more (`T:` with nothing after it is valid).
Result<std::vector<TypeParamBound>> parse_bounds_opt(Cursor& input);

// The lifetimes of `for<'a, 'b>`, tokens as written.
struct BoundLifetimes {
    TokenStream tokens;
    std::vector<Lifetime> lifetimes;

    static bool peek(const Cursor& input);
    static Result<BoundLifetimes> parse(Cursor& input);
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

}  // namespace syntax
