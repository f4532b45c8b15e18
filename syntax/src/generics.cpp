/*
 * Reads a generic parameter list and a where clause from a token cursor and writes them back in
 * three shapes: as declared, as the parameters of an `impl`, and as the bare arguments of a type.
 * Bounds are parsed only to find where they end; what is stored is the run of tokens between a
 * forked cursor and the advanced one, and the writers append it unchanged. Generics::parse stops
 * after the `>`, so a caller reads the where clause separately and stores it in `where_clause`.
 * The views made by split_for_impl point into the Generics, which must outlive them and stay in
 * place.
 */
#include "syntax/generics.hpp"

#include "syntax/ident.hpp"
#include "syntax/lit.hpp"

namespace syntax {

namespace {

// The source commas are not stored, so each one written here takes the call-site span.
Punct comma() {
    return Punct{',', Spacing::Alone, Span::call_site()};
}

// `'b + 'c` after the `:` of a lifetime parameter or predicate; may be empty.
Result<std::vector<Lifetime>> parse_lifetime_bounds(Cursor& input) {
    std::vector<Lifetime> out;
    while (Lifetime::peek(input)) {
        out.push_back(TRY(Lifetime::parse(input)));
        if (!input.peek_punct('+')) {
            break;
        }
        // A trailing `+` is accepted: in `'b + >` the plus is consumed, the loop test then fails
        // on `>`, and the result is the one lifetime `'b`.
        input.next();
    }
    return out;
}

Result<LifetimeParam> parse_lifetime_param(Cursor& input, std::vector<Attribute> attrs) {
    LifetimeParam p;
    p.attrs = std::move(attrs);
    p.lifetime = TRY(Lifetime::parse(input));
    // A `::` also begins with `:`, so the second test keeps a path separator from being read as
    // the start of bounds. `'a:` with nothing after it is accepted and leaves `colon` set with no
    // bounds.
    if (input.peek_punct(':') && !input.peek_puncts("::")) {
        p.colon = input.next().punct();
        // Forked after the colon, so `bounds_tokens` leaves it out; the writers push `colon`
        // themselves and would otherwise write it twice.
        Cursor start = input.fork();
        p.bounds = TRY(parse_lifetime_bounds(input));
        p.bounds_tokens = tokens_between(start, input);
    }
    return p;
}

// The order is fixed as name, bounds, default. `T: Copy = u8` gives `bounds_tokens` holding `Copy`
// and `default_type` holding `u8`; either part may be absent, and its sign (`colon` or `eq`) then
// stays unset.
Result<TypeParam> parse_type_param(Cursor& input, std::vector<Attribute> attrs) {
    TypeParam p;
    p.attrs = std::move(attrs);
    p.ident = TRY(parse_ident(input));
    if (input.peek_punct(':') && !input.peek_puncts("::")) {
        p.colon = input.next().punct();
        Cursor start = input.fork();
        p.bounds = TRY(parse_bounds_opt(input));
        p.bounds_tokens = tokens_between(start, input);
    }
    if (input.peek_punct('=') && !input.peek_puncts("==")) {
        p.eq = input.next().punct();
        p.default_type = TRY(Type::parse(input));
    }
    return p;
}

Result<ConstParam> parse_const_param(Cursor& input, std::vector<Attribute> attrs) {
    ConstParam p;
    p.attrs = std::move(attrs);
    p.const_token = TRY(parse_keyword(input, "const"));
    p.ident = TRY(parse_ident(input));
    Span colon = TRY(input.parse_one_punct(':'));
    // parse_one_punct gives back only a span, so the token is rebuilt here, with Alone spacing to
    // keep it from joining what follows.
    p.colon = Punct{':', Spacing::Alone, colon};
    p.ty = TRY(Type::parse(input));
    if (input.peek_punct('=') && !input.peek_puncts("==")) {
        p.eq = input.next().punct();
        // A literal, a negative literal, a block or a path to a constant.
        Cursor start = input.fork();
        // A brace group is a single token tree, so one next() passes the whole block whatever it
        // contains.
        if (input.peek_group(Delimiter::Brace)) {
            input.next();
        } else if (Lit::peek(input)) {
            TRY(Lit::parse(input));
        } else {
            // In expression style a bare `<` after a name is not taken as the start of arguments;
            // only `::<` is.
            TRY(Path::parse_in_expr(input));
        }
        p.default_value = tokens_between(start, input);
    }
    return p;
}

void push_attrs(TokenStream& out, const std::vector<Attribute>& attrs) {
    for (const Attribute& a : attrs) {
        a.to_tokens(out);
    }
}

// A parameter list built in code has no `<` of its own, in which case a default span stands in;
// otherwise the bracket keeps its source position.
Punct open_angle(const Generics& g) {
    return g.lt ? Punct{'<', Spacing::Alone, g.lt->span} : Punct{'<', Spacing::Alone, Span()};
}
Punct close_angle(const Generics& g) {
    return g.gt ? Punct{'>', Spacing::Alone, g.gt->span} : Punct{'>', Spacing::Alone, Span()};
}

// A `:` written alone, so that it never joins what the impl puts after it.
Punct alone(Punct p) {
    p.spacing = Spacing::Alone;
    return p;
}

// Lifetimes first, then type and const parameters, each in source order.
template <class F>
void for_each_in_impl_order(const Generics& g, F&& f) {
    for (const GenericParam& p : g.params) {
        if (std::holds_alternative<LifetimeParam>(p)) {
            f(p);
        }
    }
    for (const GenericParam& p : g.params) {
        if (!std::holds_alternative<LifetimeParam>(p)) {
            f(p);
        }
    }
}

// `<P, P, ...>` with the parameters in impl order, each written by `write`;
// nothing when there are none.
template <class F>
void write_params(TokenStream& out, const Generics& g, F&& write) {
    if (g.params.empty()) {
        return;
    }
    out.push(open_angle(g));
    // The visits do not follow the index order of `params`, so a flag rather than an index decides
    // whether a comma is due.
    bool first = true;
    for_each_in_impl_order(g, [&](const GenericParam& param) {
        if (!first) {
            out.push(comma());
        }
        first = false;
        write(param);
    });
    out.push(close_angle(g));
}

}  // namespace

// The parsed pieces are thrown away; parsing serves to check the predicate and to find its end,
// and the tokens passed over become the result.
Result<WherePredicate> WherePredicate::parse(Cursor& input) {
    Cursor start = input.fork();
    if (Lifetime::peek(input)) {
        TRY(Lifetime::parse(input));
        TRY(input.parse_one_punct(':'));
        TRY(parse_lifetime_bounds(input));
    } else {
        // A `for<'a>` prefix is optional and belongs only to a predicate on a type, such as
        // `for<'a> F: Fn(&'a u8)`.
        if (BoundLifetimes::peek(input)) {
            TRY(BoundLifetimes::parse(input));
        }
        TRY(Type::parse(input));
        TRY(input.parse_one_punct(':'));
        TRY(parse_bounds_opt(input));
    }
    return WherePredicate{tokens_between(start, input)};
}

Result<WhereClause> WhereClause::parse(Cursor& input) {
    WhereClause clause;
    clause.where_token = TRY(parse_keyword(input, "where"));
    // These are the tokens that may follow a where clause. Testing them before each predicate
    // accepts both an empty clause, `where {`, and a trailing comma, `where T: Copy, {`.
    while (!input.at_end() && !input.peek_group(Delimiter::Brace) && !input.peek_punct(';') &&
           !input.peek_punct('=')) {
        clause.predicates.push_back(TRY(WherePredicate::parse(input)));
        // Without a comma the clause is over; whatever comes next is left for the caller to accept
        // or refuse.
        if (!input.peek_punct(',')) {
            break;
        }
        input.next();
    }
    return clause;
}

// No `where` gives an empty optional and consumes nothing, while `where` without predicates gives
// a clause with an empty list.
Result<std::optional<WhereClause>> WhereClause::parse_opt(Cursor& input) {
    if (!input.peek_keyword("where")) {
        return std::optional<WhereClause>();
    }
    return std::optional<WhereClause>(TRY(WhereClause::parse(input)));
}

void WhereClause::to_tokens(TokenStream& out) const {
    // The keyword is left out too, so make_where_clause can be called without adding a predicate
    // and no stray `where` is written.
    if (predicates.empty()) {
        return;
    }
    out.push(where_token);
    for (std::size_t i = 0; i < predicates.size(); ++i) {
        if (i > 0) {
            out.push(comma());
        }
        predicates[i].to_tokens(out);
    }
}

Result<Generics> Generics::parse(Cursor& input) {
    Generics g;
    // A missing `<` is no error: the item simply has no parameters, and the cursor has not moved.
    if (!input.peek_punct('<')) {
        return g;
    }
    g.lt = input.next().punct();
    while (!input.peek_punct('>')) {
        // Tested before the parameter is read, so an unclosed list is reported as a missing `>`
        // rather than as a missing identifier.
        if (input.at_end()) {
            return std::unexpected(input.error("expected `>`"));
        }
        std::vector<Attribute> attrs = TRY(Attribute::parse_outer(input));
        if (Lifetime::peek(input)) {
            g.params.emplace_back(TRY(parse_lifetime_param(input, std::move(attrs))));
        } else if (input.peek_keyword("const")) {
            g.params.emplace_back(TRY(parse_const_param(input, std::move(attrs))));
        } else {
            g.params.emplace_back(TRY(parse_type_param(input, std::move(attrs))));
        }
        if (input.peek_punct('>')) {
            break;
        }
        TRY(input.parse_one_punct(','));
    }
    // The loop test and the break both leave the cursor on `>`, so this token needs no check. The
    // loop test covers `<>` and a trailing comma, the break a list that ends on a parameter.
    g.gt = input.next().punct();
    return g;
}

// Creates the clause on first use, so callers can add predicates without asking whether the source
// had any. The reference is good only while `where_clause` keeps its value.
WhereClause& Generics::make_where_clause() {
    if (!where_clause) {
        where_clause.emplace();
    }
    return *where_clause;
}

// Copies nothing; a null pointer in WhereTokens stands for an absent clause.
SplitGenerics Generics::split_for_impl() const {
    return SplitGenerics{ImplGenerics{this}, TypeGenerics{this},
                         WhereTokens{where_clause ? &*where_clause : nullptr}};
}

// The pointers lead into `params`, so adding or removing parameters can leave them dangling.
std::vector<const LifetimeParam*> Generics::lifetimes() const {
    std::vector<const LifetimeParam*> out;
    for (const GenericParam& p : params) {
        if (const auto* l = std::get_if<LifetimeParam>(&p)) {
            out.push_back(l);
        }
    }
    return out;
}

// Defaults are left out, since Rust does not allow them on `impl` parameters: `<T: Copy = u8>` is
// written as `<T: Copy>`. Attributes and bounds stay.
void ImplGenerics::to_tokens(TokenStream& out) const {
    write_params(out, *generics, [&](const GenericParam& param) {
        if (const auto* l = std::get_if<LifetimeParam>(&param)) {
            push_attrs(out, l->attrs);
            l->lifetime.to_tokens(out);
            if (l->colon) {
                out.push(alone(*l->colon));
                out.append(l->bounds_tokens);
            }
        } else if (const auto* t = std::get_if<TypeParam>(&param)) {
            push_attrs(out, t->attrs);
            out.push(t->ident);
            if (t->colon) {
                out.push(alone(*t->colon));
                out.append(t->bounds_tokens);
            }
        } else {
            const auto& c = std::get<ConstParam>(param);
            push_attrs(out, c.attrs);
            out.push(c.const_token);
            out.push(c.ident);
            out.push(c.colon);
            c.ty.to_tokens(out);
        }
    });
}

// Only names are written, as arguments for the type: `<'a, T: Copy, const N: usize>` becomes `<'a,
// T, N>`. The order is the same as in ImplGenerics, because both go through write_params.
void TypeGenerics::to_tokens(TokenStream& out) const {
    write_params(out, *generics, [&](const GenericParam& param) {
        if (const auto* l = std::get_if<LifetimeParam>(&param)) {
            l->lifetime.to_tokens(out);
        } else if (const auto* t = std::get_if<TypeParam>(&param)) {
            out.push(t->ident);
        } else {
            out.push(std::get<ConstParam>(param).ident);
        }
    });
}

// Writes the declaration in source order with its defaults. The where clause is not written here,
// because its place depends on the item around it.
void Generics::to_tokens(TokenStream& out) const {
    // An `lt` without parameters means that the source said `<>`, which is written back as such.
    if (params.empty() && !lt) {
        return;
    }
    out.push(open_angle(*this));
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) {
            out.push(comma());
        }
        const GenericParam& param = params[i];
        if (const auto* l = std::get_if<LifetimeParam>(&param)) {
            push_attrs(out, l->attrs);
            l->lifetime.to_tokens(out);
            if (l->colon) {
                out.push(*l->colon);
                out.append(l->bounds_tokens);
            }
        } else if (const auto* t = std::get_if<TypeParam>(&param)) {
            push_attrs(out, t->attrs);
            out.push(t->ident);
            if (t->colon) {
                out.push(*t->colon);
                out.append(t->bounds_tokens);
            }
            if (t->eq) {
                out.push(*t->eq);
                // `default_type` is read unchecked on the strength of `eq`, so code that sets one
                // must set the other. The same holds for `default_value` of a const parameter.
                t->default_type->to_tokens(out);
            }
        } else {
            const auto& c = std::get<ConstParam>(param);
            push_attrs(out, c.attrs);
            out.push(c.const_token);
            out.push(c.ident);
            out.push(c.colon);
            c.ty.to_tokens(out);
            if (c.eq) {
                out.push(*c.eq);
                out.append(*c.default_value);
            }
        }
    }
    out.push(close_angle(*this));
}

}  // namespace syntax
