/*
 * Parses attributes from short source strings and compares the results, or the error text with its
 * position, against expected strings. Positions are line:column counted from 1, and ` | rest: `
 * introduces tokens the parser left unread. The tests go from whole attributes and malformed ones
 * to the arguments in a list, read item by item with a callback or by one parser.
 */
#include "syntax/attr.hpp"

#include <gtest/gtest.h>

#include "syntax/lit.hpp"
#include "syntax/testing.hpp"

namespace syntax {
namespace {

using testing::describe;
using tokens::to_spaced_string;

// The stream belongs to the caller, who can parse it again afterwards. On failure the result is
// empty, so a size check or at(0) in the caller stops the test.
std::vector<Attribute> parse_attrs(TokenStream& input) {
    Cursor cursor = Cursor::over_input(input);
    auto attrs = Attribute::parse_outer(cursor);
    EXPECT_TRUE(attrs.has_value()) << describe(attrs.error());
    return attrs ? std::move(*attrs) : std::vector<Attribute>{};
}

TEST(Attribute, KindsAndTokens) {
    // Six attributes from five written ones: `/// doc` lexes to a `doc` attribute. The comment
    // runs to the end of its line, hence the newline before `struct`.
    TokenStream input = testing::lex(
        "#[inline] #[a::b(x, y)] #[doc = \"text\"] #[unsafe(no_mangle)] #[m[x]] /// doc\n"
        "struct");
    std::vector<Attribute> attrs = parse_attrs(input);
    ASSERT_EQ(attrs.size(), 6u);
    EXPECT_EQ(attrs[0].kind, Attribute::Kind::Path);
    EXPECT_TRUE(attrs[0].path_is("inline"));
    EXPECT_EQ(attrs[1].kind, Attribute::Kind::List);
    // The whole path is compared, so `a::b` does not match its last segment.
    EXPECT_FALSE(attrs[1].path_is("b"));
    EXPECT_EQ(to_spaced_string(attrs[1].list->stream), "x , y");
    EXPECT_EQ(attrs[2].kind, Attribute::Kind::NameValue);
    EXPECT_EQ(to_spaced_string(attrs[2].value->tokens), "\"text\"");
    EXPECT_TRUE(attrs[3].path_is("unsafe"));
    EXPECT_EQ(attrs[4].list->delimiter, Delimiter::Bracket);
    EXPECT_TRUE(attrs[5].path_is("doc"));
    EXPECT_EQ(to_spaced_string(tokens::to_token_stream(attrs[1])), "# [ a :: b ( x , y ) ]");
    // Tokens after the attributes stay.
    Cursor cursor = Cursor::over_input(input);
    ASSERT_TRUE(Attribute::parse_outer(cursor).has_value());
    EXPECT_TRUE(cursor.peek_keyword("struct"));

    TokenStream inner = testing::lex("#![allow(x)] #[outer]");
    Cursor c = Cursor::over_input(inner);
    auto inner_attrs = Attribute::parse_inner(c);
    ASSERT_TRUE(inner_attrs.has_value());
    ASSERT_EQ(inner_attrs->size(), 1u);
    EXPECT_EQ((*inner_attrs)[0].style, Attribute::Style::Inner);
    // Inner parsing stops at `#[outer]` without taking its `#`.
    EXPECT_TRUE(c.peek_punct('#'));
}

TEST(Attribute, MalformedAttributes) {
    auto run = [](const char* source) {
        return testing::run<std::vector<Attribute>>(
            source, Attribute::parse_outer,
            [](const std::vector<Attribute>& a) { return std::to_string(a.size()); });
    };
    // `::` is among the choices because the path `a` could still go on.
    EXPECT_EQ(run("#[a b]"),
              "expected one of: `=`, parentheses, square brackets, curly braces, "
              "`::` @ 1:5");
    EXPECT_EQ(run("#[a(x) y]"), "unexpected token @ 1:8");
    EXPECT_EQ(run("#[]"), "unexpected end of input, expected identifier @ 1:3");
    EXPECT_EQ(run("#[a = ]"), "unexpected end of input, expected expression @ 1:7");
    // `#` without brackets is no attribute: the list parser returns none and leaves it, while the
    // single parser below fails on it.
    EXPECT_EQ(run("# x"), "0 | rest: # x");

    auto one = [](const char* source) {
        return testing::run<Attribute>(source, Attribute::parse, [](const Attribute& a) {
            return to_spaced_string(tokens::to_token_stream(a));
        });
    };
    EXPECT_EQ(one("#[a] b"), "# [ a ] | rest: b");
    EXPECT_EQ(one("x"), "expected `#` @ 1:1");
    EXPECT_EQ(one("# x"), "expected square brackets @ 1:3");
}

// The first attribute's list-form arguments through the nested-item reader,
// printed as key[rest of item] per item.
std::string nested(const char* source) {
    TokenStream input = testing::lex(source);
    std::vector<Attribute> attrs = parse_attrs(input);
    std::string out;
    // `out` keeps what was written before an error, so an expected string can run a key straight
    // into the message, as in `aunexpected end`.
    auto result = parse_nested_meta(attrs.at(0), [&](NestedMeta& meta) -> Result<void> {
        out += to_spaced_string(tokens::to_token_stream(meta.path));
        if (meta.input.peek_punct('=')) {
            TRY(meta.input.parse_punct("="));
            Expr value = TRY(Expr::parse(meta.input));
            out += " = " + to_spaced_string(value.tokens);
            if (meta.path.get_ident() && meta.path.get_ident()->text == "bad") {
                return std::unexpected(meta.error("bad value"));
            }
        } else if (meta.input.peek_group(Delimiter::Parenthesis)) {
            out += ' ';
            out += to_spaced_string(TokenStream(meta.input.next().group().stream));
        }
        out += "; ";
        return {};
    });
    if (!result) {
        const ErrorMessage& m = result.error().messages()[0];
        out += m.message + " @ " + m.start.debug_string() + "-" + m.end.debug_string();
    }
    return out;
}

TEST(NestedMeta, ReadsKeyAndKeyValueItems) {
    // A keyword such as `type` is accepted as a key, and a trailing comma is allowed.
    EXPECT_EQ(nested("#[c(a, b = 1 + 2, c(x y), type = \"t\",)]"),
              "a; b = 1 + 2; c x y; type = \"t\"; ");
    EXPECT_EQ(nested("#[c()]"), "");
    // The callback has finished with `a` before the missing comma is noticed, so `a; ` is already
    // printed.
    EXPECT_EQ(nested("#[c(a b)]"), "a; expected `,` @ 1:7-1:7");
    EXPECT_EQ(nested("#[c(a = true b)]"), "a = true; expected `,` @ 1:14-1:14");
    EXPECT_EQ(nested("#[c(a,, b)]"), "a; expected identifier @ 1:7-1:7");
    EXPECT_EQ(nested("#[c(\"x\")]"), "expected identifier @ 1:5-1:5");
    EXPECT_EQ(nested("#[c(a =)]"), "aunexpected end of input, expected expression @ 1:8-1:8");
    // The item error spans from the key to the last token read.
    EXPECT_EQ(nested("#[c(x, bad = \"v\")]"), "x; bad = \"v\"bad value @ 1:8-1:14");
}

TEST(Attribute, ListFormArgumentErrors) {
    TokenStream input = testing::lex("#[name] #[a::name] #[name = x] #[name[x]] #[name(1 2)]");
    std::vector<Attribute> attrs = parse_attrs(input);
    ASSERT_EQ(attrs.size(), 5u);
    auto err = [](const Attribute& a) {
        // The parser must use up the arguments: for `(1 2)` it reads `1`, and the leftover `2` at
        // column 52 is the error.
        auto r = a.parse_args_with<Lit>([](Cursor& c) { return Lit::parse(c); });
        EXPECT_FALSE(r.has_value());
        const ErrorMessage& m = r.error().messages()[0];
        return m.message + " @ " + m.start.debug_string() + "-" + m.end.debug_string();
    };
    // With no arguments the error covers the path: for `a::name` from `a` at 11 to `name` at 14.
    // With another form it points at the `=` or the `[`.
    EXPECT_EQ(err(attrs[0]), "expected attribute arguments in parentheses: #[name(...)] @ 1:3-1:3");
    EXPECT_EQ(err(attrs[1]),
              "expected attribute arguments in parentheses: #[a::name(...)] @ 1:11-1:14");
    EXPECT_EQ(err(attrs[2]), "expected parentheses: #[name(...)] @ 1:27-1:27");
    EXPECT_EQ(err(attrs[3]), "expected parentheses: #[name(...)] @ 1:38-1:38");
    EXPECT_EQ(err(attrs[4]), "unexpected token @ 1:52-1:52");
    EXPECT_FALSE(parse_nested_meta(attrs[0], [](NestedMeta&) -> Result<void> { return {}; }));
}

}  // namespace
}  // namespace syntax
