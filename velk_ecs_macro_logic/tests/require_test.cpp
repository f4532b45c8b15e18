/*
 * Checks how the `require`, `relationship` and `relationship_target` attributes are parsed, by
 * feeding in source text and comparing the result as text. Most tests are tables of rows: the
 * source goes through `run`, which gives back either a dump of the parsed attributes or an error
 * message followed by ` @ ` and its position. `entry` narrows that dump to one `require` entry,
 * while `spans` goes below the dump and shows where each token of an entry claims to come from.
 * Positions are line and column counted from 1, so a change to the text around an entry shifts the
 * expected columns.
 */
#include <gtest/gtest.h>

#include "attribute_dump.hpp"
#include "syntax/testing.hpp"

namespace velk_ecs_macro_logic {
namespace {

using testing::run;
using testing::where;

// `source` is a whole item, except in the span test, where it is just the text between the
// parentheses of `require`. `expected` holds a dump or an error, so one table can mix accepted and
// rejected input.
struct Case {
    const char* source;
    const char* expected;
};

// One entry of `#[require(...)]`, printed as `path` or `path: func`.
std::string entry(const std::string& text) {
    // The text before the entry is ten characters long, which is why the first token of an entry
    // sits at column 11 in the span test.
    std::string out = run("#[require(" + text + ")] struct S;");
    const std::string prefix = "requires=[";
    // Strips the wrapper: `requires=[Foo]` has 14 characters, less 10 for the prefix and 1 for the
    // bracket, which leaves the 3 of `Foo`.
    if (out.starts_with(prefix) && out.ends_with("]")) {
        return out.substr(prefix.size(), out.size() - prefix.size() - 1);
    }
    // An error, or a dump with further parts, comes back whole, so a failing row prints what the
    // parser really said.
    return out;
}

// An entry yields the type's path and, if it says how to build the value, a closure around that
// expression. The path is cut back to the type: `Foo::new(1)` requires `Foo`, and `Kind::A`
// requires `Kind`, but the closure keeps the expression as written. Without a call, `Foo::new`
// stays whole and gets no closure. An expression after `=` is wrapped even when it is a closure
// itself, hence `|| || make()`.
TEST(Require, EntryForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"Foo", "Foo"},
        {"a::b::Foo", "a::b::Foo"},
        {"Foo<u32>", "Foo<u32>"},
        {"::a::Foo<T, 3>", "::a::Foo<T, 3>"},
        {"Foo = make()", "Foo: || make()"},
        {"Foo { a: 1 }", "Foo: || Foo { a: 1 }"},
        {"Foo(1)", "Foo: || Foo(1)"},
        {"m::Foo(1)", "m::Foo: || m::Foo(1)"},
        {"Foo::new(1)", "Foo: || Foo::new(1)"},
        {"a::Foo::new()", "a::Foo: || a::Foo::new()"},
        {"Kind::A", "Kind: || Kind::A"},
        {"Kind::B(2)", "Kind: || Kind::B(2)"},
        {"Kind::C { x: 1 }", "Kind: || Kind::C { x: 1 }"},
        {"Kind::A = e", "Kind: || e"},
        {"Foo::new", "Foo::new"},
        // A brace group never makes a constructor call.
        {"Foo::new { a: 1 }", "Foo::new: || Foo::new { a: 1 }"},
        {"Foo<u8>::new(1)", "Foo<u8>: || Foo<u8>::new(1)"},
        {"Foo::<u8>::new::<T>(1)", "Foo::<u8>: || Foo::<u8>::new::<T>(1)"},
        {"::m::Kind::A", "::m::Kind: || ::m::Kind::A"},
        // Upper case by the Unicode property, not only A to Z.
        {"Kind::\xc3\x84rger", "Kind: || Kind::\xc3\x84rger"},
        {"\xc3\x84rger::\xc3\x9c", "\xc3\x84rger: || \xc3\x84rger::\xc3\x9c"},
        // `_`, digits and the `r#` of a raw identifier are not upper case.
        {"Foo::_X", "Foo::_X"},
        {"r#Foo::Bar", "r#Foo::Bar"},
        {"Foo::r#new(1)", "Foo: || Foo::r#new(1)"},
        {"Foo = Foo { a: 1, b: 2 }", "Foo: || Foo { a: 1, b: 2 }"},
        {"Foo = || make()", "Foo: || || make()"},
        {"Foo()", "Foo: || Foo()"},
    };
    for (const auto& [text, expected] : cases) {
        // Printing the row's text matters because all rows share this one line; a failed row does
        // not stop those after it.
        EXPECT_EQ(entry(text), expected) << text;
    }
}

// Each token of a stream with its span; `(`/`{` show the group's open span.
std::string spans(const TokenStream& stream) {
    // Tokens are separated by one space, and groups are rendered by recursion. Each `:` of a `::`
    // is a token of its own, as in `:@1:15 :@1:16`.
    std::string out;
    for (const tokens::TokenTree& tree : stream) {
        if (!out.empty()) {
            out += ' ';
        }
        if (tree.is_group()) {
            const tokens::Group& group = tree.group();
            // Just the opening mark tells a brace from other delimiters; the closing mark is `)`
            // for each kind, so `{@call_site a@1:17 )@call_site` is a brace group.
            out += (group.delimiter == tokens::Delimiter::Brace ? "{@" : "(@") +
                   group.open.debug_string() + " " + spans(group.stream) + " )@" +
                   group.close.debug_string();
        } else {
            // A stream of one token lets `to_string` print it without its neighbours.
            TokenStream one;
            one.push(tree);
            out += tokens::to_string(one) + "@" + tree.span().debug_string();
        }
    }
    return out;
}

// Spans decide where the compiler reports a fault in the generated code. The closure bars, and the
// delimiters of a constructor written as `Foo(1)` or `Foo { a }`, carry the call site, while names
// and arguments keep the user's position. After `=` the expression is taken over untouched, so the
// parentheses of `make(x)` keep 1:21 and 1:23.
TEST(Require, GeneratedTokensAtTheCallSiteUserTokensKeepTheirs) {
    const Case cases[] = {
        {"Foo(1)", "Foo@1:11 | |@call_site |@call_site Foo@1:11 (@call_site 1@1:15 )@call_site"},
        {"Kind::A", "Kind@1:11 | |@call_site |@call_site Kind@1:11 :@1:15 :@1:16 A@1:17"},
        {"Foo { a }", "Foo@1:11 | |@call_site |@call_site Foo@1:11 {@call_site a@1:17 )@call_site"},
        {"Foo = make(x)", "Foo@1:11 | |@call_site |@call_site make@1:17 (@1:21 x@1:22 )@1:23"},
    };
    for (const Case& c : cases) {
        // Declared before `attrs`, so it is destroyed after it.
        TokenStream storage;
        Result<DeriveComponent> attrs =
            testing::parse_item(std::string("#[require(") + c.source + ")] struct S;", storage);
        // Must be an assertion that ends the test, since the next lines dereference the result.
        ASSERT_TRUE(attrs.has_value()) << where(attrs.error());
        const Require& r = attrs->requires_->at(0);
        // The first lone `|` in an expected string is this separator; the two `|@call_site` after
        // it are the closure's bars. Each row has to produce a closure, because `func` is
        // dereferenced unchecked.
        EXPECT_EQ(spans(tokens::to_token_stream(r.path)) + " | " + spans(*r.func), c.expected)
            << c.source;
    }
}

// Several `require` attributes add to one list in source order, even with another attribute
// between them, and an empty one adds nothing. Duplicates are found across attributes and by the
// path as written after trimming: `A` and `crate::A` count as different, as do `Foo<u8>` and
// `Foo<u16>`. The error points at the later entry: in the row with two `A` attributes the second
// starts at column 15, so its `A` is at 25.
TEST(Require, ListsAccumulateAndMustNameDistinctTypes) {
    const Case cases[] = {
        {"#[require()] struct S;", "requires=[]"},
        {"#[require(Foo, Bar,)] struct S;", "requires=[Foo, Bar]"},
        {"#[require(A, B)] #[component(immutable)] #[require(C)] struct S;",
         "requires=[A, B, C]; immutable"},
        {"#[require(A)] #[require()] struct S;", "requires=[A]"},
        {"#[require(A, crate::A)] struct S;", "requires=[A, crate::A]"},
        {"#[require(Foo<u8>, Foo<u16>)] struct S;", "requires=[Foo<u8>, Foo<u16>]"},
        {"#[require(A)] #[require(A)] struct S;",
         "Duplicate required components are not allowed. @ 1:25"},
        {"#[require(A, B = b(), A(1))] struct S;",
         "Duplicate required components are not allowed. @ 1:23"},
        // Both trim to `Kind`: the error is at the second one's kept path.
        {"#[require(Kind::X, Kind::Y)] struct S;",
         "Duplicate required components are not allowed. @ 1:20"},
        {"#[require(a::Foo::new(), a::Foo)] struct S;",
         "Duplicate required components are not allowed. @ 1:26-1:29"},
        {"#[require(Foo<u8>)] #[require(Foo<u8> = x)] struct S;",
         "Duplicate required components are not allowed. @ 1:31-1:37"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// When input runs out, the error sits on the closing parenthesis: in `Foo = )` that is column 17.
// An error about a path of several tokens gives the start of its first and last token, so
// `make::<T>` is reported as 1:11-1:19, without the call's parentheses.
TEST(Require, EntryErrors) {
    const Case cases[] = {
        {"#[require(Foo Bar)] struct S;", "expected `,` @ 1:15"},
        {"#[require(Foo(1) x)] struct S;", "expected `,` @ 1:18"},
        {"#[require(Foo,, Bar)] struct S;", "expected identifier @ 1:15"},
        {"#[require(1)] struct S;", "expected identifier @ 1:11"},
        {"#[require(Foo = )] struct S;", "unexpected end of input, expected expression @ 1:17"},
        {"#[require(Foo::)] struct S;", "unexpected end of input, expected identifier @ 1:16"},
        // A function call alone names no type to require.
        {"#[require(make(1))] struct S;",
         "A required component must name its type, as in `Type(..)` or `Type = make(..)`. @ "
         "1:11"},
        {"#[require(A, ::make(1))] struct S;",
         "A required component must name its type, as in `Type(..)` or `Type = make(..)`. @ "
         "1:14-1:16"},
        {"#[require(make::<T>())] struct S;",
         "A required component must name its type, as in `Type(..)` or `Type = make(..)`. @ "
         "1:11-1:19"},
        // The first error of the list ends it.
        {"#[require(make(1), A A)] struct S;",
         "A required component must name its type, as in `Type(..)` or `Type = make(..)`. @ "
         "1:11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// Arguments may come in either order and with a trailing comma, and the dump puts the type first
// whatever the order. A repeated type argument replaces the earlier one, so `A` then `B` gives
// `B`; a repeated flag changes nothing.
TEST(Relationship, Arguments) {
    const Case cases[] = {
        {"#[relationship(relationship_target = T)] struct S;", "relationship(T)"},
        {"#[relationship(allow_self_referential, relationship_target = T,)] struct S;",
         "relationship(T, allow_self_referential)"},
        {"#[relationship(relationship_target = A, relationship_target = B)] struct S;",
         "relationship(B)"},
        {"#[relationship(relationship_target = a::Targets<u8>, allow_self_referential, "
         "allow_self_referential)] struct S;",
         "relationship(a::Targets<u8>, allow_self_referential)"},
        {"#[relationship_target(relationship = R, linked_spawn)] struct S;",
         "relationship_target(R, linked_spawn)"},
        {"#[relationship_target(linked_spawn, relationship = Vec<(A, B)>)] struct S;",
         "relationship_target(Vec<(A, B)>, linked_spawn)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// A missing type is noticed after the list has been read, so that error sits on the closing
// parenthesis: column 16 for an empty `relationship` list, 38 after the 22 characters of
// `allow_self_referential`. Each attribute accepts its own two keywords alone, and a raw
// identifier does not match a keyword.
TEST(Relationship, ArgumentErrors) {
    const Case cases[] = {
        {"#[relationship()] struct S;", "Missing `relationship_target = X` attribute @ 1:16"},
        {"#[relationship(allow_self_referential)] struct S;",
         "Missing `relationship_target = X` attribute @ 1:38"},
        {"#[relationship(allow_self_referential relationship_target = T)] struct S;",
         "expected `,` @ 1:39"},
        {"#[relationship(linked_spawn)] struct S;",
         "expected `allow_self_referential` or `relationship_target` @ 1:16"},
        {"#[relationship(relationship_target T)] struct S;", "expected `=` @ 1:36"},
        {"#[relationship(relationship_target)] struct S;",
         "unexpected end of input, expected `=` @ 1:35"},
        {"#[relationship(relationship_target = )] struct S;",
         "unexpected end of input, expected type @ 1:38"},
        {"#[relationship(relationship_target = T,,)] struct S;",
         "expected `allow_self_referential` or `relationship_target` @ 1:40"},
        {"#[relationship(r#relationship_target = T)] struct S;",
         "expected `allow_self_referential` or `relationship_target` @ 1:16"},
        {"#[relationship_target(allow_self_referential)] struct S;",
         "expected `linked_spawn` or `relationship` @ 1:23"},
        {"#[relationship_target(linked_spawn)] struct S;",
         "Missing `relationship = X` attribute @ 1:35"},
        {"#[relationship_target()] struct S;", "Missing `relationship = X` attribute @ 1:23"},
        {"#[relationship_target(relationship = R linked_spawn)] struct S;", "expected `,` @ 1:40"},
        {"#[relationship_target(relationship: R)] struct S;", "expected `=` @ 1:35"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// The first character is that of the identifier as written, so `r#Foo` gives `r` and not `F`. A
// character of two bytes comes back as one code point.
TEST(Require, SegmentFirstChar) {
    const std::pair<const char*, char32_t> cases[] = {
        {"Foo", U'F'}, {"new", U'n'}, {"_x", U'_'}, {"r#Foo", U'r'}, {"\xc3\x84rger", U'\u00C4'},
    };
    for (const auto& [text, expected] : cases) {
        // A named variable, so that the tokens are still there while the cursor walks over them.
        TokenStream input = syntax::testing::lex(text);
        Cursor cursor = Cursor::over_input(input);
        Result<syntax::Path> path = syntax::Path::parse(cursor);
        ASSERT_TRUE(path.has_value()) << text;
        // Each text is a single segment, so the last one is the one under test.
        EXPECT_EQ(segment_first_char(path->segments.back()), expected) << text;
    }
}

}  // namespace
}  // namespace velk_ecs_macro_logic
