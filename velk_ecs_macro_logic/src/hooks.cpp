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
                              return quote<R"({
                    fn _internal_hook(world: #ecs::world::DeferredWorld, ctx: #ecs::lifecycle::HookContext) {
                        (#call)(world, ctx)
                    }
                    _internal_hook
                })">(ecs, call.expr);
                          },
                      },
                      value);
}

TokenStream hook_register_function_call(const TokenStream& ecs, TokenStream name,
                                        const std::vector<TokenStream>& hooks) {
    if (hooks.empty()) {
        return {};
    }
    auto hook_value = [&](TokenStream& out) {
        if (hooks.size() == 1) {
            quote_into<"#hook">(out, hooks.front());
            return;
        }
        // Several hooks run one after another, each with its own reborrow of
        // the world and copy of the context.
        quote_into<
            R"(|mut world: #ecs::world::DeferredWorld, context: #ecs::lifecycle::HookContext| {
                #((#hooks)(world.reborrow(), context.clone());)*
            })">(out, ecs, hooks);
    };
    return quote<R"(fn #name() -> #option<#ecs::lifecycle::ComponentHook> {
                        #option::Some(#hook_value)
                    })">(std::move(name), velk_macro_utils::FQOption{}, ecs, hook_value);
}

}  // namespace velk_ecs_macro_logic
