// The derive through the C ABI door: which of its failures wins when the
// manifest cannot be read, the order of its output's parts, and input that
// must never crash it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "entry.h"
#include "support.hpp"
#include "tokens/display.hpp"
#include "velk_macro_utils/velk_manifest.hpp"

namespace scene_component::testing {
namespace {

namespace fs = std::filesystem;

// Errors found before the crate paths are asked for come back without the
// manifest being read, even when it is broken; the `scene` attribute is
// read after the manifest, so a broken one is the expansion's failure.
TEST(DeriveDoor, WhatComesBeforeTheManifest) {
    // Both members view string literals, so the table can be built without copies and outlives the
    // loop over it.
    struct Case {
        std::string_view item;
        std::string_view error;  // empty: the manifest's fatal failure
    };
    // The pairs fix the order of checks, not the order of writing. A bogus component option beats
    // a broken `scene` that follows it, while `#[scene(1)]` written first still loses to the
    // manifest. The lifetime case is fatal too, so lifetimes are also judged after the crate paths
    // are asked for.
    const Case cases[] = {
        {"fn f() {}", "expected one of: `struct`, `enum`, `union`"},
        {"#[component(bogus)] #[scene(1)] struct A;", "Unsupported attribute"},
        {"#[require(A, A)] struct A;", "Duplicate required components are not allowed."},
        {"#[scene(1)] #[component(immutable)] struct A;", ""},
        {"#[scene] struct A;", ""},
        {"struct A<'a>(&'a u8);", ""},
        {"struct A;", ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own directory, so a fatal message has to name the path of this case.
        // One remembered from an earlier case would not match.
        fs::path dir = use_crate(kBrokenManifest);
        // Taken before the expansion, so that an equal count afterwards shows this item caused no
        // manifest read.
        std::uint64_t reads = velk_macro_utils::manifest_reads();
        DoorOutcome outcome = derive_through_door(c.item);
        if (c.error.empty()) {
            EXPECT_EQ(outcome.status, VELK_STATUS_FATAL) << c.item;
            EXPECT_EQ(outcome.message,
                      "Failed to parse cargo manifest: " + (dir / "Cargo.toml").string())
                << c.item;
        } else {
            // A compile error is a successful expansion whose tokens carry the message, hence OK
            // here. Only the manifest cases above give a fatal status with a message instead of
            // output.
            ASSERT_EQ(outcome.status, VELK_STATUS_OK) << c.item << ": " << outcome.message;
            EXPECT_EQ(velk_macro_utils::manifest_reads(), reads) << c.item;
            // The whole output is compared, so the error must stand alone: a second one for
            // `#[scene(1)]` or a partial implementation would fail the case.
            EXPECT_EQ(tokens::to_string(outcome.output),
                      "::core::compile_error! { \"" + std::string(c.error) + "\" }")
                << c.item;
        }
    }

    // With the variable gone, an item that needs crate paths reports that, and an item with an
    // early error still expands. The variable belongs to the process, so the tests below call
    // use_crate first to set it again.
    unsetenv("CARGO_MANIFEST_DIR");
    EXPECT_EQ(derive_through_door("struct A;").message, "CARGO_MANIFEST_DIR is not defined.");
    EXPECT_EQ(derive_through_door("#[component(bogus)] struct A;").status, VELK_STATUS_OK);
}

// The parts of an expansion, in order: the component implementation, the
// relationship implementations or their errors, the scene-component
// implementation; or, for lifetimes, the errors alone.
TEST(DeriveDoor, OutputOrder) {
    // The manifest must be readable here, and the expected parts are spelled with the two crate
    // names it lists.
    use_crate(kDirectManifest);
    struct Case {
        std::string_view item;
        std::vector<std::string_view> parts;  // in output order
    };
    const Case cases[] = {
        {"#[relationship(relationship_target = T)] enum E { A }",
         {"impl velk_ecs::component::Component for E",
          "::core::compile_error! { \"Relationship can only be derived for structs.\" }",
          "impl velk_scene::SceneComponent for E"}},
        {"#[relationship(relationship_target = T)] #[relationship_target(relationship = R)] "
         "union U { a: u8 }",
         {"impl velk_ecs::component::Component for U",
          "::core::compile_error! { \"Relationship can only be derived for structs.\" }",
          "::core::compile_error! { \"RelationshipTarget can only be derived for structs.\" }",
          "impl velk_scene::SceneComponent for U"}},
        {"#[relationship(relationship_target = T)] struct R(Entity);",
         {"impl velk_ecs::component::Component for R",
          "impl velk_ecs::relationship::Relationship for R",
          "impl velk_scene::SceneComponent for R"}},
    };
    for (const Case& c : cases) {
        DoorOutcome outcome = derive_through_door(c.item);
        ASSERT_EQ(outcome.status, VELK_STATUS_OK) << outcome.message;
        std::string text = tokens::to_string(outcome.output);
        std::size_t at = 0;
        for (std::string_view part : c.parts) {
            // Searching from the end of the previous part enforces the order but allows other text
            // between parts. A part of 41 characters found at offset 10 makes the next search
            // start at 51.
            std::size_t found = text.find(part, at);
            // This has to stop the test: npos plus the part's size would wrap to a small offset,
            // and the next search would start near the beginning again.
            ASSERT_NE(found, std::string::npos) << "`" << part << "` in order in " << text;
            at = found + part.size();
        }
    }

    // The two lifetimes give two errors, and the exact comparison shows that no implementation
    // comes with them, although the `scene` attribute is well formed.
    DoorOutcome lifetimes = derive_through_door("#[scene(f)] struct A<'a, 'b>(&'a u8, &'b u8);");
    ASSERT_EQ(lifetimes.status, VELK_STATUS_OK) << lifetimes.message;
    EXPECT_EQ(tokens::to_string(lifetimes.output),
              "::core::compile_error! { \"Lifetimes must be 'static\" } "
              "::core::compile_error! { \"Lifetimes must be 'static\" }");
}

// Numbers each copy so that the names differ: repeated(3, "C", ", ") gives "C0, C1, C2, ", with
// the separator also after the last. Without the numbers a long `require` list would end as a
// duplicate error. A count of zero gives an empty string.
std::string repeated(int count, std::string_view before, std::string_view after = {}) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += before;
        out += std::to_string(i);
        out += after;
    }
    return out;
}

// Wraps `inner` in `depth` pairs: nested(2, "Foo<", "u8", ">") gives "Foo<Foo<u8>>", and depth 0
// gives `inner` alone. `close` is repeated as it stands, so it may hold more than a bracket, as ";
// 1]" does.
std::string nested(int depth, std::string_view open, std::string_view inner,
                   std::string_view close) {
    std::string out;
    for (int i = 0; i < depth; ++i) {
        out += open;
    }
    out += inner;
    for (int i = 0; i < depth; ++i) {
        out += close;
    }
    return out;
}

// Unusual or huge input is a compile error or an expansion, never a crash.
TEST(DeriveDoor, BadInputNeverCrashes) {
    // One readable manifest serves all inputs; a broken one would turn them into fatal failures.
    use_crate(kUmbrellaManifest);
    // The trailing space lets an item be appended directly.
    const std::string every_attribute =
        "#[component(storage = \"SparseSet\", on_add, on_insert = a, on_discard = b(1), "
        "on_remove = c::d, on_despawn, immutable, summary_tick, clone_behavior = Ignore, "
        "map_entities = m)] #[require(A, B = b(), C(1), D::new(), E::X, F { f: 1 })] "
        "#[relationship(relationship_target = T, allow_self_referential)] "
        "#[relationship_target(relationship = R, linked_spawn)] #[scene(f(P))] ";
    // Unusual items come first, then long lists, then deep nesting. Code that recurses once per
    // level needs 10000 frames for the nested ones, in whichever step handles the tokens. A stack
    // overflow would end the whole test process, not just fail one expectation.
    const std::string inputs[] = {
        every_attribute + "union U { #[entities] #[relationship] a: u8, b: Entity }",
        "#[component(on_add, map_entities)] #[require(A)] #[relationship(relationship_target = "
        "T)] #[relationship_target(relationship = R, linked_spawn)] #[scene(\"u.vsn\")] union "
        "U<T: Copy> where T: Clone { #[entities] pub a: T, #[relationship] b: Entity }",
        "#[require(" + repeated(10000, "C", ", ") + ")] struct A;",
        "#[require(" + repeated(10000, "m", "::C, ") + ")] struct A;",
        "struct A { " + repeated(10000, "#[entities] f", ": Entity, ") + "}",
        "enum E { V(" + repeated(10000, "#[entities] E", ", ") + ") }",
        "#[relationship(relationship_target = T)] struct A(" +
            repeated(10000, "#[entities] #[relationship] E", ", ") + ");",
        "#[require(A = f" + nested(10000, "(", "1", ")") + ")] struct A;",
        "#[require(A" + nested(10000, "(", "1", ")") + ")] struct A;",
        "#[require(" + nested(10000, "Foo<", "u8", ">") + ")] struct A;",
        "#[require(A = " + nested(10000, "Foo::<", "u8", ">::new()") + ")] struct A;",
        "#[scene(f(" + nested(10000, "Foo<", "u8", ">") + "))] struct A;",
        "#[relationship(relationship_target = " + nested(10000, "Foo<", "u8", ">") +
            ")] struct A(Entity);",
        "struct A { f: " + nested(10000, "[", "u8", "; 1]") + " }",
        "#[component(on_add = " + nested(10000, "f(", "1", ")") + ")] struct A;",
    };
    for (const std::string& input : inputs) {
        DoorOutcome outcome = derive_through_door(input);
        // OK covers both an expansion and a compile error, so this does not tell which one an
        // input gives. Inputs are cut to 200 characters to keep failure messages readable.
        EXPECT_EQ(outcome.status, VELK_STATUS_OK)
            << outcome.message << "\nfor " << input.substr(0, 200);
        EXPECT_FALSE(outcome.output.empty()) << input.substr(0, 200);
    }
}

}  // namespace
}  // namespace scene_component::testing
