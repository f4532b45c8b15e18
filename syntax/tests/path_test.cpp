/*
 * Checks the four ways of reading a path, which differ in the generic arguments they accept after
 * a segment. Rows run through `testing::run` and compare the path written back as tokens, its list
 * of segments with their argument kinds, and whatever was left unread. Errors are compared with
 * their positions. Further tests cover deeply nested arguments, the preservation of spans and
 * punctuation spacing, and paths built from names rather than parsed.
 */
#include "syntax/path.hpp"

#include <gtest/gtest.h>

#include "syntax/testing.hpp"

namespace syntax {
namespace {

using tokens::to_spaced_string;

// The path as it writes itself back, then its segments and argument kinds.
std::string print_path(const Path& path) {
    // A leading `::` appears only in this token part, since it is not a segment: `::velk::ecs`
    // lists just "velk ecs".
    std::string out = to_spaced_string(tokens::to_token_stream(path)) + " [";
    for (std::size_t i = 0; i < path.segments.size(); ++i) {
        const PathSegment& s = path.segments[i];
        // The separator goes in front of every segment but the first, so `Self::new::<T>::x` lists
        // as "Self new::<> x".
        out += i ? " " : "";
        out += s.ident.written();
        switch (s.arguments.kind) {
            case PathArguments::Kind::None:
                break;
            case PathArguments::Kind::AngleBracketed:
                // `a<T>` and `a::<T>` hold the same arguments, and this flag is what lets the path
                // be written back as it was spelled.
                out += s.arguments.turbofish ? "::<>" : "<>";
                break;
            case PathArguments::Kind::Parenthesized:
                out += "()";
                break;
        }
    }
    return out + "]";
}

struct Case {
    const char* source;
    const char* expected;
};

// Taking the rule as a parameter lets the same table format compare the parsing styles.
void run_cases(const std::function<Result<Path>(Cursor&)>& rule,
               std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(testing::run<Path>(c.source, rule, print_path), c.expected) << c.source;
    }
}

TEST(Path, WhatATypePathConsumes) {
    // A `>>` closes two lists, and from `>>=` the path takes both brackets and leaves `=` unread.
    // Likewise `<<` can open a list and a qualified path at once. `<=` never opens a list, so `a
    // <= b` ends after `a`. Parentheses are not consumed by this style, even after a segment.
    run_cases(Path::parse,
              {
                  {"a::B<T> x", "a :: B < T > [a B<>] | rest: x"},
                  {"f::<T>()", "f ::< T > [f::<>] | rest: ()"},
                  {"::velk::ecs", ":: velk :: ecs [velk ecs]"},
                  {"Vec<Vec<u8>>", "Vec < Vec < u8 >> [Vec<>]"},
                  {"Vec<Vec<u8>>= x", "Vec < Vec < u8 >> [Vec<>] | rest: = x"},
                  {"Foo<'a, T: Bound, N = 3>", "Foo < 'a , T : Bound , N = 3 > [Foo<>]"},
                  {"Foo<Item = Vec<u8>, -1, { N + 1 }, true>",
                   "Foo < Item = Vec < u8 >, - 1 , { N + 1 } , true > [Foo<>]"},
                  {"Iter<Item<'a> = &'a u8>", "Iter < Item < 'a > = & 'a u8 > [Iter<>]"},
                  {"Box<dyn Fn(u8) -> u8 + Send>", "Box < dyn Fn ( u8 ) -> u8 + Send > [Box<>]"},
                  {"Foo<<T as Tr>::X, [u8; 4]>", "Foo << T as Tr >:: X , [ u8 ; 4 ] > [Foo<>]"},
                  {"self::a::Self::super::crate",
                   "self :: a :: Self :: super :: crate [self a Self super crate]"},
                  {"Self::new::<T>::x", "Self :: new ::< T >:: x [Self new::<> x]"},
                  {"r#type::r#fn", "r#type :: r#fn [r#type r#fn]"},
                  {"a <= b", "a [a] | rest: <= b"},
                  {"a::b(1)", "a :: b [a b] | rest: ( 1 )"},
                  {"Foo { a: 1 }", "Foo [Foo] | rest: { a : 1 }"},
                  {"a: b", "a [a] | rest: : b"},
                  {"Foo<>", "Foo <> [Foo<>]"},
                  {"Foo<T,>", "Foo < T ,> [Foo<>]"},
              });
}

TEST(Path, Errors) {
    // A missing `,` or `>` after an argument is reported as an expected comma: in `Foo<A B>` at
    // the `B` in column 7. `Foo<,>` fails because an argument has to come before the comma.
    run_cases(Path::parse, {
                               {"", "unexpected end of input, expected identifier @ call_site"},
                               {"1", "expected identifier @ 1:1"},
                               {"{ x }", "expected identifier @ 1:1"},
                               {"fn", "expected identifier, found keyword `fn` @ 1:1"},
                               {"a::fn", "expected identifier, found keyword `fn` @ 1:4"},
                               {"a::", "unexpected end of input, expected identifier @ call_site"},
                               {":: 1", "expected identifier @ 1:4"},
                               {"Vec<u8", "expected `,` @ call_site"},
                               {"Foo<A B>", "expected `,` @ 1:7"},
                               {"Foo<,>", "expected type @ 1:5"},
                           });
    // Inside a group the end errors point at its closing delimiter.
    TokenStream input = testing::lex("(a::)");
    // The cursor walks the group's contents only, so it ends after `::`, and the error takes the
    // position of the `)` in column 5.
    Cursor inner = Cursor::over_group(input[0].group());
    auto path = Path::parse(inner);
    // Fatal, because `error()` below needs a failed result.
    ASSERT_FALSE(path.has_value());
    EXPECT_EQ(testing::describe(path.error()),
              "unexpected end of input, expected identifier @ 1:5");
}

TEST(Path, NestedGenericArgumentsAreReadOnce) {
    // Every level used to be parsed twice (once to look for `Item = T`),
    // which made nesting exponential.
    std::string source;
    // Each round opens two lists, giving 80 levels. Two readings per level would mean about 2^80
    // for the innermost one, so a regression would show as a test that does not finish.
    for (int i = 0; i < 40; ++i) {
        source += "a<B<";
    }
    source += "u8";
    for (int i = 0; i < 40; ++i) {
        source += ">>";
    }
    std::string out = testing::run<Path>(source, Path::parse, print_path);
    EXPECT_EQ(out.substr(out.size() - 5), "[a<>]") << out;
    // Whether an argument is a type, a binding with `=` or a bound with `:` is known only after
    // its own generics have been read, as in `A<B<u8>> = C`. This row checks that a single reading
    // still handles both forms.
    EXPECT_EQ(testing::run<Path>("I<A<B<u8>> = C, D<E<F>>: G>", Path::parse, print_path),
              "I < A < B < u8 >> = C , D < E < F >>: G > [I<>]");
}

TEST(Path, OtherStyles) {
    // In an expression `<` is a comparison, so arguments need the `::` in front.
    run_cases(Path::parse_in_expr,
              {
                  {"a < b", "a [a] | rest: < b"},
                  {"Vec::<u8>::new()", "Vec ::< u8 >:: new [Vec::<> new] | rest: ()"},
              });
    // This style takes names only and leaves `<` to the caller.
    run_cases(Path::parse_mod_style, {
                                         {"a::b<T>", "a :: b [a b] | rest: < T >"},
                                         {"::serde::de", ":: serde :: de [serde de]"},
                                     });
    // Here `Fn(A, B) -> C` is one segment including its return type. The `+` stays unread because
    // further bounds are not part of the path, and a segment may still follow the parentheses, as
    // in `Fn(u8)::Output`.
    run_cases(Path::parse_in_type,
              {
                  {"Fn(A, B) -> C + Send", "Fn ( A , B ) -> C [Fn()] | rest: + Send"},
                  {"FnMut()", "FnMut () [FnMut()]"},
                  {"a::Fn(u8)::Output", "a :: Fn ( u8 ) :: Output [a Fn() Output]"},
              });
}

TEST(Path, HelpersAndSpans) {
    TokenStream input = testing::lex("  ::a::b");
    Cursor cursor = Cursor::over_input(input);
    Path path = *Path::parse(cursor);
    // The two leading spaces put the first colon in column 3.
    EXPECT_EQ(path.span(), Span::lexed(1, 3));
    EXPECT_FALSE(path.is_ident());
    TokenStream out = tokens::to_token_stream(path);
    // The sizes must match before the loop indexes both streams with the same `i`.
    ASSERT_EQ(out.size(), input.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].span(), input[i].span()) << i;
        EXPECT_EQ(out[i].is_punct(), input[i].is_punct()) << i;
        if (out[i].is_punct()) {
            // Spacing tells whether a punctuation token joins the next one; if it were lost, `::`
            // could come out as two separate colons.
            EXPECT_EQ(out[i].punct().spacing, input[i].punct().spacing) << i;
        }
    }

    // The second argument asks for the leading `::`.
    Path built = Path::from_idents({"core", "default", "Default"}, true);
    EXPECT_EQ(to_spaced_string(tokens::to_token_stream(built)), ":: core :: default :: Default");
    Path one = Path::from_idents({"x"}, false);
    ASSERT_TRUE(one.is_ident());
    EXPECT_EQ(one.get_ident()->text, "x");
    // An empty path has no token to take a position from, so it falls back to the call site.
    EXPECT_EQ(Path().span(), Span::call_site());
}

}  // namespace
}  // namespace syntax
