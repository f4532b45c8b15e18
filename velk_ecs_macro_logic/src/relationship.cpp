// The relationship and relationship-target trait implementations, and the
// rule that picks the field holding the entity or the collection.

#include <string>
#include <utility>
#include <vector>

#include "support.hpp"
#include "tokens/quote.hpp"
#include "velk_ecs_macro_logic/component.hpp"
#include "velk_macro_utils/fq_std.hpp"

namespace velk_ecs_macro_logic {

using syntax::DataStruct;
using syntax::Field;
using syntax::Fields;
using tokens::Literal;
using tokens::quote;
using tokens::TokenTree;

namespace {

// Matches on the attribute's path alone; whatever follows the path is not looked at.
bool marked_relationship(const Field& field) {
    for (const syntax::Attribute& attr : field.attrs) {
        if (attr.path_is("relationship")) {
            return true;
        }
    }
    return false;
}

// The only field, else the first one marked `#[relationship]`.
const Field* select_field(const Fields& fields, std::size_t& index) {
    // A lone field needs no mark: `struct S(Entity)` selects position 0. With two or more fields a
    // mark is required.
    if (fields.fields.size() == 1) {
        index = 0;
        return &fields.fields.front();
    }
    // The loop stops at the first mark, so later ones are not looked at. With no field or no mark
    // the result is null and `index` keeps the value it came with.
    for (std::size_t i = 0; i < fields.fields.size(); ++i) {
        if (marked_relationship(fields.fields[i])) {
            index = i;
            return &fields.fields[i];
        }
    }
    return nullptr;
}

// The index becomes a bare number token, so 0 gives `0`, which fits both `self.0` and `Self { 0:
// entity }`.
Literal position(std::size_t index, Span span) {
    return Literal(tokens::Text(std::to_string(index)), span);
}

// Every member but the selected one, which the constructors fill with
// their defaults; positions of a tuple struct carry their field type's span.
std::vector<TokenTree> other_members(const Fields& fields, std::size_t selected) {
    // Skips by index and keeps declaration order: fields `a`, `b`, `c` with `b` selected give `a`
    // and `c`, and a tuple struct of three with 1 selected gives `0` and `2`.
    std::vector<TokenTree> out;
    for (std::size_t i = 0; i < fields.fields.size(); ++i) {
        if (i == selected) {
            continue;
        }
        const Field& field = fields.fields[i];
        // The type's first token is read only after the emptiness check, since an empty stream has
        // no token 0; the call site serves as the span then.
        out.push_back(field.ident ? TokenTree(*field.ident)
                                  : TokenTree(position(i, field.ty.tokens.empty()
                                                              ? Span::call_site()
                                                              : field.ty.tokens[0].span())));
    }
    return out;
}

// Rust's token streams carry booleans as the identifiers `true` and `false`, so no literal is made
// here.
Ident flag(bool value) {
    return detail::call_site_ident(value ? "true" : "false");
}

// The struct and its relationship field, or the error that the item cannot
// have the implementation `derive_name` names.
struct Selected {
    // Points into the `DeriveInput` given to `select_struct`, as does the field pointer inside
    // `field`, so a `Selected` must not outlive that item.
    const DataStruct* data;
    RelationshipField field;
};

// Both generators start here, so an item that cannot carry the trait is turned down before
// anything is quoted. Enums and unions get an error over the whole item; a struct without a usable
// field gets one at its `struct` keyword.
Result<Selected> select_struct(const syntax::DeriveInput& ast, std::string_view derive_name) {
    const auto* data = std::get_if<DataStruct>(&ast.data);
    if (data == nullptr) {
        return std::unexpected(Error(
            ast.start, ast.end, std::string(derive_name) + " can only be derived for structs."));
    }
    RelationshipField field =
        TRY(relationship_field(data->fields, derive_name, data->struct_token.span));
    return Selected{data, field};
}

// For `struct S { a: u8, #[relationship] b: Entity }` the generated `from` sets `b` to the entity
// and `a` to its default, so the type of each unselected field must implement `Default`.
Result<TokenStream> relationship_impl(const Relationship& attr, const syntax::DeriveInput& ast,
                                      const TokenStream& ecs) {
    Selected selected = TRY(select_struct(ast, "Relationship"));
    syntax::SplitGenerics split = ast.generics.split_for_impl();
    // The values follow the order in which the placeholders first appear in the text; `#ecs` and
    // `#member` are passed once though used several times. A new placeholder needs its value at
    // the matching place in the list.
    return quote<R"(
        impl #implgen #ecs::relationship::Relationship for #ident #tygen #where {
            type RelationshipTarget = #target;
            const ALLOW_SELF_REFERENTIAL: bool = #flag;
            #[inline(always)]
            fn get(&self) -> #ecs::entity::Entity {
                self.#member
            }
            #[inline]
            fn from(entity: #ecs::entity::Entity) -> Self {
                Self { #(#others: #default::default(),)* #member: entity }
            }
            #[inline]
            fn set_risky(&mut self, entity: #ecs::entity::Entity) {
                self.#member = entity;
            }
        })">(split.impl_generics, ecs, ast.ident, split.type_generics, split.where_clause,
             attr.relationship_target, flag(attr.allow_self_referential),
             relationship_member(selected.field),
             other_members(selected.data->fields, selected.field.index),
             velk_macro_utils::FQDefault{});
}

// Works like `relationship_impl`, except that the selected field holds the collection: its
// declared type becomes `Collection`, and its visibility is checked before anything is quoted.
Result<TokenStream> relationship_target_impl(const RelationshipTarget& attr,
                                             const syntax::DeriveInput& ast,
                                             const TokenStream& ecs) {
    Selected selected = TRY(select_struct(ast, "RelationshipTarget"));
    const Field& field = *selected.field.field;
    // Users mutating the collection directly could break the relationship's
    // invariants.
    if (!field.vis.is_inherited()) {
        // A field declared `pub` or `pub(crate)` ends here, with the error placed on the whole
        // field.
        return std::unexpected(Error::spanned(
            tokens::to_token_stream(field),
            "The collection in RelationshipTarget must be private to prevent users from directly "
            "mutating it, which could invalidate the correctness of relationships."));
    }
    syntax::SplitGenerics split = ast.generics.split_for_impl();
    return quote<R"(
        impl #implgen #ecs::relationship::RelationshipTarget for #ident #tygen #where {
            const LINKED_SPAWN: bool = #flag;
            type Relationship = #relationship;
            type Collection = #collection;
            #[inline]
            fn collection(&self) -> &Self::Collection {
                &self.#member
            }
            #[inline]
            fn collection_mut_risky(&mut self) -> &mut Self::Collection {
                &mut self.#member
            }
            #[inline]
            fn from_collection_risky(collection: Self::Collection) -> Self {
                Self { #(#others: #default::default(),)* #member: collection }
            }
        })">(
        split.impl_generics, ecs, ast.ident, split.type_generics, split.where_clause,
        flag(attr.linked_spawn), attr.relationship, field.ty, relationship_member(selected.field),
        other_members(selected.data->fields, selected.field.index), velk_macro_utils::FQDefault{});
}

}  // namespace

// Used by both generators here and by the entity mapping, so they agree on which field is
// selected. `derive_name` only words the message and `span` only places it. The returned pointer
// refers into `fields`, which must outlive it.
Result<RelationshipField> relationship_field(const Fields& fields, std::string_view derive_name,
                                             Span span) {
    const std::string name(derive_name);
    std::size_t index = 0;
    switch (fields.kind) {
        case Fields::Kind::Named:
            if (const Field* field = select_field(fields, index)) {
                return RelationshipField{field, index};
            }
            return std::unexpected(Error(
                span, name + " derive expected named structs with a single field or with a field "
                             "annotated with #[relationship]."));
        case Fields::Kind::Unnamed:
            if (const Field* field = select_field(fields, index)) {
                return RelationshipField{field, index};
            }
            return std::unexpected(Error(
                span, name + " derive expected unnamed structs with one field or with a field "
                             "annotated with #[relationship]."));
        case Fields::Kind::Unit:
            break;
    }
    // Unit structs arrive here through the `break`, having no field to select.
    return std::unexpected(
        Error(span, name + " derive expected named or unnamed struct, found unit struct."));
}

// Gives the token that follows `self.`: the field's own name with its span or, in a tuple struct,
// its position.
TokenTree relationship_member(const RelationshipField& selected) {
    if (selected.field->ident) {
        return *selected.field->ident;
    }
    return position(selected.index, Span::call_site());
}

// The result has two layers: no value means the item lacks the attribute, while a value may itself
// be an error. Test the outer layer before the inner one.
std::optional<Result<TokenStream>> DeriveComponent::derive_relationship(
    const syntax::DeriveInput& ast, const TokenStream& ecs) const {
    if (!relationship) {
        return std::nullopt;
    }
    return relationship_impl(*relationship, ast, ecs);
}

// Same two layers as `derive_relationship`; this attribute is tested independently of the other.
std::optional<Result<TokenStream>> DeriveComponent::derive_relationship_target(
    const syntax::DeriveInput& ast, const TokenStream& ecs) const {
    if (!relationship_target) {
        return std::nullopt;
    }
    return relationship_target_impl(*relationship_target, ast, ecs);
}

}  // namespace velk_ecs_macro_logic
