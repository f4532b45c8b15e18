// Field and argument values, with the generation context and without it.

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
void range_side(TokenStream& out, const VsnValue& side, WriteSide write) {
    if (is_range(side)) {
        quote_into<"(#side)">(out, write);
    } else {
        write(out);
    }
}

// A range, the start written (and its values hoisted) before the end.
template <class WriteSide>
void range(TokenStream& out, const VsnValue::Range& range, WriteSide write) {
    auto start = [&](TokenStream& o) {
        range_side(o, *range.start, [&](TokenStream& s) { write(*range.start, s); });
    };
    auto end = [&](TokenStream& o) {
        range_side(o, *range.end, [&](TokenStream& s) { write(*range.end, s); });
    };
    if (range.inclusive) {
        quote_into<"#start ..= #end">(out, start, end);
    } else {
        quote_into<"#start .. #end">(out, start, end);
    }
}

}  // namespace

void to_tokens(const VsnValue& value, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(Overloaded{
                   [&](const VsnValue::LitValue&) { to_tokens(value, out); },
                   [&](const VsnValue::Type& type) { init_tokens(type.type, ctx, out); },
                   [&](const VsnValue::EntityRef& ref) {
                       const std::size_t index = ctx.entity_refs.get(ref.ident.written());
                       quote_into<R"(
                    #ecs::template::EntityTemplate::from_reference(#location, #index, _call_id)
                )">(out, ctx.ecs(), ctx.location, usize_literal(index));
                   },
                   [&](const VsnValue::Range& r) {
                       range(out, r, [&](const VsnValue& side, TokenStream& o) {
                           to_tokens(side, ctx, o);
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

// How a literal value is written: a string literal is converted with
// `.into()`, another literal with a suffix is parenthesised first, anything
// else (`true`, `1.5`) is written as it is.
enum class LitForm { String, Suffixed, Plain };

LitForm lit_form(const Lit& lit) {
    if (!lit.token.is_literal()) {
        return LitForm::Plain;  // `true` / `false`
    }
    const auto [kind, suffix] = lit.token.literal().kind_and_suffix();
    if (kind == tokens::LiteralKind::Str || kind == tokens::LiteralKind::RawStr) {
        return LitForm::String;
    }
    return suffix.empty() ? LitForm::Plain : LitForm::Suffixed;
}

}  // namespace

void to_tokens(const VsnValue& value, TokenStream& out) {
    std::visit(
        Overloaded{
            [&](const VsnValue::Expression& e) { quote_into<"{ #e }.into()">(out, e.tokens); },
            [&](const VsnValue::Closure& c) { quote_into<"(#c).into()">(out, c.tokens); },
            [&](const VsnValue::IdentValue& i) { quote_into<"(#i).into()">(out, i.ident); },
            [&](const VsnValue::LitValue& l) {
                switch (lit_form(l.lit)) {
                    case LitForm::String:
                        quote_into<"#lit.into()">(out, l.lit);
                        break;
                    case LitForm::Suffixed:
                        quote_into<"(#lit).into()">(out, l.lit);
                        break;
                    case LitForm::Plain:
                        l.lit.to_tokens(out);
                        break;
                }
            },
            [&](const VsnValue::Type& t) { literal_free(t.type, out); },
            [&](const VsnValue::Tuple& t) {
                quote_into<"(#(#values),*)">(
                    out, each(t.tuple.values,
                              [](TokenStream& o, const VsnValue& v) { to_tokens(v, o); }));
            },
            [&](const VsnValue::EntityRef& r) {
                // Without the context there is no name table to give an index.
                compile_error(out, r.ident.span,
                              "Entity reference `#" + r.ident.written() +
                                  "` cannot be used inside a tuple or a struct update base; "
                                  "write this value as a Rust expression inside `{ }` instead");
            },
            [&](const VsnValue::Range& r) {
                range(out, r, [](const VsnValue& side, TokenStream& o) { to_tokens(side, o); });
            },
        },
        value.v);
}

}  // namespace vsn
