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

// `_scene.insert_template(VALUE);`
TokenStream insert_template(TokenStream value) {
    return tokens::quote("_scene.insert_template(#value);", {{"value", std::move(value)}});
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
    Ident getter_ident{std::string(getter), Span::call_site()};
    if (stmts.empty()) {
        return patch(tokens::quote("let _ = _scene.#getter::<#t>(_context);",
                                   {{"getter", getter_ident}, {"t", type.path}}));
    }
    TokenStream out = tokens::quote("let __value = _scene.#getter::<#t>(_context);",
                                    {{"getter", getter_ident}, {"t", type.path}});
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
                auto [text, index] = ctx.fixed_entity_ref(e.ident);
                return patch(tokens::quote(
                    "#scene::NameEntityReference {"
                    "    name: #ecs::name::Name(#text.into()),"
                    "    reference: #ecs::template::SceneEntityReference::new(#location, #index, "
                    "_call_id,)"
                    "}.resolve_inline(_context, _scene);",
                    {{"scene", ctx.scene()},
                     {"ecs", ctx.ecs()},
                     {"text", string_literal(text)},
                     {"location", ctx.location},
                     {"index", usize_literal(index)}}));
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
        parts.push_back(tokens::quote("#scene::SceneFunction(move |_context, _scene| { #stmts })",
                                      {{"scene", ctx.scene()}, {"stmts", std::move(pending)}}));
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
