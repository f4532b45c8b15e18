// The whole output of `vsn!` and `vsn_list!`: the scope call around the
// body, preceded by the warning blocks, the call counter, the hoisted values
// and the collected errors.

#include "tokens/quote.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// Whether anything goes before the body: warnings, the call counter (when
// entities are referenced), hoisted values or errors.
bool has_preamble(const VsnCodegenCtx& ctx) {
    return !ctx.warnings.empty() || !ctx.entity_refs.refs.empty() || !ctx.hoisted.lets.empty() ||
           !ctx.errors.empty();
}

// WARNINGS COUNTER HOISTED ERRORS, in this order, appended to `out`.
void preamble(VsnCodegenCtx& ctx, TokenStream& out) {
    std::size_t size = 0;
    for (const TokenStream& warning : ctx.warnings) {
        size += warning.size();
    }
    for (const TokenStream& let : ctx.hoisted.lets) {
        size += let.size();
    }
    out.reserve(out.size() + size + 16);
    for (TokenStream& warning : ctx.warnings) {
        out.append(std::move(warning));
    }
    ctx.warnings.clear();
    if (!ctx.entity_refs.refs.empty()) {
        // One id per evaluation of the scene, so that entity references of
        // two evaluations never meet.
        tokens::quote_into(out,
                           "static _CALL_ID: #scene::macro_utils::CallCounter = "
                           "#scene::macro_utils::CallCounter::new();"
                           "let _call_id = _CALL_ID.increment();",
                           {{"scene", ctx.scene()}});
    }
    for (TokenStream& let : ctx.hoisted.lets) {
        out.append(std::move(let));
    }
    ctx.hoisted.lets.clear();
    for (const Error& error : ctx.errors) {
        error.to_tokens(out);
    }
}

}  // namespace

// `SCENE::SceneScope(BODY)`, or `SCENE::SceneScope({ PREAMBLE BODY })`.
TokenStream into_tokens(VsnRoot&& root, VsnCodegenCtx& ctx) {
    ctx.validate_macro_uses_braces();
    TokenStream body;
    into_tokens(std::move(root.vsn), ctx, body);
    TokenStream out;
    crate_path(out, ctx.scene(), {"SceneScope"});
    if (!has_preamble(ctx)) {
        group(out, Delimiter::Parenthesis, std::move(body));
        return out;
    }
    TokenStream block;
    preamble(ctx, block);
    block.append(std::move(body));
    TokenStream arg;
    group(arg, Delimiter::Brace, std::move(block));
    group(out, Delimiter::Parenthesis, std::move(arg));
    return out;
}

// `SCENE::SceneListScope(BODY)`, or `{ PREAMBLE SCENE::SceneListScope(BODY) }`.
TokenStream into_tokens(VsnListRoot&& root, VsnCodegenCtx& ctx) {
    ctx.validate_macro_uses_braces();
    TokenStream body;
    into_tokens(std::move(root.items), ctx, body);
    TokenStream out;
    if (!has_preamble(ctx)) {
        crate_path(out, ctx.scene(), {"SceneListScope"});
        group(out, Delimiter::Parenthesis, std::move(body));
        return out;
    }
    TokenStream block;
    preamble(ctx, block);
    crate_path(block, ctx.scene(), {"SceneListScope"});
    group(block, Delimiter::Parenthesis, std::move(body));
    group(out, Delimiter::Brace, std::move(block));
    return out;
}

}  // namespace vsn
