// Included scenes, call arguments and scene lists.

#include "tokens/quote.hpp"
#include "velk_macro_utils/fq_std.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// A scene component: its props made by `Default` and patched field by
// field, then its scene, patched in turn when fields of the component are
// written.
void scene_component(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out) {
    const Ident props_ref("__props_ref", Span::call_site());
    const Ident value("__value", Span::call_site());
    TokenStream props;
    patch_tokens(type, ctx, MemberPath::root(props_ref), false, true, true, props);

    // `<T as SCENE::SceneComponent>::scene(__props)`, or `(SCENE_CALL, PATCH)`
    // when fields of the component are patched.
    TokenStream call = tokens::quote("<#t as #scene::SceneComponent>::scene(__props)",
                                     {{"t", type.path}, {"scene", ctx.scene()}});
    bool patched = false;
    if (type.enum_variant) {
        TokenStream variant;
        enum_tokens(type, ctx, true, variant);
        punct(call, ',');
        patched = true;
        tokens::quote_into(
            call,
            "<#t as #scene::PatchFromTemplate>::patch(move |__value, _context| { *__value = #e; })",
            {{"t", type.path}, {"scene", ctx.scene()}, {"e", std::move(variant)}});
    } else {
        TokenStream stmts;
        if (patch_tokens(type, ctx, MemberPath::root(value), true, false, true, stmts) > 0) {
            punct(call, ',');
            patched = true;
            tokens::quote_into(
                call, "<#t as #scene::PatchFromTemplate>::patch(move |__value, _context| { #s })",
                {{"t", type.path}, {"scene", ctx.scene()}, {"s", std::move(stmts)}});
        }
    }
    if (patched) {
        TokenStream pair;
        group(pair, Delimiter::Parenthesis, std::move(call));
        call = std::move(pair);
    }
    tokens::quote_into(
        out,
        "{ let mut __props = <<#t as #scene::SceneComponent>::Props as #default>::default();"
        "  let __props_ref = &mut __props;"
        "  #props #call }",
        {{"t", type.path},
         {"scene", ctx.scene()},
         {"default", velk_macro_utils::FQDefault{}},
         {"props", std::move(props)},
         {"call", std::move(call)}});
}

}  // namespace

void into_tokens(VsnScene&& scene, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(Overloaded{
                   [&](VsnScene::Asset& a) {
                       tokens::quote_into(out, "#scene::CachedSceneAsset::from(#asset)",
                                          {{"scene", ctx.scene()}, {"asset", a.path.token}});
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
    into_tokens(std::move(function.args), ctx, call);
    crate_path(out, ctx.scene(), {"SceneScope"});
    group(out, Delimiter::Parenthesis, std::move(call));
}

void into_tokens(VsnFnArgs&& args, VsnCodegenCtx& ctx, TokenStream& out) {
    TokenStream items;
    for (std::size_t i = 0; i < args.args.size(); ++i) {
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
        ctx.warnings.push_back(deprecation_warning(
            comma, "DEPRECATED_COMMAS",
            "Comma separators (and parentheses around entities) have been deprecated in VSN. Use "
            "`--` to separate entities and remove any parentheses"));
    }
    NestedTupleWriter tuple(out, items.items.size());
    for (VsnSceneListItem& item : items.items) {
        std::visit(
            Overloaded{
                [&](VsnSceneListItem::EntityScene& e) {
                    // `SCENE::EntityScene(ENTITY)`
                    TokenStream entity;
                    into_tokens(std::move(e.scene), ctx, entity);
                    TokenStream& part = tuple.next();
                    crate_path(part, ctx.scene(), {"EntityScene"});
                    group(part, Delimiter::Parenthesis, std::move(entity));
                },
                [&](VsnSceneListItem::Expression& e) { tuple.next().append(std::move(e.tokens)); },
            },
            item.v);
    }
    tuple.finish();
}

}  // namespace vsn
