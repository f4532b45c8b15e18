/*
 * Parses types and trait bounds by recursive descent. The first token picks the form; the parts
 * are then parsed to check them and move the cursor, and most of their results are dropped. What
 * remains is a kind, sometimes a path, and the tokens from a fork taken at the start to where the
 * cursor stopped. `allow_plus` says whether `+ Bound` may follow, and nested parsers pass it on or
 * turn it off. A group is read through a cursor of its own, so the code reading one has to check
 * that nothing is left over.
 */
#include "syntax/type.hpp"

#include "path_detail.hpp"
#include "syntax/expr.hpp"
#include "syntax/ident.hpp"
#include "syntax/lit.hpp"
#include "syntax/lookahead.hpp"

namespace syntax {

namespace {

// An identifier that can begin a path: a non-keyword, a raw identifier, or
// `self`, `Self`, `super`, `crate`.
bool peek_path_ident(const Cursor& input, std::size_t n = 0) {
    const TokenTree* t = input.peek_tree(n);
    if (t == nullptr || !t->is_ident()) {
        return false;
    }
    const Ident& ident = t->ident();
    // Must come before the keyword test: `r#type` is an identifier although `type` is a keyword.
    if (ident.raw) {
        return true;
    }
    return !is_keyword(ident.text) || ident.text == "self" || ident.text == "Self" ||
           ident.text == "super" || ident.text == "crate";
}

bool peek_path_keyword(const Cursor& input) {
    return input.peek_keyword("self") || input.peek_keyword("Self") ||
           input.peek_keyword("super") || input.peek_keyword("crate");
}

// A leading `<` is not included; parse_type handles qualified paths before it asks this.
bool peek_path_start(const Cursor& input) {
    return input.peek_puncts("::") || peek_path_ident(input);
}

// Also decides whether a `+` just read was a trailing one: if no bound can start here, the list
// ends without an error.
bool peek_bound_start(const Cursor& input) {
    return Lifetime::peek(input) || input.peek_punct('?') || input.peek_keyword("for") ||
           input.peek_group(Delimiter::Parenthesis) || peek_path_start(input);
}

// `(A, b: B, ...)` of a function pointer type.
Result<void> parse_bare_fn_args(const Group& group) {
    Cursor inner = Cursor::over_group(group);
    while (!inner.at_end()) {
        // Attributes on parameters: `#[attr]`.
        while (inner.peek_punct('#') && inner.peek_group(Delimiter::Bracket, 1)) {
            inner.next();
            inner.next();
        }
        if (inner.peek_puncts("...")) {
            TRY(inner.parse_punct("..."));
        } else {
            // A parameter name `name:` or `_:` (not the `::` of a path).
            Cursor ahead = inner.fork();
            if (ahead.peek_ident() && !peek_path_keyword(ahead)) {
                ahead.next();
                if (ahead.peek_punct(':') && !ahead.peek_puncts("::")) {
                    ahead.next();
                    inner.advance_to(ahead);
                }
            }
            TRY(Type::parse(inner));
        }
        // Stopping here makes the comma optional after the last parameter; a comma there is
        // accepted too, as the loop condition then ends it.
        if (inner.at_end()) {
            break;
        }
        TRY(inner.parse_one_punct(','));
    }
    return {};
}

// `[for<'a>] [unsafe] [extern ["abi"]] fn (args) [-> T]`, `for<>` already read.
Result<void> parse_bare_fn_rest(Cursor& input) {
    if (input.peek_keyword("unsafe")) {
        input.next();
    }
    if (input.peek_keyword("extern")) {
        input.next();
        if (input.peek_literal()) {
            TRY(LitStr::parse(input));
        }
    }
    TRY(parse_keyword(input, "fn"));
    if (!input.peek_group(Delimiter::Parenthesis)) {
        return std::unexpected(input.error("expected parentheses"));
    }
    TRY_VOID(parse_bare_fn_args(input.next().group()));
    if (input.peek_puncts("->")) {
        TRY(input.parse_punct("->"));
        TRY(Type::parse_no_plus(input));
    }
    return {};
}

// Any of the three words commits the caller to a function pointer: `unsafe` without a later `fn`
// is then an error.
bool peek_bare_fn(const Cursor& input) {
    return input.peek_keyword("fn") || input.peek_keyword("unsafe") || input.peek_keyword("extern");
}

// `+ B + 'c` after the first bound of a trait object.
Result<void> parse_more_bounds(Cursor& input) {
    while (input.peek_punct('+')) {
        input.next();
        if (!peek_bound_start(input)) {
            break;
        }
        TRY(TypeParamBound::parse(input));
    }
    return {};
}

Result<Type> parse_type(Cursor& input, bool allow_plus) {
    // Held until return, so nested types count against the nesting limit and deep input gives an
    // error instead of exhausting the stack.
    auto guard = TRY(RecursionGuard::enter(input));
    Cursor start = input.fork();
    Type ty;
    // Reads the cursor at the time of the call and moves `ty` out, so call it once, as the last
    // step, after all tokens of the type have been consumed.
    auto finish = [&](Type::Kind kind) -> Result<Type> {
        ty.kind = kind;
        ty.tokens = tokens_between(start, input);
        return std::move(ty);
    };
    const TokenTree* t = input.peek_tree();
    if (t == nullptr) {
        return std::unexpected(input.error("expected type"));
    }
    if (t->is_group(Delimiter::Parenthesis)) {
        Cursor inner = Cursor::over_group(input.next().group());
        std::size_t count = 0;
        bool trailing_comma = false;
        while (!inner.at_end()) {
            TRY(Type::parse(inner));
            ++count;
            trailing_comma = false;
            if (inner.at_end()) {
                break;
            }
            TRY(inner.parse_one_punct(','));
            trailing_comma = true;
        }
        // The comma tells a parenthesized type from a tuple: `(A)` has count 1 and no trailing
        // comma, so Paren; `(A,)` has count 1 with one, so Tuple; `()` and `(A, B)` have counts 0
        // and 2, so Tuple.
        if (count == 1 && !trailing_comma) {
            if (allow_plus && input.peek_punct('+')) {
                TRY_VOID(parse_more_bounds(input));
                return finish(Type::Kind::TraitObject);
            }
            return finish(Type::Kind::Paren);
        }
        return finish(Type::Kind::Tuple);
    }
    if (t->is_group(Delimiter::Bracket)) {
        Cursor inner = Cursor::over_group(input.next().group());
        TRY(Type::parse(inner));
        if (inner.at_end()) {
            return finish(Type::Kind::Slice);
        }
        TRY(inner.parse_one_punct(';'));
        TRY(Expr::parse(inner));
        if (!inner.at_end()) {
            return std::unexpected(inner.error("unexpected token, expected `]`"));
        }
        return finish(Type::Kind::Array);
    }
    if (t->is_punct('!') && !input.peek_puncts("!=")) {
        input.next();
        return finish(Type::Kind::Never);
    }
    if (t->is_ident("_")) {
        input.next();
        return finish(Type::Kind::Infer);
    }
    // `&&T` needs no case of its own: the second `&` starts the nested type. Without plus, `&A +
    // B` stops before the `+`.
    if (t->is_punct('&')) {
        input.next();
        if (Lifetime::peek(input)) {
            TRY(Lifetime::parse(input));
        }
        if (input.peek_keyword("mut")) {
            input.next();
        }
        TRY(Type::parse_no_plus(input));
        return finish(Type::Kind::Reference);
    }
    if (t->is_punct('*')) {
        input.next();
        // The lookahead remembers both words, so the error for a bare `*T` names `const` and
        // `mut`.
        Lookahead look(input);
        if (look.peek_keyword("const") || look.peek_keyword("mut")) {
            input.next();
        } else {
            return std::unexpected(look.error());
        }
        TRY(Type::parse_no_plus(input));
        return finish(Type::Kind::Ptr);
    }
    if (t->is_ident("impl")) {
        input.next();
        // With allow_plus false this takes one bound, so `&impl A + B` leaves `+ B` unread.
        TRY(parse_bounds(input, allow_plus));
        return finish(Type::Kind::ImplTrait);
    }
    if (t->is_ident("dyn")) {
        input.next();
        TRY(parse_bounds(input, allow_plus));
        return finish(Type::Kind::TraitObject);
    }
    if (peek_bare_fn(input)) {
        TRY_VOID(parse_bare_fn_rest(input));
        return finish(Type::Kind::BareFn);
    }
    if (t->is_ident("for")) {
        // The lifetimes come first in both forms, so the choice between function pointer and trait
        // object waits until they are read.
        TRY(BoundLifetimes::parse(input));
        if (peek_bare_fn(input)) {
            TRY_VOID(parse_bare_fn_rest(input));
            return finish(Type::Kind::BareFn);
        }
        // `for<'a> Trait<'a>` as a bare trait object.
        TRY(Path::parse_in_type(input));
        if (allow_plus) {
            TRY_VOID(parse_more_bounds(input));
        }
        return finish(Type::Kind::TraitObject);
    }
    if (t->is_punct('<')) {
        // `<T as Trait>::Name` or `<T>::Name`.
        TRY_VOID(detail::parse_qualified_path(input, detail::PathStyle::TypeFn));
        // `ty.path` is not filled here; a qualified path is told by this flag and its tokens.
        ty.qself = true;
        return finish(Type::Kind::Path);
    }
    if (peek_path_start(input)) {
        Path path = TRY(Path::parse_in_type(input));
        // A macro call needs a last segment without arguments, and `!=` must not be mistaken for
        // its `!`.
        if (path.segments.back().arguments.empty() && input.peek_punct('!') &&
            !input.peek_puncts("!=")) {
            input.next();
            Lookahead look(input);
            if (!(look.peek_group(Delimiter::Parenthesis) || look.peek_group(Delimiter::Bracket) ||
                  look.peek_group(Delimiter::Brace))) {
                return std::unexpected(look.error());
            }
            input.next();
            ty.path = std::move(path);
            return finish(Type::Kind::Macro);
        }
        if (allow_plus && input.peek_punct('+')) {
            TRY_VOID(parse_more_bounds(input));
            return finish(Type::Kind::TraitObject);
        }
        ty.path = std::move(path);
        return finish(Type::Kind::Path);
    }
    return std::unexpected(input.error("expected type"));
}

}  // namespace

Result<Type> Type::parse(Cursor& input) {
    return parse_type(input, true);
}

Result<Type> Type::parse_no_plus(Cursor& input) {
    return parse_type(input, false);
}

Result<TypeParamBound> TypeParamBound::parse(Cursor& input) {
    // Its own guard, because `((A))` nests through this function without passing parse_type.
    auto guard = TRY(RecursionGuard::enter(input));
    Cursor start = input.fork();
    TypeParamBound bound;
    if (Lifetime::peek(input)) {
        bound.kind = Kind::Lifetime;
        bound.lifetime = TRY(Lifetime::parse(input));
        bound.tokens = tokens_between(start, input);
        return bound;
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        // `(Trait)`: one trait bound in parentheses.
        Cursor inner = Cursor::over_group(input.next().group());
        TypeParamBound in = TRY(TypeParamBound::parse(inner));
        if (!inner.at_end()) {
            return std::unexpected(inner.error("unexpected token"));
        }
        // Overwrites the inner range so that the tokens include the parentheses.
        in.tokens = tokens_between(start, input);
        return in;
    }
    if (input.peek_punct('?')) {
        input.next();
        bound.maybe = true;
    }
    if (input.peek_keyword("for")) {
        TRY(BoundLifetimes::parse(input));
    }
    // Lifetimes were taken above, so `?'a` fails here: after `?` or `for<...>` a path is required.
    if (!peek_path_start(input)) {
        return std::unexpected(input.error("expected trait or lifetime"));
    }
    bound.path = TRY(Path::parse_in_type(input));
    bound.tokens = tokens_between(start, input);
    return bound;
}

// Needs at least one bound; an empty list is an error from the first parse.
Result<std::vector<TypeParamBound>> parse_bounds(Cursor& input, bool allow_plus) {
    std::vector<TypeParamBound> bounds;
    bounds.push_back(TRY(TypeParamBound::parse(input)));
    if (!allow_plus) {
        return bounds;
    }
    while (input.peek_punct('+')) {
        input.next();
        if (!peek_bound_start(input)) {
            break;
        }
        bounds.push_back(TRY(TypeParamBound::parse(input)));
    }
    return bounds;
}

// Unlike parse_bounds, accepts an empty list and then leaves the cursor where it was. A trailing
// `+` is consumed.
Result<std::vector<TypeParamBound>> parse_bounds_opt(Cursor& input) {
    std::vector<TypeParamBound> bounds;
    while (peek_bound_start(input)) {
        bounds.push_back(TRY(TypeParamBound::parse(input)));
        if (!input.peek_punct('+')) {
            break;
        }
        input.next();
    }
    return bounds;
}

bool BoundLifetimes::peek(const Cursor& input) {
    return input.peek_keyword("for") && input.peek_punct('<', 1);
}

Result<BoundLifetimes> BoundLifetimes::parse(Cursor& input) {
    Cursor start = input.fork();
    BoundLifetimes out;
    TRY(parse_keyword(input, "for"));
    TRY(input.parse_one_punct('<'));
    while (!input.peek_punct('>')) {
        out.lifetimes.push_back(TRY(Lifetime::parse(input)));
        if (input.peek_punct('>')) {
            break;
        }
        TRY(input.parse_one_punct(','));
    }
    // The loop is left only in front of a `>`, since at the end of input Lifetime::parse fails
    // first. `for<>` and a trailing comma both get here.
    input.next();
    out.tokens = tokens_between(start, input);
    return out;
}

}  // namespace syntax
