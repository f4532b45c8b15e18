// The `ECS::component::Component` implementation of a type, built from its
// parsed component attributes.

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
    std::optional<Error> errors;
    for (const syntax::LifetimeParam* param : generics.lifetimes()) {
        bool is_static = false;
        for (const syntax::Lifetime& bound : param->bounds) {
            is_static = is_static || bound.ident.text == "static";
        }
        if (is_static) {
            continue;
        }
        Error error(param->span(), "Lifetimes must be 'static");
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
    if (!generated) {
        return std::nullopt;
    }
    if (!*generated) {
        return generated->error().to_compile_error();
    }
    return std::move(**generated);
}

TokenStream registrations(const std::optional<std::vector<Require>>& requires_,
                          std::vector<TokenStream>& extra) {
    TokenStream out;
    if (requires_) {
        for (const Require& require : *requires_) {
            if (require.func) {
                quote_into(out,
                           "required_components.register_required::<#path>(|| { let x: #path = "
                           "(#func)().into(); x });",
                           {{"path", require.path}, {"func", *require.func}});
            } else {
                quote_into(out,
                           "required_components.register_required::<#path>(<#path as "
                           "#default>::default);",
                           {{"path", require.path}, {"default", FQDefault{}}});
            }
        }
    }
    for (TokenStream& statement : extra) {
        out.append(std::move(statement));
    }
    return out;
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
    tokens::Literal literal(tokens::Text(tokens::string_literal_text(text)), Span::call_site());
    return quote("#[doc = #text]", {{"text", std::move(literal)}});
}

TokenStream clone_behavior_body(const TokenStream& ecs, bool relationship,
                                const std::optional<syntax::Expr>& clone_behavior) {
    if (relationship) {
        return quote(R"(
            use #ecs::relationship::{
                RelationshipCloneBehaviorBase, RelationshipCloneBehaviorViaClone,
                RelationshipCloneBehaviorViaReflect, RelationshipTargetCloneBehaviorViaClone,
                RelationshipTargetCloneBehaviorViaReflect, RelationshipTargetCloneBehaviorHierarchy
            };
            (&&&&&&& #ecs::relationship::RelationshipCloneBehaviorSpecialization::<Self>::default())
                .default_clone_behavior())",
                     {{"ecs", ecs}});
    }
    if (!clone_behavior) {
        return quote(R"(
            use #ecs::component::{DefaultCloneBehaviorBase, DefaultCloneBehaviorViaClone};
            (&&& #ecs::component::DefaultCloneBehaviorSpecialization::<Self>::default())
                .default_clone_behavior())",
                     {{"ecs", ecs}});
    }
    return quote("#ecs::component::ComponentCloneBehavior::#expr",
                 {{"ecs", ecs}, {"expr", *clone_behavior}});
}

TokenStream accessor_body(const TokenStream& ecs, const syntax::Data& data, bool relationship,
                          bool relationship_target) {
    const auto* fields = std::get_if<syntax::DataStruct>(&data);
    if ((relationship || relationship_target) && fields != nullptr) {
        // A missing field is reported by the relationship generators.
        if (auto selected =
                relationship_field(fields->fields, "Relationship", fields->struct_token.span)) {
            if (relationship) {
                return quote(R"(#option::Some(unsafe {
                    #ecs::relationship::ComponentRelationshipAccessor::<Self>::relationship(
                        ::core::mem::offset_of!(Self, #member)
                    )
                }))",
                             {{"option", FQOption{}},
                              {"ecs", ecs},
                              {"member", relationship_member(*selected)}});
            }
            return quote(
                "#option::Some(#ecs::relationship::ComponentRelationshipAccessor::<Self>::"
                "relationship_target())",
                {{"option", FQOption{}}, {"ecs", ecs}});
        }
    }
    return quote("#option::None", {{"option", FQOption{}}});
}

}  // namespace

TokenStream storage_path(const TokenStream& ecs, StorageTy storage) {
    switch (storage) {
        case StorageTy::SparseSet:
            return quote("#ecs::component::StorageType::SparseSet", {{"ecs", ecs}});
        case StorageTy::Table:
            break;
    }
    return quote("#ecs::component::StorageType::Table", {{"ecs", ecs}});
}

Result<TokenStream> DeriveComponent::impl_component(syntax::DeriveInput& ast,
                                                    const TokenStream& ecs,
                                                    StorageTy default_storage) && {
    if (std::optional<Error> errors = lifetime_errors(ast.generics)) {
        return std::unexpected(std::move(*errors));
    }

    // Generated before the predicate below joins the where clause, which the
    // relationship implementations do not carry.
    std::optional<TokenStream> rel = rendered(derive_relationship(ast, ecs));
    std::optional<TokenStream> rt = rendered(derive_relationship_target(ast, ecs));

    const Ident this_ = detail::call_site_ident("this");
    TokenStream mapent;
    if (std::optional<TokenStream> mapping = velk_ecs_macro_logic::map_entities(
            ast.data, ecs, this_, rel.has_value(), rt.has_value(), map_entities)) {
        mapent = quote(R"(
            fn map_entities<M: #ecs::entity::EntityMapper>(this: &mut Self, mapper: &mut M) {
                use #ecs::entity::MapEntities;
                #mapping
            })",
                       {{"ecs", ecs}, {"mapping", std::move(*mapping)}});
    }

    TokenStream summary;
    if (summary_tick) {
        summary = quote("const HAS_SUMMARY_TICK: bool = true;");
    }

    // The user's hook runs first, then those the relationships bring.
    auto user_hook = [&](const std::optional<HookAttributeKind>& hook) {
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
    if (rel) {
        insert_hooks.push_back(
            quote("<Self as #ecs::relationship::Relationship>::on_insert", {{"ecs", ecs}}));
        discard_hooks.push_back(
            quote("<Self as #ecs::relationship::Relationship>::on_discard", {{"ecs", ecs}}));
    }
    if (rt) {
        discard_hooks.push_back(
            quote("<Self as #ecs::relationship::RelationshipTarget>::on_discard", {{"ecs", ecs}}));
        if (relationship_target->linked_spawn) {
            despawn_hooks.push_back(quote(
                "<Self as #ecs::relationship::RelationshipTarget>::on_despawn", {{"ecs", ecs}}));
        }
    }
    auto hook_function = [&](std::string_view name, const std::vector<TokenStream>& hooks) {
        TokenStream name_tokens;
        name_tokens.push(detail::call_site_ident(name));
        return hook_register_function_call(ecs, std::move(name_tokens), hooks);
    };

    TokenStream doc;
    if (requires_) {
        doc = required_components_doc(*requires_);
    }
    TokenStream required = registrations(requires_, extra_required_registrations);

    ast.generics.make_where_clause().push(
        quote("Self: #send + #sync + 'static", {{"send", FQSend{}}, {"sync", FQSync{}}}));
    const syntax::SplitGenerics split = ast.generics.split_for_impl();

    const bool any_relationship = rel.has_value() || rt.has_value();
    return quote(
        R"(
        #doc
        impl #implgen #ecs::component::Component for #ident #tygen #where {
            const STORAGE_TYPE: #ecs::component::StorageType = #storage;
            type Mutability = #mutability;
            fn register_required_components(
                _requiree: #ecs::component::ComponentId,
                required_components: &mut #ecs::component::RequiredComponentsRegistrator,
            ) {
                #required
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
        #rel #rt)",
        {{"doc", std::move(doc)},
         {"implgen", split.impl_generics},
         {"ecs", ecs},
         {"ident", ast.ident},
         {"tygen", split.type_generics},
         {"where", split.where_clause},
         {"storage", storage_path(ecs, storage.value_or(default_storage))},
         {"mutability", immutable || rel ? quote("#ecs::component::Immutable", {{"ecs", ecs}})
                                         : quote("#ecs::component::Mutable", {{"ecs", ecs}})},
         {"required", std::move(required)},
         {"on_add", hook_function("on_add", add_hooks)},
         {"on_insert", hook_function("on_insert", insert_hooks)},
         {"on_discard", hook_function("on_discard", discard_hooks)},
         {"on_remove", hook_function("on_remove", remove_hooks)},
         {"on_despawn", hook_function("on_despawn", despawn_hooks)},
         {"clone", clone_behavior_body(ecs, any_relationship, clone_behavior)},
         {"mapent", std::move(mapent)},
         {"option", FQOption{}},
         {"accessor", accessor_body(ecs, ast.data, rel.has_value(), rt.has_value())},
         {"summary", std::move(summary)},
         {"rel", rel ? std::move(*rel) : TokenStream()},
         {"rt", rt ? std::move(*rt) : TokenStream()}});
}

}  // namespace velk_ecs_macro_logic
