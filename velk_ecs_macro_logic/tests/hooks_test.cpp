// The lifecycle hook functions: every form of a user's hook alone, and
// together with the hooks that relationships bring, in their running order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "syntax/testing.hpp"
#include "tokens/display.hpp"

namespace velk_ecs_macro_logic::testing {
namespace {

std::string hook_fn(std::string_view name, std::string value) {
    return "fn " + std::string(name) +
           "() -> ::core::option::Option<velk_ecs::lifecycle::ComponentHook> { "
           "::core::option::Option::Some(" +
           value + ") }";
}

std::string closure(const std::vector<std::string>& hooks) {
    std::string out =
        "| mut world: velk_ecs::world::DeferredWorld, context: velk_ecs::lifecycle::HookContext | "
        "{";
    for (const std::string& hook : hooks) {
        out += " (" + hook + ")(world.reborrow(), context.clone());";
    }
    return out + " }";
}

const std::string kInternalHook =
    "{ fn _internal_hook(world: velk_ecs::world::DeferredWorld, ctx: "
    "velk_ecs::lifecycle::HookContext) { (make_hook(3))(world, ctx) } _internal_hook }";
const std::string kRelInsert = "<Self as velk_ecs::relationship::Relationship>::on_insert";
const std::string kRelDiscard = "<Self as velk_ecs::relationship::Relationship>::on_discard";
const std::string kTargetDiscard =
    "<Self as velk_ecs::relationship::RelationshipTarget>::on_discard";
const std::string kTargetDespawn =
    "<Self as velk_ecs::relationship::RelationshipTarget>::on_despawn";

constexpr std::string_view kHookNames[] = {"on_add", "on_insert", "on_discard", "on_remove",
                                           "on_despawn"};

TEST(Hooks, FunctionsForEveryForm) {
    struct Row {
        std::string attrs;
        // The value of each hook function in the order of kHookNames; "" for
        // no function.
        std::vector<std::string> values;
    };
    const std::string kRel = "#[relationship(relationship_target = T)] ";
    const std::string kTarget = "#[relationship_target(relationship = R)] ";
    const std::string kLinked = "#[relationship_target(relationship = R, linked_spawn)] ";
    const std::vector<Row> rows = {
        {"", {"", "", "", "", ""}},
        {"#[component(on_add)]", {"Self::on_add", "", "", "", ""}},
        {"#[component(on_insert, on_discard, on_remove, on_despawn)]",
         {"", "Self::on_insert", "Self::on_discard", "Self::on_remove", "Self::on_despawn"}},
        {"#[component(on_remove = crate::log_remove)]", {"", "", "", "crate::log_remove", ""}},
        {"#[component(on_add = <T as Hooks>::add::<u8>)]",
         {"<T as Hooks>::add::<u8>", "", "", "", ""}},
        {"#[component(on_insert = make_hook(3))]", {"", kInternalHook, "", "", ""}},
        {"#[component(on_add = a)] #[component(on_add = b)]", {"b", "", "", "", ""}},
        // Relationship hooks: one alone is registered as it is, several run
        // in order after the user's.
        {kRel, {"", kRelInsert, kRelDiscard, "", ""}},
        {kRel + "#[component(on_insert = log_insert)]",
         {"", closure({"log_insert", kRelInsert}), kRelDiscard, "", ""}},
        {kRel + "#[component(on_insert = make_hook(3))]",
         {"", closure({kInternalHook, kRelInsert}), kRelDiscard, "", ""}},
        {kTarget, {"", "", kTargetDiscard, "", ""}},
        {kLinked, {"", "", kTargetDiscard, "", kTargetDespawn}},
        {kLinked + "#[component(on_despawn = log_despawn)]",
         {"", "", kTargetDiscard, "", closure({"log_despawn", kTargetDespawn})}},
        {kTarget + "#[component(on_despawn = log_despawn)]",
         {"", "", kTargetDiscard, "", "log_despawn"}},
        {kRel + kLinked + "#[component(on_discard = log_discard, on_add = log_add)]",
         {"log_add", kRelInsert, closure({"log_discard", kRelDiscard, kTargetDiscard}), "",
          kTargetDespawn}},
    };
    for (const Row& row : rows) {
        std::string item = row.attrs + " struct A { #[relationship] e: Entity, x: u8 }";
        TokenStream out = expand(item);
        const TokenStream& body = impl_body(out, "Component");
        for (std::size_t i = 0; i < std::size(kHookNames); ++i) {
            std::string expected =
                row.values[i].empty() ? "" : hook_fn(kHookNames[i], row.values[i]);
            EXPECT_EQ(fn_text(body, kHookNames[i]), expected) << item << " / " << kHookNames[i];
        }
    }
}

TEST(Hooks, FunctionsStandInEventOrderAfterTheRegistrations) {
    TokenStream out =
        expand("#[component(on_despawn, on_remove, on_discard, on_insert, on_add)] struct A;");
    const TokenStream& body = impl_body(out, "Component");
    std::vector<std::string> functions;
    for (std::size_t i = 0; i + 1 < body.size(); ++i) {
        if (body[i].is_ident("fn")) {
            functions.push_back(body[i + 1].ident().text.str());
        }
    }
    EXPECT_EQ(functions,
              (std::vector<std::string>{"register_required_components", "on_add", "on_insert",
                                        "on_discard", "on_remove", "on_despawn", "clone_behavior",
                                        "relationship_accessor"}));
}

TEST(Hooks, RegisterFunctionCall) {
    auto lex = syntax::testing::lex;
    EXPECT_TRUE(hook_register_function_call(ecs(), lex("on_add"), {}).empty());
    EXPECT_EQ(tokens::to_string(hook_register_function_call(ecs(), lex("on_add"), {lex("a::b")})),
              hook_fn("on_add", "a::b"));
    EXPECT_EQ(tokens::to_string(hook_register_function_call(ecs(), lex("on_remove"),
                                                            {lex("a"), lex("b"), lex("c")})),
              hook_fn("on_remove", closure({"a", "b", "c"})));
}

TEST(Hooks, UserHooksKeepTheirSpans) {
    TokenStream out = expand("#[component(on_add = my_hook, on_remove = make(1))] struct A;");
    EXPECT_EQ(spans_of(out, "my_hook"), std::vector<std::string>{"1:22"});
    EXPECT_EQ(spans_of(out, "make"), std::vector<std::string>{"1:43"});
    EXPECT_EQ(spans_of(out, "_internal_hook"),
              (std::vector<std::string>{"call_site", "call_site"}));
    // The bare key's path is made at the call site.
    EXPECT_EQ(spans_of(expand("#[component(on_add)] struct A;"), "on_add"),
              (std::vector<std::string>{"call_site", "call_site"}));
}

}  // namespace
}  // namespace velk_ecs_macro_logic::testing
