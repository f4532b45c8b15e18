/*
 * Checks what a Literal reads out of its own text: kind, suffix and, for string forms, the decoded
 * value. The first test lexes each form and also demands that it stay one token with unchanged
 * text; the other two build Literal objects directly, so that signed or broken text can be tried
 * as well. Expected kinds are plain strings, which is why the actual ones pass through kind_name.
 */
#include <gtest/gtest.h>

#include "test_util.hpp"

namespace tokens {
namespace {

std::string_view kind_name(LiteralKind k) {
    switch (k) {
        case LiteralKind::Integer:
            return "Integer";
        case LiteralKind::Float:
            return "Float";
        case LiteralKind::Char:
            return "Char";
        case LiteralKind::Byte:
            return "Byte";
        case LiteralKind::Str:
            return "Str";
        case LiteralKind::ByteStr:
            return "ByteStr";
        case LiteralKind::CStr:
            return "CStr";
        case LiteralKind::RawStr:
            return "RawStr";
        case LiteralKind::RawByteStr:
            return "RawByteStr";
        case LiteralKind::RawCStr:
            return "RawCStr";
    }
    // Reached only by a value outside the cases above; it matches no expected name, so the
    // comparison fails.
    return "?";
}

// Every literal form lexes to one literal token with its text unchanged, and
// reads back with the right kind and suffix.
TEST(Literal, FormsKindsAndSuffixes) {
    struct Case {
        std::string_view text;
        std::string_view kind;
        std::string_view suffix;
    };
    // The suffix starts where the digits can no longer go on: in `0x1f32` every character after
    // the prefix is a hex digit, so there is none, while `1f32` has the suffix `f32`, which alone
    // makes it a Float. An underscore before a suffix is not part of it: `0xff_i64` gives `i64`.
    // In `r##"a "# b"##x` a quote with one `#` does not close the literal.
    const Case cases[] = {
        {"1", "Integer", ""},
        {"1_000u8", "Integer", "u8"},
        {"0x1F_u32", "Integer", "u32"},
        {"0xff_i64", "Integer", "i64"},
        {"0x1f32", "Integer", ""},  // all hex digits
        {"0o17", "Integer", ""},
        {"0b1010usize", "Integer", "usize"},
        {"7foo", "Integer", "foo"},
        {"1.0", "Float", ""},
        {"1e10", "Float", ""},
        {"2.5E-3", "Float", ""},
        {"1e+5_f64", "Float", "f64"},
        {"1.5f32", "Float", "f32"},
        {"1f32", "Float", "f32"},
        {"1.", "Float", ""},
        {"'a'", "Char", ""},
        {"'\\''", "Char", ""},
        {"'''", "Char", ""},
        {"'\\u{1F600}'", "Char", ""},
        {"'é'", "Char", ""},
        {"b'a'", "Byte", ""},
        {"b'\\xff'", "Byte", ""},
        {"\"s\"", "Str", ""},
        {"\"a\\\"b\"", "Str", ""},
        {"\"s\"suffix", "Str", "suffix"},
        {"r\"raw\"", "RawStr", ""},
        {"r#\"a \"quoted\" b\"#", "RawStr", ""},
        {"r##\"a \"# b\"##x", "RawStr", "x"},
        {"b\"bytes\"", "ByteStr", ""},
        {"br#\"x\"#", "RawByteStr", ""},
        {"c\"cstr\"", "CStr", ""},
        {"cr\"x\"", "RawCStr", ""},
        {"cr#\"x\"#", "RawCStr", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TokenStream s = test::must_lex(c.text);
        ASSERT_EQ(s.size(), 1u);
        ASSERT_TRUE(s[0].is_literal());
        const Literal& lit = s[0].literal();
        EXPECT_EQ(lit.text, c.text);
        EXPECT_EQ(kind_name(lit.kind()), c.kind);
        EXPECT_EQ(lit.suffix(), c.suffix);
    }
}

// Literals the bridge or a parser built (negative, or text no lexer makes)
// are read without fault.
TEST(Literal, HandBuiltText) {
    // The sign hides neither the fraction nor the suffix.
    Literal neg("-1.5f64", Span());
    EXPECT_EQ(neg.kind(), LiteralKind::Float);
    EXPECT_EQ(neg.suffix(), "f64");
    Literal neg_int("-7i8", Span());
    EXPECT_EQ(neg_int.kind(), LiteralKind::Integer);
    EXPECT_EQ(neg_int.suffix(), "i8");
    // A marker value: string_value must not write to its output when it returns false, which the
    // check after the loop confirms for all seven texts.
    std::string out = "unchanged";
    for (std::string_view bad : {"", "-", "\"open", "r#\"open", "r#x", "true", "'"}) {
        SCOPED_TRACE(bad);
        Literal lit{std::string(bad), Span()};
        (void)lit.kind();
        (void)lit.suffix();
        EXPECT_FALSE(lit.string_value(out));
    }
    EXPECT_EQ(out, "unchanged");
}

TEST(Literal, StringValues) {
    struct Case {
        std::string_view text;
        std::string_view value;
    };
    const Case cases[] = {
        {R"("a\nb")", "a\nb"},
        {R"("\r\t\\\"\'\0")", std::string_view("\r\t\\\"'\0", 6)},
        {R"("\x41\x7F")", "A\x7f"},
        {R"("\u{48}\u{e9}\u{1F600}\u{1_0}")", "H\xc3\xa9\xf0\x9f\x98\x80\x10"},
        {"\"a\\\n   \t b\"", "ab"},  // a line continuation skips the next line's indent
        {"\"a\\\r\n  b\"", "ab"},
        {"\"two\nlines\"", "two\nlines"},
        {R"(r"no \n escapes")", R"(no \n escapes)"},
        {R"(r#"with "quotes""#)", R"(with "quotes")"},
        {R"(b"\xff\x00")", std::string_view("\xff\x00", 2)},
        {R"(br"\x")", R"(\x)"},
        {R"(c"hi\u{e9}\xff")", "hi\xc3\xa9\xff"},
        {R"(cr"x")", "x"},
        {R"("é")", "é"},
        {R"("x"suffix)", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Literal lit{std::string(c.text), Span()};
        std::string value;
        ASSERT_TRUE(lit.string_value(value));
        EXPECT_EQ(value, c.value);
    }
    std::string value;
    // Character, byte and number literals have no string value, even where the text is quoted.
    for (std::string_view not_string : {"1", "'a'", "b'a'", "1.5"}) {
        EXPECT_FALSE(Literal(std::string(not_string), Span()).string_value(value)) << not_string;
    }
}

}  // namespace
}  // namespace tokens
