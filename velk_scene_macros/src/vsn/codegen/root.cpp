// The whole output of `vsn!` and `vsn_list!`: the scope call around the
// body, preceded by the warning blocks, the call counter, the hoisted values
// and the collected errors.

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

// One id per evaluation of the scene, so that entity references of two
// evaluations never meet; only needed when entities are referenced.
std::optional<TokenStream> call_counter(const VsnCodegenCtx& ctx) {
    if (ctx.entity_refs.refs.empty()) {
        return std::nullopt;
    }
    return quote<R"(
        static _CALL_ID: #scene::macro_utils::CallCounter = #scene::macro_utils::CallCounter::new();
        let _call_id = _CALL_ID.increment();
    )">(ctx.scene());
}

// What goes before the body, in this order, written into the block that
// ends with the body; the context's lists are emptied.
void preamble(VsnCodegenCtx& ctx, TokenStream& out) {
    std::size_t size = 0;
    for (const TokenStream& warning : ctx.warnings) {
        size += warning.size();
    }
    for (const TokenStream& let : ctx.hoisted.lets) {
        size += let.size();
    }
    out.reserve(out.size() + size + 16);
    quote_into<"#(#warnings)* #counter #(#hoisted)* #(#errors)*">(
        out, std::move(ctx.warnings), call_counter(ctx), std::move(ctx.hoisted.lets), ctx.errors);
    ctx.warnings.clear();
    ctx.hoisted.lets.clear();
}

}  // namespace

TokenStream into_tokens(VsnRoot&& root, VsnCodegenCtx& ctx) {
    ctx.validate_macro_uses_braces();
    TokenStream body;
    into_tokens(std::move(root.vsn), ctx, body);
    if (!has_preamble(ctx)) {
        return quote<"#scene::SceneScope(#body)">(ctx.scene(), std::move(body));
    }
    return quote<"#scene::SceneScope({ #preamble #body })">(
        ctx.scene(), [&](TokenStream& o) { preamble(ctx, o); }, std::move(body));
}

// The block stands outside the scope call here, inside it for `vsn!`.
TokenStream into_tokens(VsnListRoot&& root, VsnCodegenCtx& ctx) {
    ctx.validate_macro_uses_braces();
    TokenStream body;
    into_tokens(std::move(root.items), ctx, body);
    if (!has_preamble(ctx)) {
        return quote<"#scene::SceneListScope(#body)">(ctx.scene(), std::move(body));
    }
    return quote<"{ #preamble #scene::SceneListScope(#body) }">(
        [&](TokenStream& o) { preamble(ctx, o); }, ctx.scene(), std::move(body));
}

}  // namespace vsn
