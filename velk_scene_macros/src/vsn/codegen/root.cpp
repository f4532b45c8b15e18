// The whole output of `vsn!` and `vsn_list!`: the scope call around the
// body, preceded by the warning blocks, the call counter, the hoisted values
// and the collected errors.

#include "tokens/quote.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// WARNINGS COUNTER HOISTED ERRORS, in this order; empty when there is
// nothing to say before the body.
TokenStream preamble(VsnCodegenCtx& ctx) {
    TokenStream out;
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
    return out;
}

}  // namespace

TokenStream into_tokens(VsnRoot&& root, VsnCodegenCtx& ctx) {
    ctx.validate_macro_uses_braces();
    TokenStream body;
    into_tokens(std::move(root.vsn), ctx, body);
    TokenStream pre = preamble(ctx);
    if (pre.empty()) {
        return tokens::quote("#scene::SceneScope(#body)",
                             {{"scene", ctx.scene()}, {"body", std::move(body)}});
    }
    pre.append(std::move(body));
    return tokens::quote("#scene::SceneScope({ #block })",
                         {{"scene", ctx.scene()}, {"block", std::move(pre)}});
}

TokenStream into_tokens(VsnListRoot&& root, VsnCodegenCtx& ctx) {
    ctx.validate_macro_uses_braces();
    TokenStream body;
    into_tokens(std::move(root.items), ctx, body);
    TokenStream pre = preamble(ctx);
    if (pre.empty()) {
        return tokens::quote("#scene::SceneListScope(#body)",
                             {{"scene", ctx.scene()}, {"body", std::move(body)}});
    }
    return tokens::quote(
        "{ #pre #scene::SceneListScope(#body) }",
        {{"pre", std::move(pre)}, {"scene", ctx.scene()}, {"body", std::move(body)}});
}

}  // namespace vsn
