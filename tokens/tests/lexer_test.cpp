/*
 * Feeds source text to the lexer and compares the tokens, or the error with its position, against
 * expected values. Most tests hand a table to check, which runs each row through lexed, so one
 * string column covers both outcomes: spaced tokens on success, message and line:column on
 * failure. Spans, spacing flags and tree shape are read from streams made by must_lex. The last
 * tests stress nesting depth and copying.
 */
#include <gtest/gtest.h>

#include "test_util.hpp"

namespace tokens {
namespace {

using test::lexed;
using test::must_lex;

struct Row {
    std::string_view source;
    std::string_view expected;
};

// Uses EXPECT, so one bad row does not hide the ones after it.
void check(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        EXPECT_EQ(lexed(row.source), row.expected) << "source: " << row.source;
    }
}

// Where a number ends and the next token starts, as rustc splits them.
TEST(Lexer, NumberBoundaries) {
    // A dot is left out of the number when a name or another dot follows: `1.foo` and `1._x`
    // split, but `(1.)` keeps `1.` whole. `x.0.1` yields the float `0.1`, not two field indexes,
    // and a hexadecimal number takes no fraction, so `0x1.5` splits.
    check({
        {"1..2", "1 .. 2"},
        {"1..=2", "1 ..= 2"},
        {"1.foo", "1 . foo"},
        {"1.e3", "1 . e3"},
        {"0.0.0", "0.0 . 0"},
        {"x.0.1", "x . 0.1"},
        {"tuple.0", "tuple . 0"},
        {"(1.)", "( 1. )"},
        {"1._x", "1 . _x"},
        {"1.5e3f64+2", "1.5e3f64 + 2"},
        {"0x1.5", "0x1 . 5"},
    });
}

// Punctuation is Joint exactly when another punctuation character follows
// at once; the spaced text glues a Joint punct to what follows.
TEST(Lexer, PunctuationSpacing) {
    check({
        {"a::b", "a :: b"},
        {"a : : b", "a : : b"},
        {"x+=1", "x += 1"},
        {"-> => <= >= != == && || << >>= ..= ...", "-> => <= >= != == && || << >>= ..= ..."},
        {"~!@#$%^&*-=+|;:,.<>/?", "~!@#$%^&*-=+|;:,.<>/?"},
        {"+ -", "+ -"},
        {"+//c\n-", "+ -"},
        {"+/*c*/-", "+ -"},
        {"&'a", "& 'a"},
        {"#[x]", "# [ x ]"},
        {"a.b()", "a . b ()"},
    });
    TokenStream s = must_lex("+= +");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].punct().spacing, Spacing::Joint);
    EXPECT_EQ(s[1].punct().spacing, Spacing::Alone);
    EXPECT_EQ(s[2].punct().spacing, Spacing::Alone);
}

TEST(Lexer, IdentifiersAndRawIdentifiers) {
    // A no-break space is neither blank nor identifier here and is reported at its own column. `_`
    // and `self` stay reserved even behind `r#`, and `br` or `cr` with no quote after them are
    // ordinary names.
    check({
        {"foo _ _bar Bar9", "foo _ _bar Bar9"},
        {"r#type r#foo", "r#type r#foo"},
        {"名前 été ß", "名前 été ß"},
        {"a\u00A0b", "unknown start of token: \u00A0 @ 1:2"},
        {"r#_", "`_` cannot be a raw identifier @ 1:1"},
        {"r#self", "`self` cannot be a raw identifier @ 1:1"},
        {"br", "br"},
        {"cr x", "cr x"},
    });
    TokenStream s = must_lex("r#match match");
    ASSERT_EQ(s.size(), 2u);
    // The text is stored without `r#`, so only the flag tells the two apart and comparing text is
    // not enough to recognise a keyword.
    EXPECT_EQ(s[0].ident().text, "match");
    EXPECT_TRUE(s[0].ident().raw);
    EXPECT_FALSE(s[1].ident().raw);
    EXPECT_FALSE(s[0].is_ident("match"));  // a raw identifier is never the keyword
    EXPECT_TRUE(s[1].is_ident("match"));
}

TEST(Lexer, LifetimesAndChars) {
    // The closing quote decides: `'a'` is a character, `'a` without one a lifetime. In `'ab'` it
    // comes too late, which gives a character error rather than a lifetime and a stray quote.
    check({
        {"'a", "'a"},
        {"'static '_", "'static '_"},
        {"<'a, 'b: 'a>", "< 'a , 'b : 'a >"},
        {"'a' 'b", "'a' 'b"},
        {"'\\n' '\\'' '\"'", "'\\n' '\\'' '\"'"},
        {"'ab'", "character literal may only contain one codepoint @ 1:1"},
        {"'0", "lifetimes cannot start with a number @ 1:1"},
        {"''", "empty character literal @ 1:1"},
        {"'", "unterminated character literal @ 1:1"},
        {"' x", "unterminated character literal @ 1:1"},
        {"'\\", "unterminated character literal @ 1:1"},
    });
    // A lifetime is a Joint `'` and an identifier, as the compiler gives it.
    TokenStream s = must_lex("'life");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].is_punct('\''));
    EXPECT_EQ(s[0].punct().spacing, Spacing::Joint);
    EXPECT_TRUE(s[1].is_ident("life"));
    EXPECT_EQ(s[1].span().debug_string(), "1:2");
}

TEST(Lexer, Comments) {
    check({
        {"a // line\nb", "a b"},
        {"a /* block */ b", "a b"},
        {"a /* outer /* nested */ still */ b", "a b"},
        {"//// four slashes\n/***/ /**/ x", "x"},
        {"/// outer", "# [ doc = \" outer\" ]"},
        {"//! inner", "# ! [ doc = \" inner\" ]"},
        {"/** block */", "# [ doc = \" block \" ]"},
        {"/*! inner block */", "# ! [ doc = \" inner block \" ]"},
        {"///", "# [ doc = \"\" ]"},
        {"/// say \"hi\" \\ \tnow\r\nx", "# [ doc = \" say \\\"hi\\\" \\\\ \\tnow\" ] x"},
        {"/** a\n b */", "# [ doc = \" a\\n b \" ]"},
        {"/* open", "unterminated block comment @ 1:1"},
        {"/* /* */", "unterminated block comment @ 1:1"},
    });
    // The doc literal reads back as the comment text; all its tokens point
    // at the comment.
    TokenStream s = must_lex("x\n  /// say \"hi\"");
    ASSERT_EQ(s.size(), 3u);
    // Holds `doc`, `=` and the literal, so the comment text sits at index 2.
    const Group& attr = s[2].group();
    std::string value;
    ASSERT_TRUE(attr.stream[2].literal().string_value(value));
    EXPECT_EQ(value, " say \"hi\"");
    EXPECT_EQ(s[1].span().debug_string(), "2:3");
    EXPECT_EQ(attr.stream[2].span().debug_string(), "2:3");
}

TEST(Lexer, StringForms) {
    // An unterminated literal is reported at its first character, prefix included, a bad escape at
    // its backslash, and a non-ASCII character in a byte string at itself: `"\q"` fails at 1:2,
    // `b"é"` at 1:3. A name directly after the closing delimiter, as in `r#"a"#b`, stays part of
    // the literal.
    check({
        {"\"a\" b\"b\" c\"c\" r\"r\" br\"x\" cr\"y\"",
         "\"a\" b\"b\" c\"c\" r\"r\" br\"x\" cr\"y\""},
        {"r#\"a\"#b", "r#\"a\"#b"},
        {"\"multi\nline\" x", "\"multi\nline\" x"},
        {"\"open", "unterminated double quote string @ 1:1"},
        {"b\"open", "unterminated double quote byte string @ 1:1"},
        {"c\"open", "unterminated C string @ 1:1"},
        {"x r#\"open\"", "unterminated raw string @ 1:3"},
        {"r##\"open\"#", "unterminated raw string @ 1:1"},
        {"r##x",
         "found invalid character; only `#` is allowed in raw string delimitation: x @ 1:4"},
        {"r#", "unterminated raw string @ 1:1"},
        {"b'open", "unterminated byte constant @ 1:1"},
        {"\"\\q\"", "unknown character escape: `q` @ 1:2"},
        {"\"\\x80\"", "out of range hex escape @ 1:2"},
        {"\"\\x4\"", "numeric character escape is too short @ 1:2"},
        {"\"\\u{110000}\"", "invalid unicode character escape @ 1:2"},
        {"\"\\u{D800}\"", "invalid unicode character escape @ 1:2"},
        {"\"\\u{}\"", "empty unicode escape @ 1:2"},
        {"\"\\u{1234567}\"", "overlong unicode escape @ 1:2"},
        {"\"\\u{12\"", "unterminated unicode escape @ 1:2"},
        {"\"\\u{1x}\"", "invalid character in unicode escape @ 1:2"},
        {"\"\\u12\"", "incorrect unicode escape sequence @ 1:2"},
        {"b\"é\"", "non-ASCII character in byte string literal @ 1:3"},
        {"b'é'", "non-ASCII character in byte literal @ 1:3"},
        {"b\"\\u{41}\"", "unicode escape in byte string @ 1:3"},
        {"br\"é\"", "non-ASCII character in raw byte string literal @ 1:4"},
        {"b'ab'", "byte literal may only contain one byte @ 1:2"},
        {"c\"\\0\"", "null characters in C string literals are not supported @ 1:3"},
        {"c\"\\u{0}\"", "null characters in C string literals are not supported @ 1:3"},
        {"'\\x80'", "out of range hex escape @ 1:2"},
    });
    const std::string too_many = "r" + std::string(256, '#') + "\"x\"" + std::string(256, '#');
    EXPECT_EQ(lexed(too_many),
              "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
              "found 256 @ 1:1");
}

TEST(Lexer, NumberErrors) {
    // An underscore is no digit, so `0b_` counts as empty. After a decimal number `e` begins an
    // exponent, not a suffix, which makes `1em` an error. A wrong digit is reported at itself, the
    // `2` of `0b102` at column 5; the other errors point at the start of the number.
    check({
        {"0x", "no valid digits found for number @ 1:1"},
        {"0b_", "no valid digits found for number @ 1:1"},
        {"0b102", "invalid digit for a base 2 literal @ 1:5"},
        {"0o8", "invalid digit for a base 8 literal @ 1:3"},
        {"1e", "expected at least one digit in exponent @ 1:1"},
        {"1.5e+", "expected at least one digit in exponent @ 1:1"},
        {"1em", "expected at least one digit in exponent @ 1:1"},
    });
}

TEST(Lexer, DelimitersAndOtherErrors) {
    // A wrong closer is reported where it stands, a missing one at the opener left open: column 1
    // in `(a [b]`, as `[` was closed. Broken UTF-8 is reported where the bad sequence starts.
    // Input with nothing but whitespace gives an empty stream, not an error.
    check({
        {"f(a, [b], {c})", "f ( a , [ b ] , { c } )"},
        {"()[]{}", "() [] {}"},
        {")", "unexpected closing delimiter: `)` @ 1:1"},
        {"a\n  }", "unexpected closing delimiter: `}` @ 2:3"},
        {"(]", "mismatched closing delimiter: `]` @ 1:2"},
        {"{ ( }", "mismatched closing delimiter: `}` @ 1:5"},
        {"(a [b]", "this file contains an unclosed delimiter @ 1:1"},
        {"`", "unknown start of token: ` @ 1:1"},
        {"a \\ b", "unknown start of token: \\ @ 1:3"},
        {"😀", "unknown start of token: 😀 @ 1:1"},
        {"ok \xff", "invalid UTF-8 in source text @ 1:4"},
        {"\xe2\x82", "invalid UTF-8 in source text @ 1:1"},
        {"", ""},
        {" \t\r\n\v\f\u2028\u0085", ""},
    });
}

// Spans carry 1-based line and column in characters; a group's whole span is
// its opening delimiter, its close span the closing one.
TEST(Lexer, Spans) {
    TokenStream s = must_lex("fn f() {\n    é + x\n}");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].span().debug_string(), "1:1");
    EXPECT_EQ(s[1].span().debug_string(), "1:4");
    const Group& parens = s[2].group();
    EXPECT_EQ(parens.open.debug_string(), "1:5");
    EXPECT_EQ(parens.close.debug_string(), "1:6");
    EXPECT_EQ(parens.whole.debug_string(), "1:5");
    const Group& body = s[3].group();
    EXPECT_EQ(body.open.debug_string(), "1:8");
    EXPECT_EQ(body.close.debug_string(), "3:1");
    ASSERT_EQ(body.stream.size(), 3u);
    EXPECT_EQ(body.stream[0].span().debug_string(), "2:5");
    EXPECT_EQ(body.stream[1].span().debug_string(), "2:7");  // `é` is one column
    EXPECT_EQ(body.stream[2].span().debug_string(), "2:9");

    // A newline inside a string literal must also move the line and restart the column: the
    // closing quote is at 4:1, and two blanks put `)` at 4:4.
    EXPECT_EQ(lexed("a\n\n   \"x\n\"  )"), "unexpected closing delimiter: `)` @ 4:4");
}

TEST(Lexer, CallSiteSpans) {
    TokenStream s = must_lex("a 'b (c [d]) /// e", /*call_site=*/true);
    // Holds pointers into s, which must stay alive and unchanged until the loop ends.
    std::vector<const TokenStream*> work{&s};
    int seen = 0;
    while (!work.empty()) {
        const TokenStream* level = work.back();
        work.pop_back();
        for (const TokenTree& t : *level) {
            ++seen;
            EXPECT_TRUE(t.span().is_call_site());
            if (t.is_group()) {
                EXPECT_TRUE(t.group().open.is_call_site());
                EXPECT_TRUE(t.group().close.is_call_site());
                work.push_back(&t.group().stream);
            }
        }
    }
    // Three trees for `a 'b`, four for `(c [d])` and five for the doc comment: `#`, its group,
    // `doc`, `=` and the literal. Without the count, an empty stream would pass the loop
    // unnoticed.
    EXPECT_EQ(seen, 12);
    // Errors still say where.
    auto bad = lex("a\n )", true);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().line, 2u);
    EXPECT_EQ(bad.error().column, 2u);
}

// Deep nesting is lexed, displayed, copied and freed without recursion.
TEST(Lexer, DeepNesting) {
    const std::size_t depth = 200000;
    std::string text = std::string(depth, '(') + "x" + std::string(depth, ')');
    TokenStream s = must_lex(text);
    // Each pair of parentheses counts as two tokens, plus one for `x`.
    EXPECT_EQ(s.token_count(), 2 * depth + 1);
    TokenStream copy = s;
    // 400001 tokens of one character each, with 400000 spaces between them, make 800001.
    EXPECT_EQ(to_spaced_string(copy).size(), 4 * depth + 1);
    EXPECT_EQ(to_string(copy), text);
    // Of all the open delimiters the innermost is reported, hence the last column.
    EXPECT_EQ(lexed(std::string(depth, '[')),
              "this file contains an unclosed delimiter @ 1:200000");
}

// Copies of streams with many groups on one level and groups inside
// groups: every tree lands where it was, whatever order the copy fills the
// levels in.
TEST(Lexer, WideCopy) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // Each round adds a name and a group, giving 80 trees on one level inside the braces, with
        // groups nested down to `{c}`.
        text += "f" + std::to_string(i) + "(a, [b" + std::to_string(i) + " {c}], ()) ";
    }
    text = "{ " + text + "} tail";
    const TokenStream s = must_lex(text);
    const TokenStream copy = s;
    EXPECT_EQ(copy.token_count(), s.token_count());
    EXPECT_EQ(to_string(copy), to_string(s));

    TokenStream joined = must_lex("head ::");
    joined.append(s);
    joined.append(s);
    EXPECT_EQ(to_string(joined), to_string(must_lex("head :: " + text + " " + text)));
}

}  // namespace
}  // namespace tokens
