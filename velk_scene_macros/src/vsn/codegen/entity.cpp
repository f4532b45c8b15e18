// Entities and their entries: patches run inside the entity's scene
// function, scenes become parts of the entity's tuple.

#include "tokens/quote.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

EntryResult patch(TokenStream tokens) {
    return {EntryResult::Kind::Patch, std::move(tokens)};
}
EntryResult scene(TokenStream tokens) {
    return {EntryResult::Kind::Scene, std::move(tokens)};
}

// `_scene.insert_template(VALUE);`. The statements an entry makes run once
// per entry of every scene, so the hottest are written token by token.
TokenStream insert_template(TokenStream value) {
    TokenStream out;
    out.reserve(5);
    ident(out, "_scene");
    punct(out, '.');
    ident(out, "insert_template");
    group(out, Delimiter::Parenthesis, std::move(value));
    punct(out, ';');
    return out;
}

// `let BINDING = _scene.GETTER::<T>(_context);`
void fetch_template(TokenStream& out, std::string_view binding, std::string_view getter,
                    const Path& type) {
    ident(out, "let");
    ident(out, binding);
    punct(out, '=');
    ident(out, "_scene");
    punct(out, '.');
    ident(out, getter);
    punct(out, ':', Spacing::Joint);
    punct(out, ':', Spacing::Joint);
    punct(out, '<');
    type.to_tokens(out);
    punct(out, '>');
    TokenStream context;
    ident(context, "_context");
    group(out, Delimiter::Parenthesis, std::move(context));
    punct(out, ';');
}

// A component (`resolve`: through its template) or a template, inserted
// whole when it is an enum variant, otherwise fetched and patched.
Result<EntryResult> typed_entry(const VsnType& type, VsnCodegenCtx& ctx, bool resolve) {
    if (type.enum_variant) {
        return patch(insert_template(TRY(enum_tokens(type, ctx, resolve))));
    }
    const Ident value_ident("__value", Span::call_site());
    Statements stmts =
        TRY(patch_tokens(type, ctx, MemberPath::root(value_ident), true, false, false));
    std::string_view getter = resolve ? "get_or_insert_from_template" : "get_or_insert_template";
    TokenStream out;
    out.reserve(12 + stmts.tokens.size());
    fetch_template(out, stmts.empty() ? "_" : "__value", getter, type.path);
    extend(out, std::move(stmts.tokens));
    return patch(std::move(out));
}

TokenStream chain_tokens(std::optional<TokenStream>& chain) {
    return chain ? std::move(*chain) : TokenStream{};
}

}  // namespace

Result<EntryResult> try_to_tokens(VsnEntry&& entry, VsnCodegenCtx& ctx) {
    return std::visit(
        Overloaded{
            [&](VsnEntry::EntityName& e) -> Result<EntryResult> {
                // `SCENE::NameEntityReference {
                //     name: ECS::name::Name(TEXT.into()),
                //     reference: ECS::template::SceneEntityReference::new(LOCATION, INDEX,
                //     _call_id,) }.resolve_inline(_context, _scene);`
                auto [text, index] = ctx.fixed_entity_ref(e.ident);
                TokenStream name;
                name.push(string_literal(text));
                into_call(name);
                TokenStream fields;
                ident(fields, "name");
                punct(fields, ':');
                crate_path(fields, ctx.ecs(), {"name", "Name"});
                group(fields, Delimiter::Parenthesis, std::move(name));
                punct(fields, ',');
                ident(fields, "reference");
                punct(fields, ':');
                scene_entity_reference(fields, ctx, index, true);
                TokenStream out;
                crate_path(out, ctx.scene(), {"NameEntityReference"});
                group(out, Delimiter::Brace, std::move(fields));
                punct(out, '.');
                ident(out, "resolve_inline");
                TokenStream args;
                ident(args, "_context");
                punct(args, ',');
                ident(args, "_scene");
                group(out, Delimiter::Parenthesis, std::move(args));
                punct(out, ';');
                return patch(std::move(out));
            },
            [&](VsnEntry::FromTemplatePatch& e) { return typed_entry(e.type, ctx, true); },
            [&](VsnEntry::FromTemplateConstructor& e) -> Result<EntryResult> {
                TokenStream args = TRY(into_tokens(std::move(e.constructor.args), ctx));
                return patch(tokens::quote(
                    "_scene.insert_template(<#path as #ecs::template::FromTemplate>::Template::"
                    "#func #args #chain);",
                    {{"path", e.constructor.path},
                     {"ecs", ctx.ecs()},
                     {"func", std::move(e.constructor.function)},
                     {"args", std::move(args)},
                     {"chain", chain_tokens(e.dot_chain)}}));
            },
            [&](VsnEntry::TemplatePatch& e) { return typed_entry(e.type, ctx, false); },
            [&](VsnEntry::TemplateConstructor& e) -> Result<EntryResult> {
                TokenStream args = TRY(into_tokens(std::move(e.constructor.args), ctx));
                return patch(
                    tokens::quote("_scene.insert_template::<#path>(#path::#func #args #chain);",
                                  {{"path", e.constructor.path},
                                   {"func", std::move(e.constructor.function)},
                                   {"args", std::move(args)},
                                   {"chain", chain_tokens(e.dot_chain)}}));
            },
            [&](VsnEntry::Expression& e) -> Result<EntryResult> {
                return patch(insert_template(std::move(e.tokens)));
            },
            [&](VsnEntry::FnCall& e) -> Result<EntryResult> {
                TokenStream call = tokens::to_token_stream(e.call.path);
                extend(call, TRY(into_tokens(std::move(e.call.args), ctx)));
                return patch(insert_template(std::move(call)));
            },
            [&](VsnEntry::IncludeScene& e) -> Result<EntryResult> {
                return scene(TRY(into_tokens(std::move(e.scene), ctx)));
            },
            [&](VsnEntry::IncludeCachedScene& e) -> Result<EntryResult> {
                return scene(TRY(into_tokens(std::move(e.scene), ctx)));
            },
            [&](VsnEntry::RelatedSceneList& e) -> Result<EntryResult> {
                TokenStream list = into_tokens(std::move(e.related.scene_list.items), ctx);
                return scene(tokens::quote(
                    "#scene::RelatedScenes::<#path>::new(#list)",
                    {{"scene", ctx.scene()}, {"path", e.related.path}, {"list", std::move(list)}}));
            },
        },
        entry.v);
}

Result<TokenStream> try_into_tokens(Vsn&& vsn, VsnCodegenCtx& ctx) {
    std::vector<TokenStream> parts;
    TokenStream pending;
    bool has_pending = false;
    auto flush = [&] {
        if (!has_pending) {
            return;
        }
        // `SCENE::SceneFunction(move |_context, _scene| { STMTS })`
        TokenStream closure;
        closure.reserve(6);
        ident(closure, "move");
        punct(closure, '|');
        ident(closure, "_context");
        punct(closure, ',');
        ident(closure, "_scene");
        punct(closure, '|');
        group(closure, Delimiter::Brace, std::move(pending));
        TokenStream part(ctx.scene());
        part.push_colon2();
        ident(part, "SceneFunction");
        group(part, Delimiter::Parenthesis, std::move(closure));
        parts.push_back(std::move(part));
        pending.clear();
        has_pending = false;
    };
    for (VsnEntry& entry : vsn.entries) {
        Result<EntryResult> result = try_to_tokens(std::move(entry), ctx);
        if (!result) {
            // Pending patches stay pending: they go into the next scene
            // function, after this error.
            parts.push_back(result.error().to_compile_error());
        } else if (result->kind == EntryResult::Kind::Patch) {
            extend(pending, std::move(result->tokens));
            has_pending = true;
        } else {
            flush();
            parts.push_back(std::move(result->tokens));
        }
    }
    flush();
    if (vsn.deprecated_paren_span) {
        ctx.warnings.push_back(deprecation_warning(
            *vsn.deprecated_paren_span, "DEPRECATED_PARENTHESES",
            "Parentheses around entities (and comma separators) have been deprecated in VSN. "
            "Remove the parentheses and use `--` to separate entities"));
    }
    TokenStream out;
    AutoNestTuple{parts}.to_tokens(out);
    return out;
}

TokenStream into_tokens(Vsn&& vsn, VsnCodegenCtx& ctx) {
    Result<TokenStream> result = try_into_tokens(std::move(vsn), ctx);
    if (!result) {
        return result.error().to_compile_error();
    }
    return std::move(*result);
}

}  // namespace vsn
