// Field and argument values, with the generation context and without it.

#include "tokens/quote.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// Renders a parsed value as Rust tokens through two overloads of to_tokens, both appending to
// `out`, so the order of the writes is the order in the generated code. The one with the context
// renders types, entity references and ranges through it, passes literals on to the one without
// it, and hoists what remains. The one without it writes each form directly and recurses into
// tuple elements and range sides; an entity reference there becomes a compile error in the output.
// Both put range sides through the same helper.
bool is_range(const VsnValue& value) {
    return std::holds_alternative<VsnValue::Range>(value.v);
}

// A range side that is itself a range goes in parentheses: `0..1..2` is no
// Rust, `0..(1..2)` is.
template <class WriteSide>
void push_range_side(TokenStream& out, const VsnValue& side, WriteSide write) {
    // `side` is inspected only for its kind. The callback does the rendering, which lets both
    // overloads of to_tokens share this helper.
    if (is_range(side)) {
        TokenStream inner;
        write(inner);
        group(out, Delimiter::Parenthesis, std::move(inner));
    } else {
        write(out);
    }
}

}  // namespace

void to_tokens(const VsnValue& value, VsnCodegenCtx& ctx, TokenStream& out) {
    // The generic lambda at the end catches just the alternatives without a handler of their own,
    // because a non-template match wins over it. An alternative added to VsnValue would therefore
    // compile and be hoisted without notice.
    std::visit(Overloaded{
                   [&](const VsnValue::LitValue&) { to_tokens(value, out); },
                   [&](const VsnValue::Type& type) { init_tokens(type.type, ctx, out); },
                   [&](const VsnValue::EntityRef& ref) {
                       // `ECS::template::EntityTemplate::from_reference(LOCATION, INDEX, _call_id)`
                       std::size_t index = ctx.entity_refs.get(ref.ident.written());
                       // The name was turned into an index above, before anything is written; the
                       // output carries that number and not the name.
                       crate_path(out, ctx.ecs(), {"template", "EntityTemplate", "from_reference"});
                       TokenStream args;
                       // Five trees: the location counted as one, a comma, the index, a second
                       // comma and `_call_id`.
                       args.reserve(5);
                       args.append(ctx.location);
                       punct(args, ',');
                       args.push(usize_literal(index));
                       punct(args, ',');
                       ident(args, "_call_id");
                       group(out, Delimiter::Parenthesis, std::move(args));
                   },
                   [&](const VsnValue::Range& range) {
                       // The start is rendered (and its values hoisted) before the end.
                       push_range_side(out, *range.start, [&](TokenStream& side) {
                           to_tokens(*range.start, ctx, side);
                       });
                       range_op(out, range.inclusive);
                       // The end gets the same context as the start, so an entity reference or an
                       // expression inside a range is indexed or hoisted exactly as it would be
                       // outside one.
                       push_range_side(out, *range.end, [&](TokenStream& side) {
                           to_tokens(*range.end, ctx, side);
                       });
                   },
                   // Expressions, closures, identifiers and tuples.
                   [&](const auto&) { out.push(ctx.hoisted.hoist(value)); },
               },
               value.v);
}

Result<TokenStream> to_tokens(const VsnValue& value, VsnCodegenCtx& ctx) {
    TokenStream out;
    // This overload returns nothing that could signal a failure, so the Result made here always
    // holds a stream.
    to_tokens(value, ctx, out);
    return out;
}

namespace {

bool is_string_literal(const Lit& lit) {
    // `true` and `false` are not literal tokens, so this test has to come before literal() is
    // asked for a kind.
    if (!lit.token.is_literal()) {
        return false;  // `true` / `false`
    }
    tokens::LiteralKind kind = lit.token.literal().kind();
    return kind == tokens::LiteralKind::Str || kind == tokens::LiteralKind::RawStr;
}

bool has_suffix(const Lit& lit) {
    return lit.token.is_literal() && !lit.token.literal().suffix().empty();
}

}  // namespace

void to_tokens(const VsnValue& value, TokenStream& out) {
    std::visit(
        Overloaded{
            [&](const VsnValue::Expression& e) {
                // The braces turn the tokens into one Rust block, so what into_call appends
                // applies to the result of all of them and not just to the last operand.
                group(out, Delimiter::Brace, TokenStream(e.tokens));
                into_call(out);
            },
            [&](const VsnValue::Closure& c) {
                // A call written after a bare closure would belong to its body: `|x| x.f()` calls
                // `f` on `x`, while `(|x| x).f()` calls it on the closure.
                group(out, Delimiter::Parenthesis, TokenStream(c.tokens));
                into_call(out);
            },
            [&](const VsnValue::IdentValue& i) {
                TokenStream inner;
                inner.push(i.ident);
                group(out, Delimiter::Parenthesis, std::move(inner));
                into_call(out);
            },
            [&](const VsnValue::LitValue& l) {
                // Three outcomes: `"a"` is written with the call after it, `5u8` is put in
                // parentheses first, and `5` or `true` stay bare, which leaves the type of an
                // unsuffixed number to Rust's inference.
                if (is_string_literal(l.lit)) {
                    l.lit.to_tokens(out);
                    into_call(out);
                } else if (has_suffix(l.lit)) {
                    TokenStream inner;
                    l.lit.to_tokens(inner);
                    group(out, Delimiter::Parenthesis, std::move(inner));
                    into_call(out);
                } else {
                    l.lit.to_tokens(out);
                }
            },
            [&](const VsnValue::Type& t) { literal_free(t.type, out); },
            [&](const VsnValue::Tuple& t) {
                TokenStream inner;
                for (std::size_t i = 0; i < t.tuple.values.size(); ++i) {
                    if (i > 0) {
                        punct(inner, ',');
                    }
                    // Elements go through this same overload, so an entity reference in a nested
                    // tuple also ends in the compile error below.
                    to_tokens(t.tuple.values[i], inner);
                }
                group(out, Delimiter::Parenthesis, std::move(inner));
            },
            [&](const VsnValue::EntityRef& r) {
                // Without the context there is no name table to give an index.
                compile_error(out, r.ident.span,
                              "Entity reference `#" + r.ident.written() +
                                  "` cannot be used inside a tuple or a struct update base; "
                                  "write this value as a Rust expression inside `{ }` instead");
            },
            [&](const VsnValue::Range& r) {
                // Start, operator, end, as in the other overload, but with no context to pass on:
                // an entity reference on either side yields the compile error above.
                push_range_side(out, *r.start,
                                [&](TokenStream& side) { to_tokens(*r.start, side); });
                range_op(out, r.inclusive);
                push_range_side(out, *r.end, [&](TokenStream& side) { to_tokens(*r.end, side); });
            },
        },
        value.v);
}

}  // namespace vsn
