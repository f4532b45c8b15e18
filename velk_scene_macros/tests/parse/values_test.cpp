// Values and call arguments.

#include "support.hpp"

namespace vsn::testing {
namespace {

// Kept without a position so that `at` can place it; the range cases also put the end-of-input
// prefix before it.
constexpr std::string_view kInvalid =
    "Unexpected input: Invalid VsnValue. This does not match any expected VSN value type.";

// Builds the text a failing parse is described with, so that the tables below need to give only
// message and position.
std::string at(std::string_view message, std::string_view position) {
    return std::string(message) + " @ " + std::string(position);
}

// Values are tried as the fields of `C { .. }`: the fields print, and an
// error at the end of the list stands at the closing `}`. The fields start
// at column 5.
std::string parse_fields(std::string_view fields) {
    // The four characters before the fields set all the columns below: in `x: &y` the value starts
    // at 1:8. The closing `}` stands at the length of the fields plus 6, so `x: 0..`, six
    // characters long, reports its end at 1:12.
    const std::string source = "C { " + std::string(fields) + " }";
    TokenStream stream = syntax::testing::lex(source);
    Result<VsnRoot> root = parse_whole<VsnRoot>(stream);
    if (!root) {
        return syntax::testing::describe(root.error());
    }
    // The input begins with `C`, so the first entry is its patch and holds the fields under test.
    // Both `at` and `std::get` throw if that stops being true.
    const auto& patch = std::get<VsnEntry::FromTemplatePatch>(root->vsn.entries.at(0).v);
    return dump(patch.type.fields);
}

// What follows a path and its letter case select the form. `val` at the end is a variable,
// `some_function(1)` a call, and `MyEnum::Variant` a type with a variant. `GREEN y: 1,` leaves
// `GREEN` before neither a comma nor the end, so it becomes an expression. A plain block loses its
// braces, while `const` and `unsafe` blocks keep both keyword and braces. Tuple values are
// separated by spaces, not commas.
TEST(VsnValue, Forms) {
    check_cases(
        {
            // A one-segment path before `,` or the end is a variable, whatever
            // its letter case.
            {"x: val,", "{x: ident(val)}"},
            {"x: val", "{x: ident(val)}"},
            {"x: GREEN", "{x: ident(GREEN)}"},
            {"x: Bar, y: r#type", "{x: ident(Bar), y: ident(r#type)}"},
            {"x: std::f32::consts::PI", "{x: expr[std :: f32 :: consts :: PI]}"},
            {"x: GREEN y: 1,", "{x: expr[GREEN], y: lit(1)}"},
            {"x: some_function(1)", "{x: expr[some_function ( 1 )]}"},
            {"x: vec![true, false]", "{x: expr[vec ! [ true , false ]]}"},
            {"x: m!{ a }", "{x: expr[m ! { a }]}"},
            {"x: Foo::new(1)", "{x: expr[Foo :: new ( 1 )]}"},
            {"x: -1, y: -0.5, z: true, w: \"mypicture.png\"",
             "{x: lit(-1), y: lit(-0.5), z: lit(true), w: lit(\"mypicture.png\")}"},
            {"x: 'c', y: 1u8, z: false", "{x: lit('c'), y: lit(1u8), z: lit(false)}"},
            {"x: { 1 + 2 }", "{x: expr[1 + 2]}"},
            {"x: const { N * 2 }", "{x: expr[const { N * 2 }]}"},
            {"x: unsafe { f() }", "{x: expr[unsafe { f () }]}"},
            {"x: |a| { a }", "{x: closure[| a | { a }]}"},
            {"x: |a| -> Foo<u8> { a }", "{x: closure[| a | -> Foo < u8 > { a }]}"},
            {"x: || { 1 }", "{x: closure[|| { 1 }]}"},
            {"x: CompA { name: val }", "{x: type(CompA) {name: ident(val)}}"},
            {"x: MyEnum::Variant", "{x: type(MyEnum variant=Variant)}"},
            {"x: CompA(1)", "{x: type(CompA) (0: lit(1))}"},
            {"x: Foo::MAX", "{x: type(Foo variant=MAX)}"},
            {"x: (1 2.5)", "{x: tuple(lit(1) lit(2.5))}"},
            {"x: ()", "{x: tuple()}"},
            {"x: (1 a)", "{x: tuple(lit(1) ident(a))}"},
            {"x: ((1) (#a \"s\"))", "{x: tuple(tuple(lit(1)) tuple(ref(a) lit(\"s\")))}"},
            {"x: #MyName", "{x: ref(MyName)}"},
        },
        parse_fields);
}

// After a value, `..` or `..=` makes it the start of a range, and the end is read as a full value
// again. Ranges therefore nest to the right: `0..1..2` is 0 to the range 1 to 2. Both ends are
// required, and a missing one is reported where it should have begun, so `0.., y: 1` fails at the
// comma, 1:11.
TEST(VsnValue, Ranges) {
    check_cases(
        {
            {"x: 0..10", "{x: range(lit(0) .. lit(10))}"},
            {"x: 0..=n", "{x: range(lit(0) ..= ident(n))}"},
            {"x: 0..a", "{x: range(lit(0) .. ident(a))}"},
            {"x: 0..1..2", "{x: range(lit(0) .. range(lit(1) .. lit(2)))}"},
            {"x: (1)..{ n }", "{x: range(tuple(lit(1)) .. expr[n])}"},
            {"x: 0 .. 1", "{x: range(lit(0) .. lit(1))}"},
            {"x: 0.., y: 1", at(kInvalid, "1:11")},
            {"x: 0..", at("unexpected end of input, " + std::string(kInvalid), "1:12")},
            {"x: 0..=", at("unexpected end of input, " + std::string(kInvalid), "1:13")},
        },
        parse_fields);
}

// A lowercase path has to be a call, a macro call or a lone variable. Anything else fails just
// after the path, which is why `a..b` is no range although `0..a` is. In a tuple the same rule
// makes `(a 1)` fail while `(1 a)` passes, since there `a` stands at the end. Forms that match no
// value at all, such as `&y`, `[1, 2]` or `- x`, fail at their first token, but `(1, 2)` fails at
// its comma.
TEST(VsnValue, Errors) {
    check_cases(
        {
            {"x: foo::bar,", at("Unexpected input after function name", "1:16")},
            {"x: foo::bar",
             at("unexpected end of input, Unexpected input after function name", "1:17")},
            {"x: a..b", at("Unexpected input after function name", "1:9")},
            {"x: a.b", at("Unexpected input after function name", "1:9")},
            {"x: (a 1)", at("Unexpected input after function name", "1:11")},
            {"x: foo!",
             at("unexpected end of input, Unexpected input after function name", "1:13")},
            {"x: |a| a", at("expected `->`", "1:12")},
            {"x: |x| -> Foo", at("unexpected end of input, expected `{`", "1:19")},
            {"x: |x| -> &str { x }", at("expected identifier", "1:15")},
            {"x: (1, 2)", at(kInvalid, "1:10")},
            {"x: [1, 2]", at(kInvalid, "1:8")},
            {"x: &y", at(kInvalid, "1:8")},
            {"x: self", at(kInvalid, "1:8")},
            {"x: Self::new()", at(kInvalid, "1:8")},
            {"x: ::a::B", at(kInvalid, "1:8")},
            {"x: const 1", at(kInvalid, "1:8")},
            {"x: #5", at("expected identifier", "1:9")},
            {"x: #self", at("expected identifier, found keyword `self`", "1:9")},
            {"x: #", at("unexpected end of input, expected identifier", "1:10")},
            {"x: - x", at(kInvalid, "1:8")},
        },
        parse_fields);
}

// Tokens taken from the input keep their spans; the groups the parser makes
// around a call's arguments or a keyword's block carry the call site's.
TEST(VsnValue, SpansOfAssembledExpressions) {
    // The columns checked below come from this text: `f` is at 8, its argument `1` at 10, `const`
    // at 17 and the `2` in its block at 25.
    TokenStream stream = syntax::testing::lex("C { x: f(1), y: const { 2 } }");
    Result<VsnRoot> root = parse_whole<VsnRoot>(stream);
    // An ASSERT leaves the test here on failure, so the accesses through `root` below run only on
    // a parsed tree.
    ASSERT_TRUE(root.has_value()) << syntax::testing::describe(root.error());
    const auto& fields = std::get<VsnFields::Named>(
        std::get<VsnEntry::FromTemplatePatch>(root->vsn.entries.at(0).v).type.fields.v);

    // Fields keep their source order, so index 0 is `x`. Its call is stored as two tokens, the
    // name and one group with the arguments.
    const TokenStream& call = std::get<VsnValue::Expression>(fields.fields.at(0).value->v).tokens;
    ASSERT_EQ(call.size(), 2u);
    EXPECT_EQ(call[0].span().debug_string(), "1:8");
    // The group and its contents are checked separately: the delimiters carry the call site, while
    // the `1` inside still points at its own column. An error inside an argument can thus be shown
    // where it was written.
    const Group& args = call[1].group();
    EXPECT_TRUE(args.open.is_call_site());
    EXPECT_TRUE(args.close.is_call_site());
    EXPECT_EQ(args.stream[0].span().debug_string(), "1:10");

    // The same holds for `y`: the keyword keeps its span, the braces are new, and the `2` within
    // them keeps its own.
    const TokenStream& block = std::get<VsnValue::Expression>(fields.fields.at(1).value->v).tokens;
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0].span().debug_string(), "1:17");
    EXPECT_TRUE(block[1].group().open.is_call_site());
    EXPECT_EQ(block[1].group().stream[0].span().debug_string(), "1:25");
}

// Arguments are split like the pieces of parse_tuple_loose, then sorted one by one. `#name` is a
// reference and must fill the argument, so `#a.b` fails at the dot. A bracketed list holding only
// references becomes `refs`, `[]` included. If the list doesn't fit or something follows it, the
// argument falls back to plain tokens without an error. The list follows the comma rule of the
// type fields, so `[#a #b, #c]` gives references but `[#a #b]` gives tokens.
TEST(VsnFnArgs, Arguments) {
    check_cases(
        {
            {"f()", "vsn(call(f()))"},
            {"f(#a, [#b, #c], 1 + 2, [#d, 1], [], [#e].len())",
             "vsn(call(f(ref(a), refs[ref(b), ref(c)], tokens[1 + 2], tokens[[ # d , 1 ]], refs[], "
             "tokens[[ # e ] . len ()])))"},
            {"f(#[x], #self)", "vsn(call(f(tokens[# [ x ]], tokens[# self])))"},
            {"f([#a #b, #c])", "vsn(call(f(refs[ref(a), ref(b), ref(c)])))"},
            {"f([#a #b])", "vsn(call(f(tokens[[ # a # b ]])))"},
            {"f([#a, #b,])", "vsn(call(f(refs[ref(a), ref(b)])))"},
            {"f([#a] [#b])", "vsn(call(f(tokens[[ # a ] [ # b ]])))"},
            {"f([#a..#b])", "vsn(call(f(tokens[[ # a ..# b ]])))"},
            {"f(a,)", "vsn(call(f(tokens[a])))"},
            {"f(a,,b)", "vsn(call(f(tokens[a], tokens[], tokens[b])))"},
            {"f(|a, b| a + b, Vec<A, B>::new())",
             "vsn(call(f(tokens[| a , b | a + b], tokens[Vec < A , B >:: new ()])))"},
            {"f(#a.b)", "unexpected token @ 1:5"},
            {"f(#a #b)", "unexpected token @ 1:6"},
            {"f(x, #a + 1)", "unexpected token @ 1:9"},
        },
        parse_vsn);
}

}  // namespace
}  // namespace vsn::testing
