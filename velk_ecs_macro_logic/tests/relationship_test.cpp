// The relationship and relationship-target implementations: the field
// either one selects, its member and the defaults of `from`, and every
// message with its span.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "syntax/testing.hpp"
#include "tokens/display.hpp"

namespace velk_ecs_macro_logic::testing {
namespace {

// "get: ...; from: ..." of the Relationship implementation, "collection:
// ...; from: ..." of the RelationshipTarget one, or the error.
std::string generated(std::string_view item, bool target) {
    // The same parsed item feeds both the attributes and the derive call. The result has two
    // layers: an empty optional means the derive had nothing to do, and a filled one holds either
    // the tokens or the error. The outer layer has to be tested first, because `*out` is only
    // valid once it is filled.
    syntax::DeriveInput ast = parse_item(item);
    DeriveComponent attrs = parse_attrs(ast);
    std::optional<Result<TokenStream>> out = target ? attrs.derive_relationship_target(ast, ecs())
                                                    : attrs.derive_relationship(ast, ecs());
    if (!out) {
        return "nothing";
    }
    if (!*out) {
        return describe_all(out->error());
    }
    // The first `*` opens the optional and the second the result, which is allowed only after both
    // checks above.
    const TokenStream& body = impl_body(**out, target ? "RelationshipTarget" : "Relationship");
    if (target) {
        return assoc_text(body, "Collection") + " " + fn_text(body, "collection") + " " +
               fn_text(body, "from_collection_risky");
    }
    return fn_text(body, "get") + " " + fn_text(body, "from") + " " + fn_text(body, "set_risky");
}

// The selected member is written after the defaults, whatever its place in the struct. For fields
// a, b, c with b selected, `from` reads `Self { a: <default>, c: <default>, b: entity }`. Named
// fields and tuple positions share this form, so a member may also be "0".
std::string relationship(std::string member, std::string defaults) {
    return "fn get(&self) -> velk_ecs::entity::Entity { self." + member +
           " } fn from(entity: velk_ecs::entity::Entity) -> Self { Self { " + defaults + member +
           ": entity } } fn set_risky(&mut self, entity: velk_ecs::entity::Entity) { self." +
           member + " = entity; }";
}

// The field's type appears once, in `Collection`; the two functions refer to it through
// `Self::Collection`. As in `relationship`, the defaults come before the selected member.
std::string target(std::string type, std::string member, std::string defaults) {
    return "type Collection = " + type + "; fn collection(&self) -> &Self::Collection { &self." +
           member + " } fn from_collection_risky(collection: Self::Collection) -> Self { Self { " +
           defaults + member + ": collection } }";
}

// The trailing comma and space let callers chain several defaults, or pass an empty string,
// without handling separators.
std::string dflt(std::string member) {
    return member + ": ::core::default::Default::default(), ";
}

// Both prefixes are 41 characters long, so an item placed after either one starts at column 42.
// Changing the length of a prefix shifts the columns expected in the tables below.
const std::string kRel = "#[relationship(relationship_target = T)] ";
const std::string kTarget = "#[relationship_target(relationship = R)] ";

TEST(Relationship, SelectedFieldMemberAndDefaults) {
    struct Row {
        std::string item;
        std::string expected;
    };
    // With two marked fields the first wins and the second is filled with its default like an
    // unmarked one. A lone field needs no mark, but two unmarked fields are an error. Errors about
    // the fields point at the `struct` keyword, 1:42, while those about the kind of item start at
    // its first attribute, 1:1, even with `pub(crate)` before `enum`.
    const std::vector<Row> rows = {
        {"struct A { #[serde(skip)] pub owner: Entity }", relationship("owner", "")},
        {"struct A { a: u8, #[relationship] b: Entity, c: u8 }",
         relationship("b", dflt("a") + dflt("c"))},
        {"struct A { a: u8, #[relationship] b: Entity, #[relationship] c: Entity }",
         relationship("b", dflt("a") + dflt("c"))},
        {"struct A { #[relationship(x)] r#type: Entity, r#in: u8 }",
         relationship("r#type", dflt("r#in"))},
        {"struct A(Entity);", relationship("0", "")},
        {"struct A(u8, #[relationship] Entity);", relationship("1", dflt("0"))},
        {"struct A<T>(T, u8, #[relationship] Entity) where T: Clone;",
         relationship("2", dflt("0") + dflt("1"))},
        // `a::relationship` is not the marker.
        {"struct A { #[a::relationship] a: Entity, b: Entity }",
         "Relationship derive expected named structs with a single field or with a field "
         "annotated with #[relationship]. @ 1:42"},
        {"struct A {}",
         "Relationship derive expected named structs with a single field or with a field "
         "annotated with #[relationship]. @ 1:42"},
        {"struct A(u8, Entity);",
         "Relationship derive expected unnamed structs with one field or with a field annotated "
         "with #[relationship]. @ 1:42"},
        {"struct A;",
         "Relationship derive expected named or unnamed struct, found unit struct. @ 1:42"},
        {"pub(crate) enum A { X(Entity) }", "Relationship can only be derived for structs. @ 1:1"},
        {"union A { e: Entity }", "Relationship can only be derived for structs. @ 1:1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(generated(kRel + row.item, false), row.expected) << row.item;
    }
    // Without the attribute an enum is no error: the derive returns an empty optional before the
    // kind of item matters.
    EXPECT_EQ(generated("enum A {}", false), "nothing");
}

TEST(Relationship, TargetSelectedFieldAndPrivacy) {
    const std::string kPrivacy =
        "The collection in RelationshipTarget must be private to prevent users from directly "
        "mutating it, which could invalidate the correctness of relationships.";
    struct Row {
        std::string item;
        std::string expected;
    };
    // Only the selected field must be private; the `pub` fields beside it are accepted and
    // defaulted. A privacy error starts where the field starts, including its attributes: `struct
    // A { ` takes 11 columns from 42, giving 1:53, and `x: u8, ` adds 7, giving 1:60 at
    // `#[relationship]` rather than at `pub(crate)`.
    const std::vector<Row> rows = {
        {"struct A { list: Vec<Entity> }", target("Vec<Entity>", "list", "")},
        {"pub struct A { pub a: u8, #[relationship] list: Vec<Entity>, pub b: u8 }",
         target("Vec<Entity>", "list", dflt("a") + dflt("b"))},
        {"struct A(Vec<Entity>);", target("Vec<Entity>", "0", "")},
        {"struct A(pub u8, #[relationship] Children);", target("Children", "1", dflt("0"))},
        {"struct A { pub list: Vec<Entity> }", kPrivacy + " @ 1:53"},
        {"struct A { x: u8, #[relationship] pub(crate) list: Vec<Entity> }", kPrivacy + " @ 1:60"},
        {"struct A(pub(super) Vec<Entity>);", kPrivacy + " @ 1:51"},
        {"struct A(pub(in a::b) Vec<Entity>);", kPrivacy + " @ 1:51"},
        {"struct A { a: Vec<Entity>, b: Vec<Entity> }",
         "RelationshipTarget derive expected named structs with a single field or with a field "
         "annotated with #[relationship]. @ 1:42"},
        {"struct A(u8, Vec<Entity>);",
         "RelationshipTarget derive expected unnamed structs with one field or with a field "
         "annotated with #[relationship]. @ 1:42"},
        {"struct A;",
         "RelationshipTarget derive expected named or unnamed struct, found unit struct. @ 1:42"},
        {"enum A {}", "RelationshipTarget can only be derived for structs. @ 1:1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(generated(kTarget + row.item, true), row.expected) << row.item;
    }
    EXPECT_EQ(generated("struct A;", true), "nothing");
}

TEST(Relationship, BothAttributesFailIndependently) {
    std::string item = kRel + kTarget + "enum A { X }";
    // Each derive reports its own message alone, although the item carries both attributes and is
    // wrong for both.
    EXPECT_EQ(generated(item, false), "Relationship can only be derived for structs. @ 1:1");
    EXPECT_EQ(generated(item, true), "RelationshipTarget can only be derived for structs. @ 1:1");
    // The item error covers the whole item, the field error the whole field.
    syntax::DeriveInput ast = parse_item(item);
    // The `*` opens the optional without a check, so the item must carry the matching attribute.
    // The result is taken out into a local because the optional is a temporary that ends with this
    // statement.
    Result<TokenStream> rel = *parse_attrs(ast).derive_relationship(ast, ecs());
    ASSERT_FALSE(rel);
    // The two prefixes take 82 columns and `enum A { X }` another 12, so the end is the closing
    // brace at column 94.
    EXPECT_EQ(rel.error().messages()[0].end.debug_string(), "1:94");
    std::string pub = kTarget + "struct A { pub list: Vec<Entity> }";
    ast = parse_item(pub);
    Result<TokenStream> rt = *parse_attrs(ast).derive_relationship_target(ast, ecs());
    ASSERT_FALSE(rt);
    // The end is the final `>` of the field's type: 41 columns of prefix, 11 of `struct A { ` and
    // 21 of `pub list: Vec<Entity>` make 73.
    EXPECT_EQ(rt.error().messages()[0].end.debug_string(), "1:73");
}

TEST(Relationship, RelationshipFieldMessagesUseTheDeriveName) {
    struct Row {
        std::string fields;
        std::string expected;
    };
    // A successful row reads "member @ index". For a named field the two differ, as in "b @ 1",
    // while for a tuple field the member is the position itself, as in "2 @ 2".
    const std::vector<Row> rows = {
        {"{ a: u8 }", "a @ 0"},
        {"{ a: u8, #[relationship] b: u8 }", "b @ 1"},
        {"(u8, u8, #[relationship] u8)", "2 @ 2"},
        {"{ a: u8, b: u8 }",
         "Named derive expected named structs with a single field or with a field annotated "
         "with #[relationship]. @ 2:5"},
        {"(u8, u8)",
         "Named derive expected unnamed structs with one field or with a field annotated with "
         "#[relationship]. @ 2:5"},
        {"", "Named derive expected named or unnamed struct, found unit struct. @ 2:5"},
    };
    for (const Row& row : rows) {
        // Tuple and unit structs end with a semicolon and a braced one does not, so the empty
        // string becomes `struct A ;`.
        std::string text = "struct A " + row.fields + (row.fields.starts_with("{") ? "" : ";");
        syntax::DeriveInput ast = parse_item(text);
        // `std::get` throws if the item is not a struct, which these texts always are. `data`
        // refers into `ast`, so `ast` has to stay alive while it is used.
        const auto& data = std::get<syntax::DataStruct>(ast.data);
        // The one-line input has no position 2:5, so finding it in a message shows that the error
        // uses the span passed in and not one taken from the fields. In the same way "Named" must
        // replace the derive name at the start of the message.
        Result<RelationshipField> field =
            relationship_field(data.fields, "Named", Span::lexed(2, 5));
        std::string actual;
        if (!field) {
            actual = describe_all(field.error());
        } else {
            TokenStream member;
            // The member is a single token, a name or a position, and is put in a stream so that
            // `to_string` can print it.
            member.push(relationship_member(*field));
            actual = tokens::to_string(member) + " @ " + std::to_string(field->index);
        }
        EXPECT_EQ(actual, row.expected) << text;
    }
}

}  // namespace
}  // namespace velk_ecs_macro_logic::testing
