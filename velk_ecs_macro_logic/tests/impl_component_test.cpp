// The component implementation: whole expansions against golden files, and
// tables of its parts (storage, required components and their documentation
// line, mutability, clone behaviour, accessor, the where clause), the
// lifetime check, spans and very large inputs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "syntax/testing.hpp"
#include "tokens/display.hpp"

namespace velk_ecs_macro_logic::testing {
namespace {

using tokens::Delimiter;

constexpr std::string_view kSceneRegistration =
    "required_components.register_required(|| velk_scene::SceneComponentInfo::new::<A>(false));";

struct GoldenCase {
    std::string name;
    std::string item;
};

void run_golden(const std::string& file, const std::vector<GoldenCase>& cases) {
    GoldenFile golden(file);
    for (const GoldenCase& c : cases) {
        Derived derived = derive(c.item, {kSceneRegistration});
        std::string actual = derived.output ? pretty(*derived.output)
                                            : "error: " + describe_all(derived.output.error());
        golden.check(c.name, c.item, actual);
    }
}

TEST(ImplComponentGolden, WholeExpansions) {
    run_golden(
        "component",
        {
            {"no component attributes", "struct A;"},
            {"every flag and key",
             "#[component(storage = \"Table\", immutable, summary_tick, clone_behavior = "
             "Ignore)] struct A { x: u8 }"},
            {"required components before the extra registration",
             "#[require(B, ::velk::C<u32> = make_c(), D { x: 1 })] struct A;"},
            {"every hook",
             "#[component(on_add, on_insert = log_insert, on_discard = make_hook(3), "
             "on_remove = crate::log_remove, on_despawn)] struct A;"},
            {"relationship with a marked field and generics",
             "#[relationship(relationship_target = Targets<T>, allow_self_referential)] struct "
             "A<'a: 'static, T: Clone, const N: usize> where T: Send { a: u8, #[relationship] b: "
             "Entity, c: PhantomData<&'a T> }"},
            {"relationship target with linked spawn and a user despawn hook",
             "#[component(on_despawn = log_despawn)] #[relationship_target(relationship = R, "
             "linked_spawn)] struct A(u8, #[relationship] Vec<Entity>);"},
            {"both relationship attributes",
             "#[relationship(relationship_target = A)] #[relationship_target(relationship = A)] "
             "struct A { #[relationship] e: Entity, list: Vec<Entity> }"},
            {"relationship on an enum still emits the component",
             "#[relationship(relationship_target = T)] enum A { X(Entity) }"},
            {"entity mapping of an enum",
             "enum A { Open { #[entities] r#type: Entity, name: Name }, B(u8, #[entities] Entity), "
             "C }"},
        });
}

// --- Parts of the component implementation ---

TEST(ImplComponent, Storage) {
    struct Row {
        std::string item;
        StorageTy default_storage;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"struct A;", StorageTy::Table, "velk_ecs::component::StorageType::Table"},
        {"struct A;", StorageTy::SparseSet, "velk_ecs::component::StorageType::SparseSet"},
        {"#[component(storage = \"SparseSet\")] struct A;", StorageTy::Table,
         "velk_ecs::component::StorageType::SparseSet"},
        {"#[component(storage = \"Table\")] struct A;", StorageTy::SparseSet,
         "velk_ecs::component::StorageType::Table"},
    };
    for (const Row& row : rows) {
        Derived derived = derive(row.item, {}, row.default_storage);
        ASSERT_TRUE(derived.output) << row.item;
        EXPECT_EQ(assoc_text(impl_body(*derived.output, "Component"), "STORAGE_TYPE"),
                  "const STORAGE_TYPE: velk_ecs::component::StorageType = " + row.expected + ";")
            << row.item;
    }
    EXPECT_EQ(tokens::to_string(storage_path(ecs(), StorageTy::SparseSet)),
              "velk_ecs::component::StorageType::SparseSet");
}

TEST(ImplComponent, RequiredComponentEntries) {
    // Each entry form alone: its registration statement and its line in the
    // documentation.
    struct Row {
        std::string entry;
        std::string registration;
        std::string listed;
    };
    const std::vector<Row> rows = {
        {"Foo",
         "required_components.register_required::<Foo>(<Foo as "
         "::core::default::Default>::default);",
         "Foo"},
        {"a::b::Foo",
         "required_components.register_required::<a::b::Foo>(<a::b::Foo as "
         "::core::default::Default>::default);",
         "a::b::Foo"},
        {"Foo<u32>",
         "required_components.register_required::<Foo<u32>>(<Foo<u32> as "
         "::core::default::Default>::default);",
         "Foo<u32>"},
        {"::velk::Foo",
         "required_components.register_required::<::velk::Foo>(<::velk::Foo as "
         "::core::default::Default>::default);",
         "::velk::Foo"},
        {"Foo = make()",
         "required_components.register_required::<Foo>(|| { let x: Foo = (|| make())().into(); x "
         "});",
         "Foo"},
        {"Foo { a: 1 }",
         "required_components.register_required::<Foo>(|| { let x: Foo = (|| Foo { a: 1 "
         "})().into(); x });",
         "Foo"},
        {"Foo(1)",
         "required_components.register_required::<Foo>(|| { let x: Foo = (|| Foo(1))().into(); x "
         "});",
         "Foo"},
        {"m::Foo(1)",
         "required_components.register_required::<m::Foo>(|| { let x: m::Foo = (|| "
         "m::Foo(1))().into(); x });",
         "m::Foo"},
        {"Foo::new(1)",
         "required_components.register_required::<Foo>(|| { let x: Foo = (|| "
         "Foo::new(1))().into(); x });",
         "Foo"},
        {"a::Foo::new()",
         "required_components.register_required::<a::Foo>(|| { let x: a::Foo = (|| "
         "a::Foo::new())().into(); x });",
         "a::Foo"},
        {"Kind::A",
         "required_components.register_required::<Kind>(|| { let x: Kind = (|| "
         "Kind::A)().into(); x });",
         "Kind"},
        {"Kind::B(2)",
         "required_components.register_required::<Kind>(|| { let x: Kind = (|| "
         "Kind::B(2))().into(); x });",
         "Kind"},
        {"Kind::C { x: 1 }",
         "required_components.register_required::<Kind>(|| { let x: Kind = (|| Kind::C { x: 1 "
         "})().into(); x });",
         "Kind"},
        {"Kind::A = e",
         "required_components.register_required::<Kind>(|| { let x: Kind = (|| e)().into(); x });",
         "Kind"},
        {"Foo::new",
         "required_components.register_required::<Foo::new>(<Foo::new as "
         "::core::default::Default>::default);",
         "Foo::new"},
    };
    for (const Row& row : rows) {
        TokenStream out = expand("#[require(" + row.entry + ")] struct A;");
        EXPECT_EQ(fn_text(impl_body(out, "Component"), "register_required_components"),
                  "fn register_required_components(_requiree: velk_ecs::component::ComponentId, "
                  "required_components: &mut "
                  "velk_ecs::component::RequiredComponentsRegistrator,) { " +
                      row.registration + " }")
            << row.entry;
        ASSERT_TRUE(out[0].is_punct('#')) << row.entry;
        std::string doc = tokens::to_string(out[1].group().stream[2]);
        EXPECT_TRUE(doc.starts_with("\"**Required Components**: [`" + row.listed + "`]. \\n\\n"))
            << row.entry << ": " << doc;
    }
}

TEST(ImplComponent, DocumentationAttribute) {
    const std::string sentence =
        ". \\n\\n A component's Required Components are inserted whenever it is inserted. Note "
        "that this will also insert the required components _of_ the required components, "
        "recursively, in depth-first order.\"]";
    struct Row {
        std::string attrs;
        std::string expected;  // the attribute, or "" for none
    };
    const std::vector<Row> rows = {
        {"", ""},
        {"#[component(immutable)]", ""},
        {"#[require()]", "#[doc = \"**Required Components**: " + sentence},
        {"#[require(A, B = make_b())] #[require(c::D<u8>)]",
         "#[doc = \"**Required Components**: [`A`], [`B`], [`c::D<u8>`]" + sentence},
    };
    for (const Row& row : rows) {
        Derived derived = derive(row.attrs + " struct S;", {kSceneRegistration});
        ASSERT_TRUE(derived.output) << row.attrs;
        const TokenStream& out = *derived.output;
        std::string doc;
        if (out[0].is_punct('#')) {
            TokenStream attr;
            attr.push(out[0]);
            attr.push(out[1]);
            doc = tokens::to_string(attr);
        }
        EXPECT_EQ(doc, row.expected) << row.attrs;
    }
}

TEST(ImplComponent, RegistrationsEndWithTheExtraStatements) {
    Derived derived = derive("#[require(A, B = make_b())] struct S;", {"first();", "second();"});
    ASSERT_TRUE(derived.output);
    EXPECT_EQ(
        fn_text(impl_body(*derived.output, "Component"), "register_required_components"),
        "fn register_required_components(_requiree: velk_ecs::component::ComponentId, "
        "required_components: &mut velk_ecs::component::RequiredComponentsRegistrator,) { "
        "required_components.register_required::<A>(<A as ::core::default::Default>::default); "
        "required_components.register_required::<B>(|| { let x: B = (|| make_b())().into(); x }); "
        "first(); second(); }");
    EXPECT_EQ(fn_text(impl_body(expand("struct S;"), "Component"), "register_required_components"),
              "fn register_required_components(_requiree: velk_ecs::component::ComponentId, "
              "required_components: &mut velk_ecs::component::RequiredComponentsRegistrator,) {}");
}

TEST(ImplComponent, MutabilityCloneBehaviorAndAccessor) {
    const std::string kDefaultClone =
        "fn clone_behavior() -> velk_ecs::component::ComponentCloneBehavior { use "
        "velk_ecs::component::{DefaultCloneBehaviorBase, DefaultCloneBehaviorViaClone}; "
        "(&&&velk_ecs::component::DefaultCloneBehaviorSpecialization::<Self>::default())."
        "default_clone_behavior() }";
    const std::string kRelationshipClone =
        "fn clone_behavior() -> velk_ecs::component::ComponentCloneBehavior { use "
        "velk_ecs::relationship::{RelationshipCloneBehaviorBase, "
        "RelationshipCloneBehaviorViaClone, RelationshipCloneBehaviorViaReflect, "
        "RelationshipTargetCloneBehaviorViaClone, RelationshipTargetCloneBehaviorViaReflect, "
        "RelationshipTargetCloneBehaviorHierarchy}; "
        "(&&&&&&&velk_ecs::relationship::RelationshipCloneBehaviorSpecialization::<Self>::"
        "default()).default_clone_behavior() }";
    const std::string kNone = "::core::option::Option::None";
    const std::string kTargetAccessor =
        "::core::option::Option::Some(velk_ecs::relationship::ComponentRelationshipAccessor::<"
        "Self>::relationship_target())";
    auto offset = [](std::string member) {
        return "::core::option::Option::Some(unsafe { "
               "velk_ecs::relationship::ComponentRelationshipAccessor::<Self>::relationship(::"
               "core::mem::offset_of!(Self, " +
               member + ")) })";
    };
    struct Row {
        std::string item;
        std::string mutability;
        std::string clone;
        std::string accessor;
    };
    const std::vector<Row> rows = {
        {"struct A;", "Mutable", kDefaultClone, kNone},
        {"#[component(immutable)] struct A;", "Immutable", kDefaultClone, kNone},
        {"#[component(clone_behavior = Ignore)] struct A;", "Mutable",
         "fn clone_behavior() -> velk_ecs::component::ComponentCloneBehavior { "
         "velk_ecs::component::ComponentCloneBehavior::Ignore }",
         kNone},
        {"#[component(clone_behavior = Custom(f))] struct A;", "Mutable",
         "fn clone_behavior() -> velk_ecs::component::ComponentCloneBehavior { "
         "velk_ecs::component::ComponentCloneBehavior::Custom(f) }",
         kNone},
        // A relationship is immutable without the key, and the key has no
        // effect on its clone behaviour.
        {"#[relationship(relationship_target = T)] #[component(clone_behavior = Ignore)] struct "
         "A(Entity);",
         "Immutable", kRelationshipClone, offset("0")},
        {"#[relationship(relationship_target = T)] struct A(u8, #[relationship] Entity);",
         "Immutable", kRelationshipClone, offset("1")},
        {"#[relationship(relationship_target = T)] struct A { owner: Entity }", "Immutable",
         kRelationshipClone, offset("owner")},
        {"#[relationship_target(relationship = R)] struct A(Vec<Entity>);", "Mutable",
         kRelationshipClone, kTargetAccessor},
        {"#[relationship(relationship_target = A)] #[relationship_target(relationship = A)] "
         "struct A { #[relationship] e: Entity, list: Vec<Entity> }",
         "Immutable", kRelationshipClone, offset("e")},
        // The relationship's own errors leave the accessor `None`; the
        // relationship still decides the rest.
        {"#[relationship(relationship_target = T)] enum A { X }", "Immutable", kRelationshipClone,
         kNone},
        {"#[relationship(relationship_target = T)] struct A { a: Entity, b: Entity }", "Immutable",
         kRelationshipClone, kNone},
        {"#[relationship_target(relationship = R)] struct A;", "Mutable", kRelationshipClone,
         kNone},
    };
    for (const Row& row : rows) {
        TokenStream out = expand(row.item);
        const TokenStream& body = impl_body(out, "Component");
        EXPECT_EQ(assoc_text(body, "Mutability"),
                  "type Mutability = velk_ecs::component::" + row.mutability + ";")
            << row.item;
        EXPECT_EQ(fn_text(body, "clone_behavior"), row.clone) << row.item;
        EXPECT_EQ(fn_text(body, "relationship_accessor"),
                  "fn relationship_accessor() -> "
                  "::core::option::Option<velk_ecs::relationship::ComponentRelationshipAccessor<"
                  "Self>> { " +
                      row.accessor + " }")
            << row.item;
    }
}

TEST(ImplComponent, SummaryTickIsTheLastItem) {
    TokenStream out = expand("#[component(summary_tick)] struct A;");
    const TokenStream& body = impl_body(out, "Component");
    ASSERT_GE(body.size(), 7u);
    TokenStream tail;
    for (std::size_t i = body.size() - 7; i < body.size(); ++i) {
        tail.push(body[i]);
    }
    EXPECT_EQ(tokens::to_string(tail), "const HAS_SUMMARY_TICK: bool = true;");
    EXPECT_EQ(assoc_text(impl_body(expand("struct A;"), "Component"), "HAS_SUMMARY_TICK"), "");
}

TEST(ImplComponent, OutputOrder) {
    // The documentation attribute, the component implementation, then the
    // relationship output and the relationship-target output, errors
    // included.
    struct Row {
        std::string item;
        std::string shape;
    };
    const std::vector<Row> rows = {
        {"struct A;", "impl"},
        {"#[require(B)] struct A;", "# [] impl"},
        {"#[relationship(relationship_target = T)] #[relationship_target(relationship = R)] "
         "#[require(B)] struct A { #[relationship] e: Entity, list: Vec<Entity> }",
         "# [] impl impl:Relationship impl:RelationshipTarget"},
        {"#[relationship(relationship_target = T)] #[relationship_target(relationship = R)] enum "
         "A {}",
         "impl error:Relationship can only be derived for structs. error:RelationshipTarget can "
         "only be derived for structs."},
        {"#[relationship_target(relationship = R)] struct A { pub list: Vec<Entity> }",
         "impl error:The collection in RelationshipTarget must be private to prevent users from "
         "directly mutating it, which could invalidate the correctness of relationships."},
    };
    for (const Row& row : rows) {
        TokenStream out = expand(row.item);
        std::string shape;
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::string part;
            if (out[i].is_punct('#')) {
                part = "#";
            } else if (out[i].is_group(Delimiter::Bracket)) {
                part = "[]";
            } else if (out[i].is_ident("impl")) {
                part = "impl";
                std::size_t j = i;
                while (!out[j].is_ident("for")) {
                    ++j;
                }
                if (!out[j - 1].is_ident("Component")) {
                    part += ":" + out[j - 1].ident().text.str();
                }
            } else if (out[i].is_ident("compile_error")) {
                std::string literal = out[i + 2].group().stream[0].literal().text.str();
                part = "error:" + literal.substr(1, literal.size() - 2);
            } else {
                continue;
            }
            shape += (shape.empty() ? "" : " ") + part;
        }
        EXPECT_EQ(shape, row.shape) << row.item;
    }
}

TEST(ImplComponent, SendSyncPredicateJoinsOnlyTheComponentImplementation) {
    const std::string kPredicate = "Self: ::core::marker::Send + ::core::marker::Sync + 'static";
    struct Row {
        std::string generics;  // the item's generics and where clause
        std::string tygen;
        std::string user_where;
    };
    const std::vector<Row> rows = {
        {"", "", ""},
        {"<T>", "<T>", ""},
        {"<T: Copy> where T: Clone", "<T>", "where T: Clone"},
        {"<T, U> where T: Clone, U: Copy,", "<T, U>", "where T: Clone, U: Copy"},
    };
    for (const Row& row : rows) {
        std::string item =
            "#[relationship(relationship_target = X)] "
            "#[relationship_target(relationship = X)] struct A" +
            row.generics + " { #[relationship] e: Entity, list: Vec<Entity> }";
        Derived derived = derive(item);
        ASSERT_TRUE(derived.output) << item;
        // The item keeps the predicate for the scene-component implementation.
        EXPECT_EQ(tokens::to_string(
                      tokens::to_token_stream(derived.item.generics.split_for_impl().where_clause)),
                  (row.user_where.empty() ? "where " : row.user_where + ", ") + kPredicate)
            << item;
        const TokenStream& out = *derived.output;
        std::vector<std::string> headers;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!out[i].is_ident("impl")) {
                continue;
            }
            TokenStream header;
            for (std::size_t j = i; !out[j].is_group(Delimiter::Brace); ++j) {
                header.push(out[j]);
            }
            headers.push_back(tokens::to_string(header));
        }
        const std::string implgen = row.generics.substr(0, row.generics.find('>') + 1);
        auto header = [&](std::string trait, std::string where) {
            return "impl" + implgen + " velk_ecs::" + trait + " for A" + row.tygen +
                   (where.empty() ? "" : " " + where);
        };
        ASSERT_EQ(headers.size(), 3u) << item;
        EXPECT_EQ(headers[0],
                  header("component::Component",
                         (row.user_where.empty() ? "where " : row.user_where + ", ") + kPredicate))
            << item;
        EXPECT_EQ(headers[1], header("relationship::Relationship", row.user_where)) << item;
        EXPECT_EQ(headers[2], header("relationship::RelationshipTarget", row.user_where)) << item;
    }
}

// --- The lifetime check ---

TEST(ImplComponent, LifetimesMustBeStatic) {
    struct Row {
        std::string item;
        std::string errors;  // "" when the check passes
    };
    const std::vector<Row> rows = {
        {"struct A<'a>(&'a u8);", "Lifetimes must be 'static @ 1:10"},
        {"struct A<'a, 'b: 'static, 'c>(u8);",
         "Lifetimes must be 'static @ 1:10; Lifetimes must be 'static @ 1:27"},
        {"struct A<'a: 'static>(&'a u8);", ""},
        {"struct A<'a: 'b + 'static, 'b: 'static>(u8);", ""},
        {"struct A<'b: 'static, 'a: 'b>(u8);", "Lifetimes must be 'static @ 1:23"},
        {"struct A<T, const N: usize>(T);", ""},
        // Attributes of every kind are not looked at before the check fails.
        {"#[relationship(relationship_target = T)] enum A<'a> { X(&'a u8) }",
         "Lifetimes must be 'static @ 1:49"},
    };
    for (const Row& row : rows) {
        Derived derived = derive(row.item);
        if (row.errors.empty()) {
            EXPECT_TRUE(derived.output) << row.item;
            continue;
        }
        ASSERT_FALSE(derived.output) << row.item;
        EXPECT_EQ(describe_all(derived.output.error()), row.errors) << row.item;
        // A failed check leaves the item as it was.
        EXPECT_FALSE(derived.item.generics.where_clause) << row.item;
    }
}

// --- Spans ---

// "LINE:COLUMN" of the first `token` in line `line` of `text`.
std::string position(std::string_view text, int line, std::string_view token) {
    std::size_t begin = 0;
    for (int i = 1; i < line; ++i) {
        begin = text.find('\n', begin) + 1;
    }
    std::size_t at = text.find(token, begin);
    return std::to_string(line) + ":" + std::to_string(at - begin + 1);
}

TEST(ImplComponent, SpansOfUserAndGeneratedTokens) {
    // Tokens from the item and the attributes keep their spans; the tokens
    // the generator writes carry the call site's.
    struct Row {
        std::string item;
        std::string text;
        std::vector<std::string> spans;  // "L:token" for a position in the item
    };
    const std::string kHooks =
        "#[component(on_add = my_hook, clone_behavior = Ignore)] #[require(Req = make())]\n"
        "struct Item<T> where T: Bound { #[entities] owner: T, #[entities] r#type: u8 }";
    const std::string kNamed =
        "#[relationship(relationship_target = Tgt)]\n"
        "struct R { #[relationship] target: Entity, other: u8 }";
    const std::string kTuple =
        "#[relationship(relationship_target = Tgt)]\n"
        "struct R(u8, #[relationship] Entity);";
    const std::vector<Row> rows = {
        {kHooks, "Item", {"2:Item"}},
        {kHooks, "my_hook", {"1:my_hook"}},
        {kHooks, "Ignore", {"1:Ignore"}},
        {kHooks, "Req", {"1:Req", "1:Req"}},
        {kHooks, "make", {"1:make"}},
        {kHooks, "where", {"2:where"}},
        {kHooks, "Bound", {"2:Bound"}},
        {kHooks, "owner", {"2:owner"}},
        {kHooks, "r#type", {"2:r#type"}},
        {kHooks, "Table", {"call_site"}},
        {kHooks, "this", {"call_site", "call_site", "call_site"}},
        {kHooks, "Send", {"call_site"}},
        {kHooks, "on_add", {"call_site"}},
        // A named member keeps its field's span everywhere: the accessor's
        // `offset_of!`, `get`, `from` and `set_risky`, and the mapping.
        {kNamed, "target", {"2:target", "2:target", "2:target", "2:target", "2:target"}},
        {kNamed, "other", {"2:other"}},
        {kNamed, "Tgt", {"1:Tgt"}},
        {kNamed, "R", {"2:R", "2:R"}},
        // A position is written at the call site; the other positions in
        // `from` carry their field type's span.
        {kTuple, "1", {"call_site", "call_site", "call_site", "call_site", "call_site"}},
        {kTuple, "0", {"2:u8"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> expected;
        for (const std::string& spec : row.spans) {
            expected.push_back(
                spec == "call_site" ? spec : position(row.item, spec[0] - '0', spec.substr(2)));
        }
        EXPECT_EQ(spans_of(expand(row.item), row.text), expected) << row.item << " / " << row.text;
    }
    TokenStream out = expand("#[require(A)] struct S;");
    EXPECT_TRUE(out[1].group().stream[2].span().is_call_site());
}

// --- Large input ---

TEST(ImplComponent, ManyRequiredComponentsAndMarkedFields) {
    constexpr int kCount = 10000;
    std::string requires_;
    std::string fields;
    for (int i = 0; i < kCount; ++i) {
        requires_ += (i ? ", C" : "C") + std::to_string(i);
        fields += "#[entities] f" + std::to_string(i) + ": Entity, ";
    }
    TokenStream out = expand("#[require(" + requires_ + ")] struct A { " + fields + " }");
    const TokenStream& body = impl_body(out, "Component");
    std::string registrations = fn_text(body, "register_required_components");
    EXPECT_NE(registrations.find("register_required::<C9999>"), std::string::npos);
    std::string mapping = fn_text(body, "map_entities");
    EXPECT_NE(mapping.find("this.f9999.map_entities(mapper); }"), std::string::npos);
    std::string doc = tokens::to_string(out[1].group().stream[2]);
    EXPECT_NE(doc.find("[`C9998`], [`C9999`]. "), std::string::npos);
}

TEST(ImplComponent, DeeplyNestedTokensThatStayUnparsed) {
    // Constructor contents and field attributes are carried as raw tokens,
    // however deep; the relationship field is compared with the others.
    constexpr int kDepth = 50000;
    std::string deep = std::string(kDepth, '(') + "1" + std::string(kDepth, ')');
    TokenStream out =
        expand("#[require(Foo { x: " + deep +
               " })] #[relationship(relationship_target = T)] struct A(#[relationship" + deep +
               "] Entity, #[relationship" + deep + "] Entity);");
    std::string mapping = fn_text(impl_body(out, "Component"), "map_entities");
    EXPECT_NE(mapping.find("this.0.map_entities(mapper); this.1.map_entities(mapper);"),
              std::string::npos);
}

}  // namespace
}  // namespace velk_ecs_macro_logic::testing
