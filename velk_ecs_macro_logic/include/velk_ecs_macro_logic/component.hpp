#pragma once

// The component derive logic: the helper attributes a type carries for its
// component implementation (`component`, `require`, `relationship`,
// `relationship_target`), read into one record, and the generators of the
// ECS library's component, relationship and relationship-target trait
// implementations from that record.
//
// Parsing returns the first error; generation returns tokens (the lifetime
// check is its only failure). `ecs` is always the tokens of the resolved ECS
// crate path (`velk_ecs`, `::velk::ecs`).

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/error.hpp"
#include "syntax/expr.hpp"
#include "syntax/item.hpp"
#include "syntax/keyword.hpp"
#include "syntax/path.hpp"
#include "syntax/type.hpp"
#include "tokens/token.hpp"

namespace velk_ecs_macro_logic {

using syntax::Cursor;
using syntax::Error;
using syntax::Result;
using tokens::Ident;
using tokens::Span;
using tokens::TokenStream;

// The keywords of the two relationship attributes' arguments.
namespace kw {
using relationship_target = syntax::CustomKeyword<"relationship_target">;
using linked_spawn = syntax::CustomKeyword<"linked_spawn">;
using allow_self_referential = syntax::CustomKeyword<"allow_self_referential">;
using relationship = syntax::CustomKeyword<"relationship">;
}  // namespace kw

enum class StorageTy { Table, SparseSet };

// `ECS::component::StorageType::Table` or `...::SparseSet`.
TokenStream storage_path(const TokenStream& ecs, StorageTy storage);

// One entry of `#[require(...)]`: the required component's type path and
// the closure (`|| ...`) that makes its value, absent for its default.
struct Require {
    syntax::Path path;
    std::optional<TokenStream> func;

    // One entry; stops before the `,` that separates entries.
    static Result<Require> parse(Cursor& input);
};

// The first character of a segment's identifier as written: `r` for a raw
// identifier, whose text begins with `r#`.
char32_t segment_first_char(const syntax::PathSegment& segment);

// `#[relationship(relationship_target = T, allow_self_referential)]`
struct Relationship {
    syntax::Type relationship_target;
    bool allow_self_referential = false;

    // The whole argument of the attribute.
    static Result<Relationship> parse(Cursor& input);
};

// `#[relationship_target(relationship = R, linked_spawn)]`
struct RelationshipTarget {
    syntax::Type relationship;
    bool linked_spawn = false;

    // The whole argument of the attribute.
    static Result<RelationshipTarget> parse(Cursor& input);
};

// The errors of a relationship or relationship-target attribute that names
// no type, at the cursor's current span (the closing parenthesis once the
// arguments are read).
Error missing_relationship_target_error(const Cursor& input);
Error missing_relationship_error(const Cursor& input);

// The value of a hook key of `#[component(...)]`.
struct HookAttributeKind {
    // A path expression: the user's `on_add = path`, or `Self::on_add` for
    // the bare key.
    struct Path {
        syntax::Expr expr;
    };
    // A call expression whose value is the hook.
    struct Call {
        syntax::Expr expr;
    };
    std::variant<Path, Call> value;

    // The optional `= EXPR` after a hook key; `default_path` yields the
    // bare key's path (`Self::on_add`) and is called only without a value.
    static Result<HookAttributeKind> parse(Cursor& input, syntax::Expr (*default_path)());
    static Result<HookAttributeKind> from_expr(syntax::Expr expr);

    // The hook as something callable with the deferred world and the hook
    // context.
    TokenStream to_token_stream(const TokenStream& ecs) const;
};

// The value of the key `map_entities` of `#[component(...)]`.
struct MapEntitiesAttributeKind {
    // `map_entities = path`
    struct Path {
        syntax::Expr expr;
    };
    // The bare key: the type's own `MapEntities` implementation.
    struct Default {};
    std::variant<Path, Default> value;

    static Result<MapEntitiesAttributeKind> parse(Cursor& input);
    static Result<MapEntitiesAttributeKind> from_expr(syntax::Expr expr);

    // The function to call with `(this, mapper)`.
    TokenStream to_token_stream(const TokenStream& ecs) const;
};

// A type's parsed component attributes.
struct DeriveComponent {
    std::optional<StorageTy> storage;
    std::optional<std::vector<Require>> requires_;  // `requires` is a C++ keyword
    std::optional<HookAttributeKind> on_add;
    std::optional<HookAttributeKind> on_insert;
    std::optional<HookAttributeKind> on_discard;
    std::optional<HookAttributeKind> on_remove;
    std::optional<HookAttributeKind> on_despawn;
    std::optional<Relationship> relationship;
    std::optional<RelationshipTarget> relationship_target;
    bool immutable = false;
    bool summary_tick = false;
    std::optional<syntax::Expr> clone_behavior;
    std::optional<MapEntitiesAttributeKind> map_entities;
    // Whole statements the component implementation registers after those
    // of `requires_`; the scene-component derive adds one.
    std::vector<TokenStream> extra_required_registrations;

    // Reads the item's own attributes in order; the first error ends it.
    static Result<DeriveComponent> parse(const syntax::DeriveInput& input);

    // The `ECS::component::Component` implementation, followed by the
    // relationship and relationship-target implementations (or their compile
    // errors). Adds `Self: Send + Sync + 'static` to the item's where clause.
    // Fails only with the lifetime errors, one per lifetime parameter that is
    // not bounded by `'static`.
    Result<TokenStream> impl_component(syntax::DeriveInput& ast, const TokenStream& ecs,
                                       StorageTy default_storage) &&;

    // Nothing without the attribute; else the implementation or its error.
    std::optional<Result<TokenStream>> derive_relationship(const syntax::DeriveInput& ast,
                                                           const TokenStream& ecs) const;
    std::optional<Result<TokenStream>> derive_relationship_target(const syntax::DeriveInput& ast,
                                                                  const TokenStream& ecs) const;
};

// `fn NAME() -> Option<ECS::lifecycle::ComponentHook> { Some(HOOK) }` for
// the hooks to run in list order; nothing for an empty list.
TokenStream hook_register_function_call(const TokenStream& ecs, TokenStream name,
                                        const std::vector<TokenStream>& hooks);

// The field that holds a relationship's entity or a relationship target's
// collection, and its position among the struct's fields.
struct RelationshipField {
    const syntax::Field* field;
    std::size_t index;
};
Result<RelationshipField> relationship_field(const syntax::Fields& fields,
                                             std::string_view derive_name, Span span);

// The member through which generated code reaches the selected field: its
// name, or in a tuple struct its position (an unsuffixed integer literal at
// the call site).
tokens::TokenTree relationship_member(const RelationshipField& selected);

}  // namespace velk_ecs_macro_logic
