// Included scenes, call arguments and scene lists.

#include "velk_macro_utils/fq_std.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// `<T as SCENE::PatchFromTemplate>::patch(move |__value, _context| { BODY })`
void patch_from_template(TokenStream& out, const VsnType& type, const VsnCodegenCtx& ctx,
                         TokenStream&& body) {
    qualified_self(out, type.path, ctx.scene(), {"PatchFromTemplate"});
    out.push_colon2();
    ident(out, "patch");
    TokenStream closure;
    // Six tokens for the head of the closure and one group for its body.
    closure.reserve(7);
    ident(closure, "move");
    punct(closure, '|');
    // `scene_component` writes its patch statements against this very name, so the two must change
    // together.
    ident(closure, "__value");
    punct(closure, ',');
    ident(closure, "_context");
    punct(closure, '|');
    group(closure, Delimiter::Brace, std::move(body));
    group(out, Delimiter::Parenthesis, std::move(closure));
}

// A scene component: its props made by `Default` and patched field by
// field, then its scene, patched in turn when fields of the component are
// written:
//
//   { let mut __props = <<T as SCENE::SceneComponent>::Props as DEFAULT>::default();
//     let __props_ref = &mut __props;
//     PROPS
//     <T as SCENE::SceneComponent>::scene(__props) }
//
// with `(SCENE_CALL, <T as SCENE::PatchFromTemplate>::patch(..))` as the
// last line when the component itself is patched. Every scene component of
// a scene writes this, so it is written token by token.
void scene_component(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out) {
    TokenStream block;
    ident(block, "let");
    ident(block, "mut");
    ident(block, "__props");
    punct(block, '=');
    punct(block, '<', Spacing::Joint);
    qualified_self(block, type.path, ctx.scene(), {"SceneComponent"});
    block.push_colon2();
    ident(block, "Props");
    ident(block, "as");
    velk_macro_utils::FQDefault{}.to_tokens(block);
    // Closes `<<T as SCENE::SceneComponent>::Props as DEFAULT>`; it is joint because `::default`
    // follows.
    punct(block, '>', Spacing::Joint);
    block.push_colon2();
    ident(block, "default");
    group(block, Delimiter::Parenthesis, {});
    punct(block, ';');
    ident(block, "let");
    // An update base is assigned through this reference, as `*__props_ref = BASE;`. The single
    // props go to `__props` directly.
    ident(block, "__props_ref");
    punct(block, '=');
    punct(block, '&');
    ident(block, "mut");
    ident(block, "__props");
    punct(block, ';');

    const Ident props_ref("__props_ref", Span::call_site());
    // The props pass. Its count is not needed, because `__props` is passed to the scene whether or
    // not a prop was set. It must come before the call below, which moves `__props` away.
    patch_tokens(type, ctx, MemberPath::root(props_ref), false, true, true, block);

    // The component's own fields: `*__value = VARIANT;` for an enum variant,
    // otherwise their statements, if any.
    TokenStream patch_body;
    // Stays true for an enum variant, which is one assignment in any case.
    bool patched = true;
    if (type.enum_variant) {
        punct(patch_body, '*');
        ident(patch_body, "__value");
        punct(patch_body, '=');
        // Resolving names the variant on the type's `Template` rather than on the type as written,
        // since `__value` is what `PatchFromTemplate` hands to the closure.
        enum_tokens(type, ctx, true, patch_body);
        punct(patch_body, ';');
    } else {
        const Ident value("__value", Span::call_site());
        // The second pass, over the fields without `@`. `is_root` must be true here: a
        // `touch_type` call would count as a statement and make every component look patched. With
        // only `@size: V` written the count is 0 and no patch follows; with `@size: V, color: W`
        // it is 1. `allow_props` keeps the props, already written above, from being reported.
        patched =
            patch_tokens(type, ctx, MemberPath::root(value), true, false, true, patch_body) > 0;
    }

    TokenStream call;
    qualified_self(call, type.path, ctx.scene(), {"SceneComponent"});
    call.push_colon2();
    ident(call, "scene");
    TokenStream props;
    ident(props, "__props");
    group(call, Delimiter::Parenthesis, std::move(props));
    if (patched) {
        punct(call, ',');
        patch_from_template(call, type, ctx, std::move(patch_body));
        // The parentheses turn the scene call and its patch into a pair, scene first. Without a
        // patch, the call alone ends the block.
        group(block, Delimiter::Parenthesis, std::move(call));
    } else {
        block.append(std::move(call));
    }
    // The braces keep `__props` and `__props_ref` local, so that each component can declare the
    // same names.
    group(out, Delimiter::Brace, std::move(block));
}

}  // namespace

// Uses the scene up: the tokens of an expression and the arguments of a function are moved out, so
// it must not be rendered twice.
void into_tokens(VsnScene&& scene, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(Overloaded{
                   [&](VsnScene::Asset& a) {
                       // `SCENE::CachedSceneAsset::from(PATH)`
                       crate_path(out, ctx.scene(), {"CachedSceneAsset", "from"});
                       TokenStream path;
                       path.push(a.path.token);
                       group(out, Delimiter::Parenthesis, std::move(path));
                   },
                   [&](VsnScene::Function& f) { into_tokens(std::move(f.function), ctx, out); },
                   [&](VsnScene::Type& t) { scene_component(t.type, ctx, out); },
                   [&](VsnScene::Expression& e) { out.append(std::move(e.tokens)); },
               },
               scene.v);
}

void into_tokens(VsnSceneFn&& function, VsnCodegenCtx& ctx, TokenStream& out) {
    // `SCENE::SceneScope(PATH ARGS)`
    TokenStream call = tokens::to_token_stream(function.path);
    // Appends the parenthesised arguments straight after the path, so `f` with argument `x`
    // becomes `SCENE::SceneScope(f(x))`. With no arguments the empty `()` is still written, which
    // keeps it a call.
    into_tokens(std::move(function.args), ctx, call);
    crate_path(out, ctx.scene(), {"SceneScope"});
    group(out, Delimiter::Parenthesis, std::move(call));
}

void into_tokens(VsnFnArgs&& args, VsnCodegenCtx& ctx, TokenStream& out) {
    TokenStream items;
    for (std::size_t i = 0; i < args.args.size(); ++i) {
        // Commas go between the arguments only; one argument gives `(x)`.
        if (i > 0) {
            punct(items, ',');
        }
        into_tokens(std::move(args.args[i]), ctx, items);
    }
    group(out, Delimiter::Parenthesis, std::move(items));
}

void into_tokens(VsnFnArg&& arg, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(
        Overloaded{
            [&](VsnFnArg::EntityRefList& list) {
                // An empty list still gives `[]`, so the argument keeps its place in the call.
                TokenStream items;
                for (std::size_t i = 0; i < list.values.size(); ++i) {
                    if (i > 0) {
                        punct(items, ',');
                    }
                    to_tokens(list.values[i], ctx, items);
                }
                group(out, Delimiter::Bracket, std::move(items));
            },
            [&](VsnFnArg::EntityRef& ref) {
                // `ECS::template::EntityTemplate::SceneEntityReference(
                //     ECS::template::SceneEntityReference::new(LOCATION, INDEX, _call_id))`
                std::size_t index = ctx.entity_refs.get(ref.ident.written());
                TokenStream reference;
                scene_entity_reference(reference, ctx, index, false);
                crate_path(out, ctx.ecs(), {"template", "EntityTemplate", "SceneEntityReference"});
                group(out, Delimiter::Parenthesis, std::move(reference));
            },
            [&](VsnFnArg::Tokens& t) { out.append(std::move(t.tokens)); },
        },
        arg.v);
}

void into_tokens(VsnSceneListItems&& items, VsnCodegenCtx& ctx, TokenStream& out) {
    // All of a list's comma warnings come before those its entities raise.
    for (Span comma : items.deprecated_comma_spans) {
        // Each comma gets a warning at its own place in the source. It goes to the context rather
        // than to `out`, where it would end up among the items of the tuple.
        ctx.warnings.push_back(deprecation_warning(
            comma, "DEPRECATED_COMMAS",
            "Comma separators (and parentheses around entities) have been deprecated in VSN. Use "
            "`--` to separate entities and remove any parentheses"));
    }
    // The writer is told the number of items beforehand, so each item must take exactly one
    // `next()`, as both cases below do.
    NestedTupleWriter tuple(out, items.items.size());
    for (VsnSceneListItem& item : items.items) {
        std::visit(
            Overloaded{
                [&](VsnSceneListItem::EntityScene& e) {
                    // `SCENE::EntityScene(ENTITY)`
                    TokenStream entity;
                    // Rendered into its own stream first, as it becomes the contents of the
                    // parentheses; nested lists inside it use a tuple writer of their own.
                    into_tokens(std::move(e.scene), ctx, entity);
                    TokenStream& part = tuple.next();
                    crate_path(part, ctx.scene(), {"EntityScene"});
                    group(part, Delimiter::Parenthesis, std::move(entity));
                },
                [&](VsnSceneListItem::Expression& e) { tuple.next().append(std::move(e.tokens)); },
            },
            item.v);
    }
    // Must follow the last item, and is reached for an empty list too.
    tuple.finish();
}

}  // namespace vsn
