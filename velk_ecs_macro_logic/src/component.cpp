// The `ECS::component::Component` implementation of a type, built from its
// parsed component attributes.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support.hpp"
#include "tokens/display.hpp"
#include "tokens/escape.hpp"
#include "tokens/quote.hpp"
#include "velk_ecs_macro_logic/component.hpp"
#include "velk_ecs_macro_logic/map_entities.hpp"
#include "velk_macro_utils/fq_std.hpp"

namespace velk_ecs_macro_logic {

using tokens::quote;
using tokens::quote_into;
using velk_macro_utils::FQDefault;
using velk_macro_utils::FQOption;
using velk_macro_utils::FQSend;
using velk_macro_utils::FQSync;

namespace {

// One error per lifetime parameter without a `'static` bound, in order: a
// component outlives any borrow.
std::optional<Error> lifetime_errors(const syntax::Generics& generics) {
    // Stays empty when no parameter offends, which the caller takes as success.
    std::optional<Error> errors;
    for (const syntax::LifetimeParam* param : generics.lifetimes()) {
        bool is_static = false;
        for (const syntax::Lifetime& bound : param->bounds) {
            // One `'static` among the bounds is enough, wherever it stands in the list.
            is_static = is_static || bound.ident.text == "static";
        }
        if (is_static) {
            continue;
        }
        Error error(param->span(), "Lifetimes must be 'static");
        // Later errors are joined to the first so that the user sees them all at once: `<'a, 'b:
        // 'static, 'c>` reports `'a` and `'c` together.
        if (errors) {
            errors->combine(std::move(error));
        } else {
            errors = std::move(error);
        }
    }
    return errors;
}

// A relationship generator's implementation, or its error as a compile error.
std::optional<TokenStream> rendered(std::optional<Result<TokenStream>> generated) {
    // The outer optional says whether the attribute is present, the inner result whether
    // generation worked. A failure still yields tokens, so `has_value()` on the outcome means
    // "attribute present", not "generated without error", and the component implementation is
    // still written beside the compile error.
    if (!generated) {
        return std::nullopt;
    }
    if (!*generated) {
        return generated->error().to_compile_error();
    }
    return std::move(**generated);
}

// The registration of one required component, with the closure that makes
// its value or else its default.
void registration(TokenStream& out, const Require& require) {
    // `func` is itself a closure, so it needs the parentheses before it can be called: `(||
    // A(1))()`. The type written on `x` tells `into()` what to convert to.
    if (require.func) {
        quote_into<
            "required_components.register_required::<#path>(|| { let x: #path = "
            "(#func)().into(); x });">(out, require.path, *require.func);
    } else {
        // Passes the `default` function itself, uncalled, as the maker of the value.
        quote_into<
            "required_components.register_required::<#path>(<#path as "
            "#default>::default);">(out, require.path, FQDefault{});
    }
}

// `#[doc = "**Required Components**: [`A`], [`B`]. ..."]`
TokenStream required_components_doc(const std::vector<Require>& requires_) {
    std::string text = "**Required Components**: ";
    for (std::size_t i = 0; i < requires_.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += "[`" + tokens::to_string(tokens::to_token_stream(requires_[i].path)) + "`]";
    }
    text +=
        ". \n\n A component's Required Components are inserted whenever it is inserted. Note "
        "that this will also insert the required components _of_ the required components, "
        "recursively, in depth-first order.";
    // `#[doc = ...]` takes a string literal, so the finished text is turned into one literal token
    // before it is spliced in.
    tokens::Literal literal(tokens::Text(tokens::string_literal_text(text)), Span::call_site());
    return quote<"#[doc = #text]">(std::move(literal));
}

// Picks the body by precedence: relationship first, then the default, then the user's expression.
// In the first two, the run of `&` puts the receiver behind several references. Rust's method
// lookup peels them off one at a time, so the number of `&` matters when several implementations
// could apply. The `use` lines bring into scope the names that lookup depends on.
TokenStream clone_behavior_body(const TokenStream& ecs, bool relationship,
                                const std::optional<syntax::Expr>& clone_behavior) {
    if (relationship) {
        return quote<R"(
            use #ecs::relationship::{
                RelationshipCloneBehaviorBase, RelationshipCloneBehaviorViaClone,
                RelationshipCloneBehaviorViaReflect, RelationshipTargetCloneBehaviorViaClone,
                RelationshipTargetCloneBehaviorViaReflect, RelationshipTargetCloneBehaviorHierarchy
            };
            (&&&&&&& #ecs::relationship::RelationshipCloneBehaviorSpecialization::<Self>::default())
                .default_clone_behavior())">(ecs);
    }
    if (!clone_behavior) {
        return quote<R"(
            use #ecs::component::{DefaultCloneBehaviorBase, DefaultCloneBehaviorViaClone};
            (&&& #ecs::component::DefaultCloneBehaviorSpecialization::<Self>::default())
                .default_clone_behavior())">(ecs);
    }
    // `clone_behavior = Ignore` thus becomes `ComponentCloneBehavior::Ignore`.
    return quote<"#ecs::component::ComponentCloneBehavior::#expr">(ecs, *clone_behavior);
}

TokenStream accessor_body(const TokenStream& ecs, const syntax::Data& data, bool relationship,
                          bool relationship_target) {
    // Null for anything but a struct, which then gets `None` as its accessor.
    const auto* fields = std::get_if<syntax::DataStruct>(&data);
    if ((relationship || relationship_target) && fields != nullptr) {
        // A missing field is reported by the relationship generators.
        if (auto selected =
                relationship_field(fields->fields, "Relationship", fields->struct_token.span)) {
            // A relationship takes precedence if a type carries both attributes. Its accessor
            // needs the field's offset, so `#member` is a name or, in a tuple struct, a position,
            // as in `offset_of!(Self, 0)`. The target's accessor takes no offset.
            if (relationship) {
                return quote<R"(#option::Some(unsafe {
                    #ecs::relationship::ComponentRelationshipAccessor::<Self>::relationship(
                        ::core::mem::offset_of!(Self, #member)
                    )
                }))">(FQOption{}, ecs, relationship_member(*selected));
            }
            return quote<
                "#option::Some(#ecs::relationship::ComponentRelationshipAccessor::<Self>::"
                "relationship_target())">(FQOption{}, ecs);
        }
    }
    return quote<"#option::None">(FQOption{});
}

}  // namespace

TokenStream storage_path(const TokenStream& ecs, StorageTy storage) {
    // There is no `default` case, so a compiler can warn when an enumerator is added and not
    // handled; `Table` leaves the switch for the final return.
    switch (storage) {
        case StorageTy::SparseSet:
            return quote<"#ecs::component::StorageType::SparseSet">(ecs);
        case StorageTy::Table:
            break;
    }
    return quote<"#ecs::component::StorageType::Table">(ecs);
}

// Callable only on an rvalue because it moves parts of the record into the output, so the record
// is spent afterwards. It also changes `ast`: a second call on the same item would add the `Self`
// predicate again.
Result<TokenStream> DeriveComponent::impl_component(syntax::DeriveInput& ast,
                                                    const TokenStream& ecs,
                                                    StorageTy default_storage) && {
    // Checked before anything else, so that a failure leaves `ast` untouched.
    if (std::optional<Error> errors = lifetime_errors(ast.generics)) {
        return std::unexpected(std::move(*errors));
    }

    // Generated before the predicate below joins the where clause, which the
    // relationship implementations do not carry.
    std::optional<TokenStream> rel = rendered(derive_relationship(ast, ecs));
    std::optional<TokenStream> rt = rendered(derive_relationship_target(ast, ecs));

    // Must be spelled like the `this` parameter in the template below, since the mapping's body
    // refers to that parameter through it.
    const Ident this_ = detail::call_site_ident("this");
    std::optional<TokenStream> mapent;
    // The qualified name is needed: inside this member function a plain `map_entities` means the
    // data member, which is passed as the last argument.
    if (std::optional<TokenStream> mapping = velk_ecs_macro_logic::map_entities(
            ast.data, ecs, this_, rel.has_value(), rt.has_value(), map_entities)) {
        mapent = quote<R"(
            fn map_entities<M: #ecs::entity::EntityMapper>(this: &mut Self, mapper: &mut M) {
                use #ecs::entity::MapEntities;
                #mapping
            })">(ecs, std::move(*mapping));
    }

    std::optional<TokenStream> summary;
    if (summary_tick) {
        summary = quote<"const HAS_SUMMARY_TICK: bool = true;">();
    }

    // The user's hook runs first, then those the relationships bring.
    auto user_hook = [&](const std::optional<HookAttributeKind>& hook) {
        // Holds the user's hook or nothing; the order of later additions is the order in which the
        // hooks run.
        std::vector<TokenStream> list;
        if (hook) {
            list.push_back(hook->to_token_stream(ecs));
        }
        return list;
    };
    std::vector<TokenStream> add_hooks = user_hook(on_add);
    std::vector<TokenStream> insert_hooks = user_hook(on_insert);
    std::vector<TokenStream> discard_hooks = user_hook(on_discard);
    std::vector<TokenStream> remove_hooks = user_hook(on_remove);
    std::vector<TokenStream> despawn_hooks = user_hook(on_despawn);
    // With `on_insert = f` on a relationship, the insert list becomes `f`, then
    // `Relationship::on_insert`. The add and remove lists never gain an entry here.
    if (rel) {
        insert_hooks.push_back(quote<"<Self as #ecs::relationship::Relationship>::on_insert">(ecs));
        discard_hooks.push_back(
            quote<"<Self as #ecs::relationship::Relationship>::on_discard">(ecs));
    }
    if (rt) {
        discard_hooks.push_back(
            quote<"<Self as #ecs::relationship::RelationshipTarget>::on_discard">(ecs));
        // `rt` has a value only when the attribute was given, so `relationship_target` can be
        // dereferenced here.
        if (relationship_target->linked_spawn) {
            despawn_hooks.push_back(
                quote<"<Self as #ecs::relationship::RelationshipTarget>::on_despawn">(ecs));
        }
    }
    // An empty list gives no tokens, so a hook that nobody asked for has no function in the
    // implementation.
    auto hook_function = [&](std::string_view name, const std::vector<TokenStream>& hooks) {
        TokenStream name_tokens;
        name_tokens.push(detail::call_site_ident(name));
        return hook_register_function_call(ecs, std::move(name_tokens), hooks);
    };

    std::optional<TokenStream> doc;
    // A view into `requires_`, which must therefore stay unmoved and unchanged until the final
    // `quote` has run. Without the attribute it is empty and registers nothing.
    std::span<const Require> required;
    if (requires_) {
        doc = required_components_doc(*requires_);
        required = *requires_;
    }

    ast.generics.make_where_clause().push(
        quote<"Self: #send + #sync + 'static">(FQSend{}, FQSync{}));
    // Split only after the predicate is pushed, so that the where clause written below includes
    // it.
    const syntax::SplitGenerics split = ast.generics.split_for_impl();

    const bool any_relationship = rel.has_value() || rt.has_value();
    // Arguments match the placeholders in order of first appearance, and a repeated one such as
    // `#ecs` is passed once. A new placeholder therefore needs its argument at the matching
    // position in the list. A relationship is made `Immutable` even without the `immutable` key,
    // and `default_storage` applies only when no `storage` key was given.
    return quote<R"(
        #doc
        impl #implgen #ecs::component::Component for #ident #tygen #where {
            const STORAGE_TYPE: #ecs::component::StorageType = #storage;
            type Mutability = #mutability;
            fn register_required_components(
                _requiree: #ecs::component::ComponentId,
                required_components: &mut #ecs::component::RequiredComponentsRegistrator,
            ) {
                #(#required)*
                #(#extra)*
            }
            #on_add #on_insert #on_discard #on_remove #on_despawn
            fn clone_behavior() -> #ecs::component::ComponentCloneBehavior {
                #clone
            }
            #mapent
            fn relationship_accessor() -> #option<#ecs::relationship::ComponentRelationshipAccessor<Self>> {
                #accessor
            }
            #summary
        }
        #rel #rt)">(std::move(doc), split.impl_generics, ecs, ast.ident, split.type_generics,
                    split.where_clause, storage_path(ecs, storage.value_or(default_storage)),
                    immutable || rel ? quote<"#ecs::component::Immutable">(ecs)
                                     : quote<"#ecs::component::Mutable">(ecs),
                    tokens::each(required, registration), std::move(extra_required_registrations),
                    hook_function("on_add", add_hooks), hook_function("on_insert", insert_hooks),
                    hook_function("on_discard", discard_hooks),
                    hook_function("on_remove", remove_hooks),
                    hook_function("on_despawn", despawn_hooks),
                    clone_behavior_body(ecs, any_relationship, clone_behavior), std::move(mapent),
                    FQOption{}, accessor_body(ecs, ast.data, rel.has_value(), rt.has_value()),
                    std::move(summary), std::move(rel), std::move(rt));
}

}  // namespace velk_ecs_macro_logic
