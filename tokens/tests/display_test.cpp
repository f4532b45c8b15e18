/*
 * Checks the readable text of token streams by lexing Rust source and comparing what to_string
 * gives with spacing written by hand. The table is one pass from source through must_lex to text;
 * a row that does not lex is reported there and then compared as an empty stream. The second test
 * pushes trees itself, to build groups with Delimiter::None, and also compares to_spaced_string.
 */
#include <gtest/gtest.h>

#include "test_util.hpp"

namespace tokens {
namespace {

// Lexed text shown as a person writes it.
TEST(Display, Human) {
    struct Row {
        std::string_view source;
        std::string_view shown;
    };
    // Rows whose two texts are equal guard against added or lost spaces; the others show what gets
    // normalised. Spacing depends on the role of a character: `<` is tight in `Foo<u32>` but not
    // in `a < b`, and `a-b*c` becomes `a - b * c` while the minus signs of `(-1, -x)` stay tight.
    const Row rows[] = {
        {"a :: b :: Foo < u32 >", "a::b::Foo<u32>"},
        {"::core::default::Default", "::core::default::Default"},
        {"Vec<Vec<u8>>", "Vec<Vec<u8>>"},
        {"Foo::<u8>::new()", "Foo::<u8>::new()"},
        {"HashMap<K,V>", "HashMap<K, V>"},
        {"Box<dyn Fn(u8) -> u8>", "Box<dyn Fn(u8) -> u8>"},
        {"<T as Trait>::f()", "<T as Trait>::f()"},
        {"impl<T: Clone> Foo<T> for Bar where T: Send {}",
         "impl<T: Clone> Foo<T> for Bar where T: Send {}"},
        {"fn f<'a>(x: &'a str) -> Option<&'a u8>", "fn f<'a>(x: &'a str) -> Option<&'a u8>"},
        {"for<'a> Fn(&'a T)", "for<'a> Fn(&'a T)"},
        {"T: ?Sized + 'static", "T: ?Sized + 'static"},
        {"Foo{a:1,b:x}", "Foo { a: 1, b: x }"},
        {"Foo { a, ..Default::default() }", "Foo { a, ..Default::default() }"},
        {"f(x,y)", "f(x, y)"},
        {"f()", "f()"},
        {"a[0][1]", "a[0][1]"},
        {"[1, 2]", "[1, 2]"},
        {"vec![1,2]", "vec![1, 2]"},
        {"vsn! { a }", "vsn! { a }"},
        {"macro_rules! m", "macro_rules! m"},
        {"&mut x", "&mut x"},
        {"&&x", "&&x"},
        {"*x = !y", "*x = !y"},
        {"x = -1", "x = -1"},
        {"-1", "-1"},
        {"(-1, -x)", "(-1, -x)"},
        {"a-b*c", "a - b * c"},
        {"a == b && c != d", "a == b && c != d"},
        {"a < b", "a < b"},
        {"if a < b { c } else if d > e { f }", "if a < b { c } else if d > e { f }"},
        {"x += 1;", "x += 1;"},
        {"x..=y", "x..=y"},
        {"0..10", "0..10"},
        {"a.b.c()", "a.b.c()"},
        {"x?.y", "x?.y"},
        {"x.await?", "x.await?"},
        {"'a", "'a"},
        {"#[doc = \"x\"]", "#[doc = \"x\"]"},
        {"#![allow(x)]", "#![allow(x)]"},
        {"/// hi", "#[doc = \" hi\"]"},
        {"match x { A => 1, _ => 2 }", "match x { A => 1, _ => 2 }"},
        {"use a::{b, c::*};", "use a::{b, c::*};"},
        {"pub(crate) struct S;", "pub(crate) struct S;"},
        {"let x: u8 = 1;", "let x: u8 = 1;"},
        {"if (a) {}", "if (a) {}"},
        {"x as u8", "x as u8"},
        {"r#type", "r#type"},
        {"{}", "{}"},
        {"$x", "$x"},
    };
    for (const Row& row : rows) {
        TokenStream s = test::must_lex(row.source);
        EXPECT_EQ(to_string(s), row.shown) << "source: " << row.source;
    }
}

// Invisible groups show their content; a single tree shows as in a stream.
TEST(Display, InvisibleGroupsAndTrees) {
    TokenStream inner = test::must_lex("a + b");
    TokenStream s;
    s.push(Ident("x", Span()));
    s.push(Punct{'*', Spacing::Alone, Span()});
    // The text drops the grouping: although `a + b` is held as one operand, the result reads `x *
    // a + b`.
    s.push(Group(Delimiter::None, inner));
    // Leaves neither text nor a second space, so `b` and `y` end up one space apart.
    s.push(Group(Delimiter::None, TokenStream()));
    s.push(Ident("y", Span()));
    EXPECT_EQ(to_spaced_string(s), "x * a + b y");
    EXPECT_EQ(to_string(s), "x * a + b y");

    TokenStream f = test::must_lex("f(x, y)");
    EXPECT_EQ(to_string(f[1]), "(x, y)");
    EXPECT_EQ(to_string(f[0]), "f");
}

}  // namespace
}  // namespace tokens
