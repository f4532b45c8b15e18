// The shared token readers and separators.

#include "support.hpp"

namespace vsn::testing {
namespace {

// A reader's token-stream result, with what it leaves.
std::string run_stream(std::string_view source, Result<TokenStream> (*reader)(Cursor&)) {
    // Fixing `T` to `TokenStream` makes a success print as its spaced tokens. A reader that
    // succeeds without taking anything therefore shows only what it left, such as " | rest: x".
    return run_rule<TokenStream>(source, reader);
}

// A comma splits only where the angle brackets before it balance and no closure parameter list is
// open. `Vec<A, B>` stays whole, while the lone `<` in `a < b, c` or the `>` of `->` keeps the
// following comma inside the piece. `||` opens and closes its list at once, so `(|| 1, c)` gives
// two pieces, but a single `|` leaves the list open. A trailing comma adds no empty piece, yet
// `(,)` has one.
TEST(ParseTupleLoose, Pieces) {
    check_cases(
        {
            {"()", ""},
            {"(a)", "[a]"},
            {"(a,)", "[a]"},
            {"(a,,b)", "[a] [] [b]"},
            {"(,)", "[]"},
            {"(Vec<A, B>, c)", "[Vec < A , B >] [c]"},
            {"(a < b, c)", "[a < b , c]"},
            {"(a > b, c)", "[a > b , c]"},
            {"(a >= b, c)", "[a >= b , c]"},
            {"(|x| -> u32 { x }, c)", "[| x | -> u32 { x } , c]"},
            {"(|a, b| a + b, c)", "[| a , b | a + b] [c]"},
            {"(|| 1, c)", "[|| 1] [c]"},
            {"(a | b, c)", "[a | b , c]"},
            {"([1, 2], (3, 4))", "[[ 1 , 2 ]] [( 3 , 4 )]"},
            {"x", "expected parentheses @ 1:1"},
            {"", "unexpected end of input, expected parentheses @ call_site"},
        },
        [](std::string_view source) {
            TokenStream stream = syntax::testing::lex(source);
            Cursor cursor = Cursor::over_input(stream);
            Result<LooseTuple> tuple = parse_tuple_loose(cursor);
            if (!tuple) {
                return syntax::testing::describe(tuple.error());
            }
            std::string out;
            // A piece is read through a cursor obtained from its tuple. The brackets around each
            // one make an empty piece visible as "[]", distinct from a tuple without pieces, which
            // gives "".
            for (const LooseTuple::Piece& piece : tuple->pieces) {
                out += (out.empty() ? "[" : " [") + dump(tuple->cursor(piece).take_rest()) + "]";
            }
            return out;
        });
}

// The return type is optional only when the body is a braced block. `|x| x` therefore fails at the
// body, 1:5, where `->` was due. Reading stops after the closing brace, leaving later tokens to
// the caller.
TEST(ParseClosureLoose, Shapes) {
    check_cases(
        {
            {"|x| { x }", "| x | { x }"},
            {"|x| -> Foo<u8> { x } rest", "| x | -> Foo < u8 > { x } | rest: rest"},
            {"|| { 1 }", "|| { 1 }"},
            {"|a, (b, c)| { a }", "| a , ( b , c ) | { a }"},
            {"|x| x", "expected `->` @ 1:5"},
            {"|x| -> Foo", "unexpected end of input, expected `{` @ call_site"},
            {"|x| -> Foo x", "expected `{` @ 1:12"},
            {"|x| -> &str { x }", "expected identifier @ 1:8"},
            // An unclosed parameter list stops at the end; the missing `->` is
            // a punctuation error, never prefixed.
            {"|x", "expected `->` @ call_site"},
            {"x", "expected `|` @ 1:1"},
        },
        [](std::string_view source) { return run_stream(source, parse_closure_loose); });
}

// Zero links is a success, so a caller may try this after any expression. Once a dot has been
// read, a name or an unsuffixed integer must follow. `.1.5` fails at column 2 because `1.5` lexes
// as one float literal, not as two tuple indices.
TEST(ParseExtendedDotExpression, Chains) {
    check_cases(
        {
            {"", ""},
            {"x", " | rest: x"},
            {".a.b(1, 2).0", ". a . b ( 1 , 2 ) . 0"},
            {".r#await", ". r#await"},
            // No generic arguments or indexing after a link.
            {".a::<T>()", ". a | rest: ::< T > ()"},
            {".a[0]", ". a | rest: [ 0 ]"},
            {".await", "expected identifier or integer @ 1:2"},
            {"..a", "expected identifier or integer @ 1:2"},
            {".", "unexpected end of input, expected identifier or integer @ call_site"},
            {".0u8", "expected unsuffixed integer @ 1:2"},
            {".1.5", "expected identifier or integer @ 1:2"},
            {".f(#a.b)", ". f ( # a . b )"},
        },
        [](std::string_view source) { return run_stream(source, parse_extended_dot_expression); });
}

// The path is changed in place: its last segment goes, together with the `::` before it and any
// generic arguments on it. For `Foo::new::<T>` the path becomes `Foo`, the result is `new`, and
// `<T>` appears in neither.
TEST(TakeLastPathIdent, Segments) {
    check_cases(
        {
            {"a::Foo::Bar", "a :: Foo | Bar"},
            {"Foo::new::<T>", "Foo | new"},
            {"Foo<u8>::Bar<u16>", "Foo < u8 > | Bar"},
            {"foo", " | foo"},
        },
        [](std::string_view source) {
            TokenStream stream = syntax::testing::lex(source);
            Cursor cursor = Cursor::over_input(stream);
            // The result is unwrapped without an error branch, so each source in this table has to
            // start with a valid path.
            Path path = Path::parse(cursor).value();
            std::optional<Ident> last = take_last_path_ident(path);
            return dump(path) + " | " + (last ? last->written() : "none");
        });
    // A path without segments cannot come out of the table above, so it is built by hand. It must
    // yield no identifier and stay empty.
    Path empty;
    EXPECT_FALSE(take_last_path_ident(empty).has_value());
    EXPECT_TRUE(empty.segments.empty());
}

// `group_tokens` returns the group with its delimiters, while the three named readers further down
// return only the content.
TEST(GroupReaders, GroupsAndErrors) {
    auto group_paren = [](Cursor& input) { return group_tokens(input, Delimiter::Parenthesis); };
    auto group_brace = [](Cursor& input) { return group_tokens(input, Delimiter::Brace); };
    // A wrong delimiter is reported at the token after the rejected one: `[a] b` fails at 1:5,
    // where `b` stands, and `[a]` alone fails as end of input. Changing when the cursor advances
    // would move these positions.
    check_cases(
        {
            {"(a) b", "( a ) | rest: b"},
            {"[a] b", "Expected Parenthesis @ 1:5"},
            {"[a]", "unexpected end of input, Expected Parenthesis @ call_site"},
            {"", "unexpected end of input, expected token tree @ call_site"},
        },
        [&](std::string_view source) { return run_rule<TokenStream>(source, group_paren); });
    // A plain token is rejected like a wrong group, again with the position of its successor, here
    // `y` in column 3.
    EXPECT_EQ(run_rule<TokenStream>("x y", group_brace), "Expected Brace @ 1:3");

    // Only the outer braces are removed; nested ones stay in the result. Unlike `group_tokens`,
    // the error points at the offending token itself.
    check_cases({{"{ a { b } }", "a { b }"}, {"(a)", "expected curly braces @ 1:1"}},
                [](std::string_view source) { return run_stream(source, braced_tokens); });
    check_cases({{"[a, b]", "a , b"}, {"{a}", "expected square brackets @ 1:1"}},
                [](std::string_view source) { return run_stream(source, bracketed_tokens); });
    check_cases({{"(a)", "a"}, {"", "unexpected end of input, expected parentheses @ call_site"}},
                [](std::string_view source) { return run_stream(source, parenthesized_tokens); });
}

TEST(Separators, TwoMinusAndComma) {
    // The two minus signs must touch, so `- -` does not count. Only the first two are examined,
    // which is why `---` still matches.
    for (auto [source, expected] : std::vector<std::pair<std::string_view, bool>>{{"--", true},
                                                                                  {"--x", true},
                                                                                  {"---", true},
                                                                                  {"- -", false},
                                                                                  {"-", false},
                                                                                  {"-x", false},
                                                                                  {",", false},
                                                                                  {"", false}}) {
        TokenStream stream = syntax::testing::lex(source);
        EXPECT_EQ(TwoMinus::peek(Cursor::over_input(stream)), expected) << source;
    }

    // The parsed separator has no dump of its own, so its two spans are packed into the text of a
    // made-up identifier. With the leading space in " --x" the signs sit in columns 2 and 3,
    // giving "1:2_1:3".
    auto two_minus = [](Cursor& input) -> Result<TokenStream> {
        TwoMinus parsed = TRY(TwoMinus::parse(input));
        TokenStream out;
        out.push(
            tokens::Ident(parsed.spans[0].debug_string() + "_" + parsed.spans[1].debug_string(),
                          Span::call_site()));
        return out;
    };
    check_cases({{" --x", "1:2_1:3 | rest: x"}, {"- -", "expected `--` @ 1:1"}},
                [&](std::string_view source) { return run_rule<TokenStream>(source, two_minus); });

    // The separator's value is discarded and an empty stream returned, so a passing case shows
    // just the tokens left behind. That is enough to prove that either one comma or both minus
    // signs were consumed.
    auto separator = [](Cursor& input) -> Result<TokenStream> {
        TRY_VOID(CommaOrTwoMinus::parse(input));
        return TokenStream();
    };
    check_cases(
        {
            {", a", " | rest: a"},
            {"-- a", " | rest: a"},
            {";", "Expected ',' or '--' @ 1:1"},
            {"- -", "Expected ',' or '--' @ 1:1"},
            {"", "unexpected end of input, Expected ',' or '--' @ call_site"},
        },
        [&](std::string_view source) { return run_rule<TokenStream>(source, separator); });
}

// Only one identifier belongs to the name, so `#a.b` leaves `. b`. Whitespace after `#` is
// accepted, and the error for `# 5` points at the `5` in column 3. Keywords are refused with a
// message of their own.
TEST(EntityNameIdent, Parse) {
    auto name = [](Cursor& input) -> Result<TokenStream> {
        EntityNameIdent parsed = TRY(EntityNameIdent::parse(input));
        TokenStream out;
        out.push(parsed.ident);
        return out;
    };
    check_cases(
        {
            {"#Child1", "Child1"},
            {"#a.b", "a | rest: . b"},
            {"#self", "expected identifier, found keyword `self` @ 1:2"},
            {"# 5", "expected identifier @ 1:3"},
            {"#", "unexpected end of input, expected identifier @ call_site"},
            {"x", "expected `#` @ 1:1"},
        },
        [&](std::string_view source) { return run_rule<TokenStream>(source, name); });
}

}  // namespace
}  // namespace vsn::testing
