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
Result<TokenStream> scene_component(const VsnType& type, VsnCodegenCtx& ctx) {
    const Ident props_ref("__props_ref", Span::call_site());
    const Ident value("__value", Span::call_site());
    TokenStream props =
        TRY(patch_tokens(type, ctx, MemberPath::root(props_ref), false, true, true)).tokens;

    std::optional<TokenStream> patch;
    if (type.enum_variant) {
        TokenStream variant = TRY(enum_tokens(type, ctx, true));
        patch = tokens::quote(
            "<#t as #scene::PatchFromTemplate>::patch(move |__value, _context| { *__value = #e; })",
            {{"t", type.path}, {"scene", ctx.scene()}, {"e", std::move(variant)}});
    } else {
        Statements stmts = TRY(patch_tokens(type, ctx, MemberPath::root(value), true, false, true));
        if (!stmts.empty()) {
            patch = tokens::quote(
                "<#t as #scene::PatchFromTemplate>::patch(move |__value, _context| { #s })",
                {{"t", type.path}, {"scene", ctx.scene()}, {"s", std::move(stmts.tokens)}});
        }
    }
    TokenStream call = tokens::quote("<#t as #scene::SceneComponent>::scene(__props)",
                                     {{"t", type.path}, {"scene", ctx.scene()}});
    if (patch) {
        punct(call, ',');
        extend(call, std::move(*patch));
        TokenStream pair;
        group(pair, Delimiter::Parenthesis, std::move(call));
        call = std::move(pair);
    }
    return tokens::quote(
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

Result<TokenStream> into_tokens(VsnScene&& scene, VsnCodegenCtx& ctx) {
    return std::visit(
        Overloaded{
            [&](VsnScene::Asset& a) -> Result<TokenStream> {
                return tokens::quote("#scene::CachedSceneAsset::from(#asset)",
                                     {{"scene", ctx.scene()}, {"asset", a.path.token}});
            },
            [&](VsnScene::Function& f) -> Result<TokenStream> {
                return into_tokens(std::move(f.function), ctx);
            },
            [&](VsnScene::Type& t) { return scene_component(t.type, ctx); },
            [&](VsnScene::Expression& e) -> Result<TokenStream> { return std::move(e.tokens); },
        },
        scene.v);
}

Result<TokenStream> into_tokens(VsnSceneFn&& function, VsnCodegenCtx& ctx) {
    TokenStream call = tokens::to_token_stream(function.path);
    extend(call, TRY(into_tokens(std::move(function.args), ctx)));
    return tokens::quote("#scene::SceneScope(#call)",
                         {{"scene", ctx.scene()}, {"call", std::move(call)}});
}

Result<TokenStream> into_tokens(VsnFnArgs&& args, VsnCodegenCtx& ctx) {
    TokenStream items;
    for (std::size_t i = 0; i < args.args.size(); ++i) {
        if (i > 0) {
            punct(items, ',');
        }
        extend(items, TRY(into_tokens(std::move(args.args[i]), ctx)));
    }
    TokenStream out;
    group(out, Delimiter::Parenthesis, std::move(items));
    return out;
}

Result<TokenStream> into_tokens(VsnFnArg&& arg, VsnCodegenCtx& ctx) {
    return std::visit(
        Overloaded{
            [&](VsnFnArg::EntityRefList& list) -> Result<TokenStream> {
                TokenStream items;
                for (std::size_t i = 0; i < list.values.size(); ++i) {
                    if (i > 0) {
                        punct(items, ',');
                    }
                    extend(items, TRY(to_tokens(list.values[i], ctx)));
                }
                TokenStream out;
                group(out, Delimiter::Bracket, std::move(items));
                return out;
            },
            [&](VsnFnArg::EntityRef& ref) -> Result<TokenStream> {
                // `ECS::template::EntityTemplate::SceneEntityReference(
                //     ECS::template::SceneEntityReference::new(LOCATION, INDEX, _call_id))`
                std::size_t index = ctx.entity_refs.get(ref.ident.written());
                TokenStream reference;
                scene_entity_reference(reference, ctx, index, false);
                TokenStream out;
                crate_path(out, ctx.ecs(), {"template", "EntityTemplate", "SceneEntityReference"});
                group(out, Delimiter::Parenthesis, std::move(reference));
                return out;
            },
            [&](VsnFnArg::Tokens& t) -> Result<TokenStream> { return std::move(t.tokens); },
        },
        arg.v);
}

TokenStream into_tokens(VsnSceneListItems&& items, VsnCodegenCtx& ctx) {
    // All of a list's comma warnings come before those its entities raise.
    for (Span comma : items.deprecated_comma_spans) {
        ctx.warnings.push_back(deprecation_warning(
            comma, "DEPRECATED_COMMAS",
            "Comma separators (and parentheses around entities) have been deprecated in VSN. Use "
            "`--` to separate entities and remove any parentheses"));
    }
    std::vector<TokenStream> rendered;
    rendered.reserve(items.items.size());
    for (VsnSceneListItem& item : items.items) {
        std::visit(
            Overloaded{
                [&](VsnSceneListItem::EntityScene& e) {
                    // `SCENE::EntityScene(ENTITY)`
                    TokenStream item;
                    crate_path(item, ctx.scene(), {"EntityScene"});
                    group(item, Delimiter::Parenthesis, into_tokens(std::move(e.scene), ctx));
                    rendered.push_back(std::move(item));
                },
                [&](VsnSceneListItem::Expression& e) { rendered.push_back(std::move(e.tokens)); },
            },
            item.v);
    }
    TokenStream out;
    AutoNestTuple{rendered}.to_tokens(out);
    return out;
}

}  // namespace vsn
