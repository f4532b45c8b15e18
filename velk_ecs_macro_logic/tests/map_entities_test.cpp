// The entity-mapping function: the user's function, marked fields of
// structs and enum variants, the relationship field, and their spans.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "syntax/testing.hpp"
#include "tokens/display.hpp"
#include "velk_ecs_macro_logic/map_entities.hpp"

namespace velk_ecs_macro_logic::testing {
namespace {

// Cuts the `map_entities` function out of the Component implementation the item expands to. An
// item that gets no such function yields an empty string, which is what the rows with an empty
// body rely on.
std::string mapping(std::string_view item) {
    return fn_text(impl_body(expand(item), "Component"), "map_entities");
}

// Wraps a body in the fixed signature and the `use` that brings the trait's method into scope. The
// comparison is on exact text, so the single space on each side of the body matters. The receiver
// is a parameter called `this`, so expected bodies must say `this` and not `self`.
std::string function(std::string body) {
    return "fn map_entities<M: velk_ecs::entity::EntityMapper>(this: &mut Self, mapper: &mut M) "
           "{ use velk_ecs::entity::MapEntities; " +
           body + " }";
}

// Joins one statement per member with single spaces: "a" and "b" give
// `this.a.map_entities(mapper); this.b.map_entities(mapper);`. The first statement gets no leading
// space, as `function` already puts one before the body.
std::string calls(const std::vector<std::string>& members) {
    std::string out;
    for (const std::string& member : members) {
        out += (out.empty() ? "this." : " this.") + member + ".map_entities(mapper);";
    }
    return out;
}

TEST(MapEntities, Bodies) {
    const std::string kRel = "#[relationship(relationship_target = T)] ";
    const std::string kTarget = "#[relationship_target(relationship = R)] ";
    struct Row {
        std::string item;
        std::string body;  // "" for no function
    };
    // In the last two tuple rows, plain `Entity` twice yields members 0 and 1, while `pub Entity`
    // in second place differs from the chosen field 0 and is left out. In enum arms a binding is
    // `__self` plus the field's name or position, without any `r#`: `r#type` is bound as
    // `__selftype`, position 1 as `__self1`.
    const std::vector<Row> rows = {
        // The key decides alone, whatever the body and its marks.
        {"#[component(map_entities)] union U { #[entities] a: u8 }",
         "<Self as velk_ecs::entity::MapEntities>::map_entities(this, mapper)"},
        {"#[component(map_entities)] enum E {}",
         "<Self as velk_ecs::entity::MapEntities>::map_entities(this, mapper)"},
        {"#[component(map_entities = my_map)] struct A { #[entities] a: Entity }",
         "my_map(this, mapper)"},
        {kRel + "#[component(map_entities = a::map::<u8>)] struct A(Entity);",
         "a::map::<u8>(this, mapper)"},
        // Structs.
        {"struct A { a: Entity, b: Entity }", ""},
        {"struct A;", ""},
        {"struct A { a: Entity, #[entities] b: Entity }", calls({"b"})},
        {"struct A { #[entities(skip)] a: Entity, #[a::entities] b: Entity, #[entities] r#type: "
         "Entity }",
         calls({"a", "r#type"})},
        {"struct A(#[entities] Entity, u8, #[entities] Vec<Entity>);", calls({"0", "2"})},
        // The relationship field joins the marked ones, in declaration order.
        {kRel + "struct A { owner: Entity }", calls({"owner"})},
        {kRel + "struct A { #[entities] a: Entity, #[relationship] b: Entity, #[entities] c: "
                "Entity }",
         calls({"a", "b", "c"})},
        {kRel + "struct A { #[relationship] #[entities] b: Entity }", calls({"b"})},
        {kTarget + "struct A(u8, #[relationship] Vec<Entity>);", calls({"1"})},
        {kRel + "struct A { a: Entity, b: Entity }", ""},
        {kRel + "struct A { a: Entity, #[entities] b: Entity }", calls({"b"})},
        {kRel + "struct A;", ""},
        // A field written exactly like the relationship field counts as it.
        {kRel + "struct A(#[relationship] Entity, #[relationship] Entity);", calls({"0", "1"})},
        {kRel + "struct A(#[relationship] Entity, #[relationship] pub Entity);", calls({"0"})},
        // Enums: an arm per variant, the relationship field plays no part.
        {"enum E { A { #[entities] owner: Entity, name: Name }, B(u8, #[entities] Entity), C }",
         "match this { Self::A { owner: __selfowner, .. } => { "
         "__selfowner.map_entities(mapper); }, Self::B { 1: __self1, .. } => { "
         "__self1.map_entities(mapper); }, Self::C { .. } => {}, _ => {} }"},
        {"enum E { Open { #[entities] r#type: Entity, #[entities] r#in: Entity } }",
         "match this { Self::Open { r#type: __selftype, r#in: __selfin, .. } => { "
         "__selftype.map_entities(mapper); __selfin.map_entities(mapper); }, _ => {} }"},
        {kRel + "enum E { X(Entity), Y { e: Entity } }",
         "match this { Self::X { .. } => {}, Self::Y { .. } => {}, _ => {} }"},
        {"enum E {}", ""},
        {"union U { #[entities] a: u8, b: u16 }", ""},
    };
    for (const Row& row : rows) {
        // An empty body means that no function is expected, not a function with nothing in it, so
        // it must not go through `function`.
        EXPECT_EQ(mapping(row.item), row.body.empty() ? "" : function(row.body)) << row.item;
    }
}

TEST(MapEntities, MembersAndBindingsKeepTheirSpans) {
    TokenStream out = expand(
        "enum E { Va { #[entities] owner: Entity }, Vb(#[entities] Entity, #[entities] "
        "Entity), Vc { #[entities] r#type: Entity } }");
    struct Row {
        std::string text;
        // One entry per occurrence of the token in the expansion, so the length of the list also
        // checks how often the token is written.
        std::vector<std::string> spans;
    };
    // Columns count from 1: `Va` follows the nine characters of `enum E { `, hence 1:10. A binding
    // occurs twice, in the pattern and as the receiver of the call, both times with its field's
    // span. `mapper` has five entries: the parameter and one call for each of the four marked
    // fields.
    const std::vector<Row> rows = {
        {"Va", {"1:10"}},
        {"owner", {"1:27"}},
        {"__selfowner", {"1:27", "1:27"}},
        {"0", {"call_site"}},
        {"__self0", {"call_site", "call_site"}},
        {"__self1", {"call_site", "call_site"}},
        {"r#type", {"1:105"}},
        {"__selftype", {"1:105", "1:105"}},
        {"mapper", {"call_site", "call_site", "call_site", "call_site", "call_site"}},
        {"match", {"call_site"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(spans_of(out, row.text), row.spans) << row.text;
    }
    // A struct's positions are written at the call site, names keep theirs.
    TokenStream tuple = expand("struct A(#[entities] Entity);");
    EXPECT_EQ(spans_of(tuple, "0"), std::vector<std::string>{"call_site"});
    TokenStream named = expand("struct A { #[entities] e: Entity }");
    EXPECT_EQ(spans_of(named, "e"), std::vector<std::string>{"1:24"});
}

TEST(MapEntities, RelationshipFieldErrorsAreDropped) {
    // Called with the relationship flags of a type whose relationship field
    // cannot be chosen: only the marked fields are mapped.
    syntax::DeriveInput ast =
        parse_item("struct A { a: Entity, #[entities] b: Entity, c: Entity }");
    const Ident this_("this", Span::call_site());
    // Calling the function directly returns the bare statements, without the signature that
    // `function` adds. None of the three fields carries `#[relationship]`, so `b` gets in by its
    // own mark alone.
    std::optional<TokenStream> body =
        velk_ecs_macro_logic::map_entities(ast.data, ecs(), this_, true, true, std::nullopt);
    ASSERT_TRUE(body);
    EXPECT_EQ(tokens::to_string(*body), "this.b.map_entities(mapper);");
    ast = parse_item("struct A;");
    // With no field to map, the result is an empty optional rather than an empty token stream,
    // even though a relationship flag is set.
    EXPECT_FALSE(
        velk_ecs_macro_logic::map_entities(ast.data, ecs(), this_, true, false, std::nullopt));
}

TEST(MapEntities, ManyMarkedFieldsOfAVariant) {
    constexpr int kCount = 10000;
    std::string fields;
    for (int i = 0; i < kCount; ++i) {
        fields += "#[entities] f" + std::to_string(i) + ": Entity, ";
    }
    std::string text = mapping("enum E { V { " + fields + "}, W(" + "#[entities] Entity) }");
    // The fields run from f0 to f9999, and `__self` plus `f9999` gives the double f. Finding `..`
    // right after this binding shows that the pattern reaches the last field.
    EXPECT_NE(text.find("f9999: __selff9999, .. } => {"), std::string::npos);
    // The last call must close the arm of V, and positions start again at 0 in W.
    EXPECT_NE(text.find("__selff9999.map_entities(mapper); }, Self::W { 0: __self0, .. }"),
              std::string::npos);
}

}  // namespace
}  // namespace velk_ecs_macro_logic::testing
