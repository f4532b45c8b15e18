#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/cursor.hpp"
#include "syntax/lifetime.hpp"
#include "syntax/type.hpp"

namespace syntax {

// `'a: 'b + 'c`
struct LifetimeParam {
    std::vector<Attribute> attrs;
    Lifetime lifetime;
    std::optional<Punct> colon;
    std::vector<Lifetime> bounds;
    TokenStream bounds_tokens;  // after the `:`, as written

    Span span() const { return lifetime.span(); }
};

// `T: Bound + ?Sized = Default`
struct TypeParam {
    std::vector<Attribute> attrs;
    Ident ident;
    std::optional<Punct> colon;
    std::vector<TypeParamBound> bounds;
    TokenStream bounds_tokens;  // after the `:`, as written
    std::optional<Punct> eq;
    std::optional<Type> default_type;
};

// `const N: usize = 3`
struct ConstParam {
    std::vector<Attribute> attrs;
    Ident const_token;
    Ident ident;
    Punct colon;
    Type ty;
    std::optional<Punct> eq;
    std::optional<TokenStream> default_value;
};

using GenericParam = std::variant<LifetimeParam, TypeParam, ConstParam>;

// One predicate of a where clause, as written: `T: Bound`, `'a: 'b`,
// `for<'a> F: Fn(&'a u8)`.
struct WherePredicate {
    TokenStream tokens;

    static Result<WherePredicate> parse(Cursor& input);
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

struct WhereClause {
    Ident where_token{"where", Span::call_site()};
    std::vector<WherePredicate> predicates;

    // `where` and predicates separated by `,`, up to a `{`, a `;`, a `=` or
    // the end.
    static Result<WhereClause> parse(Cursor& input);
    // Nothing when the input does not begin with `where`.
    static Result<std::optional<WhereClause>> parse_opt(Cursor& input);

    // Appends one predicate, written as tokens (`Self: Send`).
    void push(TokenStream predicate) { predicates.push_back(WherePredicate{std::move(predicate)}); }

    // Nothing when there are no predicates; else `where p1, p2`.
    void to_tokens(TokenStream& out) const;
};

struct Generics;

// `<'a: 'b, T: Bound, const N: usize>`: bounds kept, defaults dropped,
// lifetimes first. Nothing for no parameters.
struct ImplGenerics {
    const Generics* generics;
    void to_tokens(TokenStream& out) const;
};

// `<'a, T, N>`: the names only, lifetimes first. Nothing for no parameters.
struct TypeGenerics {
    const Generics* generics;
    void to_tokens(TokenStream& out) const;
};

// The where clause of an impl; empty when the type has none.
struct WhereTokens {
    const WhereClause* where_clause;
    void to_tokens(TokenStream& out) const {
        if (where_clause != nullptr) {
            where_clause->to_tokens(out);
        }
    }
};

struct SplitGenerics {
    ImplGenerics impl_generics;
    TypeGenerics type_generics;
    WhereTokens where_clause;
};

// The generic parameters of an item and its where clause (which the item
// parser reads where the item has it).
struct Generics {
    std::optional<Punct> lt;
    std::optional<Punct> gt;
    std::vector<GenericParam> params;
    std::optional<WhereClause> where_clause;

    // `<...>` if the input begins with `<`; empty generics otherwise.
    static Result<Generics> parse(Cursor& input);

    // The where clause, created empty when there is none.
    WhereClause& make_where_clause();
    // The parts for `impl IMPLGEN Trait for Type TYGEN WHERE`. They refer to
    // this object: it must outlive them and not change while they are used.
    SplitGenerics split_for_impl() const;

    std::vector<const LifetimeParam*> lifetimes() const;

    // The parameters as written, defaults included (not the where clause).
    void to_tokens(TokenStream& out) const;
};

}  // namespace syntax
