// Typed values, their fields, and the comma-list reader.

#include "support.hpp"

namespace vsn::testing {
namespace {

// The end-of-input prefix belongs to the text because the rule is checked after the whole field
// list has been read. The error therefore stands at the closing `}`, not at the misplaced `..`:
// `Foo { ..base, a: 1 }` reports 1:20.
constexpr std::string_view kUpdateLast =
    "unexpected end of input, Struct update syntax must come after fields";

// Runs the type rule alone, so a second group after the fields appears as rest instead of an
// error.
std::string parse_type(std::string_view source) {
    return run_rule<VsnType>(source, VsnType::parse);
}

// The dump keeps apart forms that look alike: no group, `{}` and `()`; and `a` alone, `c:` with
// its value still absent, and `a: 1`. When the segment before the last is itself a type name, the
// last one becomes the variant, so `a::Foo::Bar<u8>(1)` has type `a::Foo` and variant `Bar`, whose
// generic arguments are not printed.
TEST(VsnType, Fields) {
    check_cases(
        {
            {"Foo", "type(Foo)"},
            {"Foo {}", "type(Foo) {}"},
            {"Foo()", "type(Foo) ()"},
            {"Foo<u8> { a: 1 }", "type(Foo < u8 >) {a: lit(1)}"},
            {"MyEnum::Variant { name: val }", "type(MyEnum variant=Variant) {name: ident(val)}"},
            {"Foo::MAX", "type(Foo variant=MAX)"},
            {"a::Foo::Bar<u8>(1)", "type(a :: Foo variant=Bar) (0: lit(1))"},
            // Only one group is read.
            {"Foo { a: 1 } (2)", "type(Foo) {a: lit(1)} | rest: ( 2 )"},
            {"Foo (1) {}", "type(Foo) (0: lit(1)) | rest: {}"},
            // Named fields in all their forms.
            {"Foo { a, @b, c: }", "type(Foo) {a, @b, c:}"},
            {"Foo { @a: 1, c:, d: 2 }", "type(Foo) {@a: lit(1), c:, d: lit(2)}"},
            {"Foo { r#type: 1 }", "type(Foo) {r#type: lit(1)}"},
            {"Foo { a: 1, ..base }", "type(Foo) {a: lit(1), ..ident(base)}"},
            {"Foo { ..Default::default() }", "type(Foo) {..expr[Default :: default ()]}"},
            {"Foo { ..base, }", "type(Foo) {..ident(base)}"},
            // Positional fields are numbered in order.
            {"Foo(1, \"x\", Bar)", "type(Foo) (0: lit(1), 1: lit(\"x\"), 2: ident(Bar))"},
            {"Foo(Bar, Bar {})", "type(Foo) (0: ident(Bar), 1: type(Bar) {})"},
        },
        parse_type);
}

// One comma may be missing between two elements, provided the second is followed by a comma. `1 2,
// 3 4, 5` passes because each pair is closed by one, whereas `1 2` fails at the closing delimiter
// and `1 2 3` at the third element. Changing this affects fields, positional values and whatever
// else is read as such a list.
TEST(VsnType, CommaList) {
    check_cases(
        {
            {"Foo { a: 1, b: 2, }", "type(Foo) {a: lit(1), b: lit(2)}"},
            {"Foo { a: 1 b: 2, }", "type(Foo) {a: lit(1), b: lit(2)}"},
            {"Foo { a: 1 b: 2 }", "expected `,` @ 1:17"},
            {"Foo { a b c }", "expected `,` @ 1:11"},
            {"Foo { a b; c }", "expected `,` @ 1:10"},
            {"Foo(1 2, 3)", "type(Foo) (0: lit(1), 1: lit(2), 2: lit(3))"},
            {"Foo(1 2, 3 4, 5)",
             "type(Foo) (0: lit(1), 1: lit(2), 2: lit(3), 3: lit(4), 4: lit(5))"},
            {"Foo(1 2 3)", "expected `,` @ 1:9"},
            {"Foo(1 2)", "expected `,` @ 1:8"},
            // A comma with nothing before it goes to the element parser.
            {"Foo { , a }", "expected identifier @ 1:7"},
            {"Foo { a,, b }", "expected identifier @ 1:9"},
            {"Foo(,)",
             "Unexpected input: Invalid VsnValue. This does not match any expected VSN value type. "
             "@ 1:5"},
        },
        parse_type);
}

// Letter case decides what a path names: `MAX` is refused as a const and `foo` or `Foo::new` as a
// function, both at the start of the path. Struct update needs both dots and is a form of named
// fields only, so `Foo(..x)` is rejected as a value at 1:5. `Foo { a: }` sits among the errors to
// show that a missing value is accepted.
TEST(VsnType, Errors) {
    check_cases(
        {
            {"Foo { ..base, a: 1 }", std::string(kUpdateLast) + " @ 1:20"},
            {"Foo { ..a, ..b }", std::string(kUpdateLast) + " @ 1:16"},
            {"Foo { ..1 b: 2, }", std::string(kUpdateLast) + " @ 1:17"},
            {"Foo { ..=x }",
             "Unexpected input: Invalid VsnValue. This does not match any expected VSN value type. "
             "@ 1:9"},
            {"Foo { . a }", "expected identifier @ 1:7"},
            {"Foo(..x)",
             "Unexpected input: Invalid VsnValue. This does not match any expected VSN value type. "
             "@ 1:5"},
            {"Foo { self: 1 }", "expected identifier, found keyword `self` @ 1:7"},
            {"Foo { @ }", "unexpected end of input, expected identifier @ 1:9"},
            {"Foo { a: }", "type(Foo) {a:}"},
            // The operation's own contract: callers only give it type paths.
            {"MAX { }", "Expected a path to a VSN type but encountered a path to a const. @ 1:1"},
            {"foo", "Expected a path to a VSN type but encountered a path to a function. @ 1:1"},
            {"Foo::new()",
             "Expected a path to a VSN type but encountered a path to a function. @ 1:1"},
            {"1", "expected identifier @ 1:1"},
        },
        parse_type);
}

}  // namespace
}  // namespace vsn::testing
