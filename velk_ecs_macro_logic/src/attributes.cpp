// Reading a type's component attributes into one `DeriveComponent`.

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/lit.hpp"
#include "tokens/display.hpp"
#include "velk_ecs_macro_logic/component.hpp"

namespace velk_ecs_macro_logic {

namespace {

// The key of a `component` item is exactly this one identifier.
bool is_key(const syntax::Path& key, std::string_view name) {
    // `get_ident` yields null when the path is not a single identifier, so such a key matches no
    // name here and ends at the "Unsupported attribute" error of `parse_component_key`.
    const Ident* ident = key.get_ident();
    return ident != nullptr && ident->text == name;
}

// `Self::<key>`, the hook a bare hook key names.
template <syntax::FixedString Key>
syntax::Expr default_hook_path() {
    // This expression is built by hand, not parsed, so its kind, path and tokens must be set to
    // agree. `Key` is a template argument, not a parameter, because `HookKey` stores a plain
    // function pointer that takes no arguments.
    syntax::Expr expr;
    expr.kind = syntax::Expr::Kind::Path;
    expr.path = syntax::Path::from_idents({"Self", Key.view()}, false);
    expr.path->to_tokens(expr.tokens);
    return expr;
}

// Ties a key's text to the member it sets and to the maker of its bare-key path, so that one loop
// in `parse_component_key` serves all the hooks.
struct HookKey {
    std::string_view key;
    std::optional<HookAttributeKind> DeriveComponent::* field;
    syntax::Expr (*default_path)();
};

constexpr HookKey kHookKeys[] = {
    {"on_add", &DeriveComponent::on_add, default_hook_path<"on_add">},
    {"on_insert", &DeriveComponent::on_insert, default_hook_path<"on_insert">},
    {"on_discard", &DeriveComponent::on_discard, default_hook_path<"on_discard">},
    {"on_remove", &DeriveComponent::on_remove, default_hook_path<"on_remove">},
    {"on_despawn", &DeriveComponent::on_despawn, default_hook_path<"on_despawn">},
};

// `alternative` completes the second bullet of the message, which lets the hook keys and
// `map_entities` share the wording while offering different choices. The error covers the whole
// rejected expression.
Error not_supported(const syntax::Expr& expr, std::string_view alternative) {
    std::string message =
        "Not supported in this position, please use one of the following:\n- path to function\n- ";
    message += alternative;
    return Error::spanned(expr.tokens, std::move(message));
}

// One item of `#[component(...)]`: reads what its key takes and sets the
// matching setting; a key given again overwrites the earlier value.
Result<void> parse_component_key(syntax::NestedMeta& meta, DeriveComponent& attrs) {
    // Taken by reference: what a key reads here must advance the cursor held by `meta`, not a copy
    // of it.
    Cursor& input = meta.input;
    if (is_key(meta.path, "storage")) {
        TRY(input.expect_punct('='));
        syntax::LitStr value = TRY(syntax::LitStr::parse(input));
        // The comparison is exact and case-sensitive, so `"table"` is rejected.
        if (value.value == "Table") {
            attrs.storage = StorageTy::Table;
        } else if (value.value == "SparseSet") {
            attrs.storage = StorageTy::SparseSet;
        } else {
            return std::unexpected(meta.error("Invalid storage type `" + value.value +
                                              "`, expected 'Table' or 'SparseSet'."));
        }
        return {};
    }
    for (const HookKey& hook : kHookKeys) {
        if (is_key(meta.path, hook.key)) {
            // `.*` binds more loosely than `.`, so this reads as `attrs.*(hook.field)`: the member
            // that the table entry points at.
            attrs.*hook.field = TRY(HookAttributeKind::parse(input, hook.default_path));
            return {};
        }
    }
    // A flag reads nothing after its key; whatever follows is left on the cursor for the caller.
    if (is_key(meta.path, "immutable")) {
        attrs.immutable = true;
        return {};
    }
    if (is_key(meta.path, "summary_tick")) {
        attrs.summary_tick = true;
        return {};
    }
    if (is_key(meta.path, "clone_behavior")) {
        TRY(input.expect_punct('='));
        // Any expression is accepted at this point. `clone_behavior_body` later places it straight
        // after `ComponentCloneBehavior::`, so it has to make sense there.
        attrs.clone_behavior = TRY(syntax::Expr::parse(input));
        return {};
    }
    if (is_key(meta.path, "map_entities")) {
        attrs.map_entities = TRY(MapEntitiesAttributeKind::parse(input));
        return {};
    }
    return std::unexpected(meta.error("Unsupported attribute"));
}

// The entries of one `#[require(...)]`, a trailing comma allowed.
Result<std::vector<Require>> parse_require_list(Cursor& input) {
    std::vector<Require> entries;
    // Each round reads one entry and then either stops at the end or demands a comma. For `A, B,`
    // the second comma is consumed, the loop test finds the end, and two entries are returned. An
    // empty list returns an empty vector.
    while (!input.at_end()) {
        entries.push_back(TRY(Require::parse(input)));
        if (input.at_end()) {
            break;
        }
        TRY(input.parse_one_punct(','));
    }
    return entries;
}

}  // namespace

// Collects everything first and checks the rules that span several attributes after the loop, so
// those rules hold in whatever order the attributes are written. Attributes with other names are
// passed over.
Result<DeriveComponent> DeriveComponent::parse(const syntax::DeriveInput& input) {
    DeriveComponent attrs;
    // The text of every required type so far, across all `require`
    // attributes: each may be required once.
    std::unordered_set<std::string> required;
    for (const syntax::Attribute& attr : input.attrs) {
        if (attr.path_is("component")) {
            // The callback writes into the shared `attrs`, so several `#[component(...)]`
            // attributes add up to one record.
            TRY_VOID(syntax::parse_nested_meta(
                attr, [&](syntax::NestedMeta& meta) { return parse_component_key(meta, attrs); }));
        } else if (attr.path_is("require")) {
            std::vector<Require> entries =
                TRY(attr.parse_args_with<std::vector<Require>>(parse_require_list));
            // Duplicates are looked for before the entries are moved below. The comparison is by
            // token text: `Foo` and `bar::Foo` count as two requirements even if they name the
            // same type.
            for (const Require& entry : entries) {
                TokenStream path = tokens::to_token_stream(entry.path);
                if (!required.insert(tokens::to_string(path)).second) {
                    return std::unexpected(
                        Error::spanned(path, "Duplicate required components are not allowed."));
                }
            }
            if (!attrs.requires_) {
                attrs.requires_ = std::move(entries);
            } else {
                for (Require& entry : entries) {
                    attrs.requires_->push_back(std::move(entry));
                }
            }
        } else if (attr.path_is("relationship")) {
            attrs.relationship = TRY(attr.parse_args_with<Relationship>(Relationship::parse));
        } else if (attr.path_is("relationship_target")) {
            attrs.relationship_target =
                TRY(attr.parse_args_with<RelationshipTarget>(RelationshipTarget::parse));
        }
    }
    // `clone_behavior_body` does not look at the user's expression when there is a relationship
    // target, so the setting is refused here instead of being dropped silently.
    if (attrs.relationship_target && attrs.clone_behavior) {
        return std::unexpected(
            Error::spanned(attrs.clone_behavior->tokens,
                           "A Relationship Target already has its own clone behavior, please "
                           "remove `clone_behavior = ...`"));
    }
    // An unset `storage` compares unequal to `SparseSet` and passes. The record keeps only a flag
    // for `summary_tick`, without its position, so the error covers the whole item.
    if (attrs.summary_tick && attrs.storage == StorageTy::SparseSet) {
        return std::unexpected(
            Error(input.start, input.end,
                  "Summary ticks are only supported for components with table storage."));
    }
    return attrs;
}

// Only peeks for the `=`: with a bare key the cursor stays where it is, ready for the next item.
Result<HookAttributeKind> HookAttributeKind::parse(Cursor& input, syntax::Expr (*default_path)()) {
    if (!input.peek_punct('=')) {
        return HookAttributeKind{Path{default_path()}};
    }
    input.next();
    return from_expr(TRY(syntax::Expr::parse(input)));
}

// `on_add = hook` becomes a `Path` and `on_add = make(1)` a `Call`, while a closure written in
// place is rejected. The two are kept apart because a path is itself the hook, whereas a call has
// to be evaluated to get it.
Result<HookAttributeKind> HookAttributeKind::from_expr(syntax::Expr expr) {
    switch (expr.kind) {
        case syntax::Expr::Kind::Path:
            return HookAttributeKind{Path{std::move(expr)}};
        case syntax::Expr::Kind::Call:
            return HookAttributeKind{Call{std::move(expr)}};
        default:
            return std::unexpected(not_supported(expr, "call to function yielding closure"));
    }
}

Result<MapEntitiesAttributeKind> MapEntitiesAttributeKind::parse(Cursor& input) {
    if (!input.peek_punct('=')) {
        return MapEntitiesAttributeKind{Default{}};
    }
    input.next();
    return from_expr(TRY(syntax::Expr::parse(input)));
}

// Stricter than the hook keys: a call is rejected too, since the value must name the function
// itself.
Result<MapEntitiesAttributeKind> MapEntitiesAttributeKind::from_expr(syntax::Expr expr) {
    if (expr.kind != syntax::Expr::Kind::Path) {
        return std::unexpected(
            not_supported(expr, "nothing to default to MapEntities implementation"));
    }
    return MapEntitiesAttributeKind{Path{std::move(expr)}};
}

}  // namespace velk_ecs_macro_logic
