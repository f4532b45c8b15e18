// The body of the component implementation's `map_entities`.

#include "velk_ecs_macro_logic/map_entities.hpp"

#include <string>
#include <utility>
#include <vector>

#include "support.hpp"
#include "tokens/quote.hpp"

namespace velk_ecs_macro_logic {

using syntax::Field;
using tokens::each;
using tokens::Literal;
using tokens::quote;
using tokens::quote_into;
using tokens::TokenTree;

namespace {

bool marked_entities(const Field& field) {
    for (const syntax::Attribute& attr : field.attrs) {
        if (attr.path_is("entities")) {
            return true;
        }
    }
    return false;
}

// A field's name, or its position (at the call site) in a tuple struct or
// variant.
TokenTree member(const Field& field, std::size_t index) {
    if (field.ident) {
        return *field.ident;
    }
    return Literal(tokens::Text(std::to_string(index)), Span::call_site());
}

// `__self` and the member's text, at the member's span. A raw name is
// joined without its `r#`, which would make no identifier.
Ident binding(const Field& field, std::size_t index) {
    if (field.ident) {
        return Ident(tokens::Text("__self" + field.ident->text), field.ident->span);
    }
    return Ident(tokens::Text("__self" + std::to_string(index)), Span::call_site());
}

std::optional<TokenStream> struct_mapping(const syntax::DataStruct& data, const Ident& this_,
                                          bool has_relationship) {
    // The relationship field is mapped as well; when the struct has none the
    // relationship generators report it, not this.
    std::optional<TokenStream> relationship_tokens;
    if (has_relationship) {
        if (auto selected =
                relationship_field(data.fields, "Relationship", data.struct_token.span)) {
            relationship_tokens = tokens::to_token_stream(*selected->field);
        }
    }
    std::vector<TokenTree> members;
    for (std::size_t i = 0; i < data.fields.fields.size(); ++i) {
        const Field& field = data.fields.fields[i];
        if (marked_entities(field) ||
            (relationship_tokens &&
             detail::same_tokens(tokens::to_token_stream(field), *relationship_tokens))) {
            members.push_back(member(field, i));
        }
    }
    if (members.empty()) {
        return std::nullopt;
    }
    return quote<"#(#this.#members.map_entities(mapper);)*">(this_, std::move(members));
}

// One arm of the match: the variant's marked fields bound by name, each
// mapped in place.
void enum_arm(TokenStream& out, const syntax::Variant& variant) {
    std::vector<TokenTree> members;
    std::vector<Ident> bindings;
    for (std::size_t i = 0; i < variant.fields.fields.size(); ++i) {
        const Field& field = variant.fields.fields[i];
        if (marked_entities(field)) {
            members.push_back(member(field, i));
            bindings.push_back(binding(field, i));
        }
    }
    quote_into<R"(Self::#variant { #(#members: #bindings,)* .. } => {
        #(#bindings.map_entities(mapper);)*
    },)">(out, variant.ident, std::move(members), std::move(bindings));
}

std::optional<TokenStream> enum_mapping(const syntax::DataEnum& data, const Ident& this_) {
    if (data.variants.empty()) {
        return std::nullopt;
    }
    return quote<"match #this { #(#arms)* _ => {} }">(this_, each(data.variants, enum_arm));
}

}  // namespace

TokenStream MapEntitiesAttributeKind::to_token_stream(const TokenStream& ecs) const {
    return std::visit(
        detail::Overloaded{
            [](const Path& path) { return path.expr.tokens; },
            [&](const Default&) {
                return quote<"<Self as #ecs::entity::MapEntities>::map_entities">(ecs);
            },
        },
        value);
}

std::optional<TokenStream> map_entities(const syntax::Data& data, const TokenStream& ecs,
                                        const Ident& this_, bool is_relationship,
                                        bool is_relationship_target,
                                        const std::optional<MapEntitiesAttributeKind>& kind) {
    if (kind) {
        return quote<"#map(#this, mapper)">(kind->to_token_stream(ecs), this_);
    }
    return std::visit(
        detail::Overloaded{
            [&](const syntax::DataStruct& s) {
                return struct_mapping(s, this_, is_relationship || is_relationship_target);
            },
            [&](const syntax::DataEnum& e) { return enum_mapping(e, this_); },
            [](const syntax::DataUnion&) -> std::optional<TokenStream> { return std::nullopt; },
        },
        data);
}

}  // namespace velk_ecs_macro_logic
