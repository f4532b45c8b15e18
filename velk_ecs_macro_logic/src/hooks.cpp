// The lifecycle hook functions of the component implementation.

#include <utility>
#include <variant>

#include "support.hpp"
#include "tokens/quote.hpp"
#include "velk_ecs_macro_logic/component.hpp"
#include "velk_macro_utils/fq_std.hpp"

namespace velk_ecs_macro_logic {

using tokens::quote;
using tokens::quote_into;

TokenStream HookAttributeKind::to_token_stream(const TokenStream& ecs) const {
    return std::visit(detail::Overloaded{
                          [](const Path& path) { return path.expr.tokens; },
                          // The call is evaluated anew each time the hook runs, and what it
                          // yields is called with the world and the context.
                          [&](const Call& call) {
                              return quote(R"({
                    fn _internal_hook(world: #ecs::world::DeferredWorld, ctx: #ecs::lifecycle::HookContext) {
                        (#call)(world, ctx)
                    }
                    _internal_hook
                })",
                                           {{"ecs", ecs}, {"call", call.expr}});
                          },
                      },
                      value);
}

TokenStream hook_register_function_call(const TokenStream& ecs, TokenStream name,
                                        const std::vector<TokenStream>& hooks) {
    if (hooks.empty()) {
        return {};
    }
    TokenStream hook_value;
    if (hooks.size() == 1) {
        hook_value = hooks.front();
    } else {
        // Several hooks run one after another, each with its own reborrow of
        // the world and copy of the context.
        TokenStream statements;
        for (const TokenStream& hook : hooks) {
            quote_into(statements, "(#hook)(world.reborrow(), context.clone());", {{"hook", hook}});
        }
        hook_value = quote(
            R"(|mut world: #ecs::world::DeferredWorld, context: #ecs::lifecycle::HookContext| {
                #statements
            })",
            {{"ecs", ecs}, {"statements", std::move(statements)}});
    }
    return quote(R"(fn #name() -> #option<#ecs::lifecycle::ComponentHook> {
                        #option::Some(#hook_value)
                    })",
                 {{"name", std::move(name)},
                  {"option", velk_macro_utils::FQOption{}},
                  {"ecs", ecs},
                  {"hook_value", std::move(hook_value)}});
}

}  // namespace velk_ecs_macro_logic
