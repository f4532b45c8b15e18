/*
 * Parses short Rust snippets and compares each outcome, flattened to one line of text, with an
 * expected string. A successful parse reads as the printed value, followed by `| rest: ...` when
 * tokens are left over; a failed one reads as the message, `@` and a position. The expectations
 * therefore pin three things at once: the kind chosen, the tokens consumed and the place where
 * parsing stopped. They also depend on the exact spacing of to_spaced_string, so a change to that
 * form breaks them even when parsing is unchanged.
 */
#include "syntax/type.hpp"

#include <gtest/gtest.h>

#include "syntax/testing.hpp"

namespace syntax {
namespace {

using tokens::to_spaced_string;

const char* kind_name(Type::Kind kind) {
    switch (kind) {
        case Type::Kind::Path:
            return "Path";
        case Type::Kind::Reference:
            return "Reference";
        case Type::Kind::Ptr:
            return "Ptr";
        case Type::Kind::Slice:
            return "Slice";
        case Type::Kind::Array:
            return "Array";
        case Type::Kind::Tuple:
            return "Tuple";
        case Type::Kind::ImplTrait:
            return "ImplTrait";
        case Type::Kind::TraitObject:
            return "TraitObject";
        case Type::Kind::BareFn:
            return "BareFn";
        case Type::Kind::Never:
            return "Never";
        case Type::Kind::Infer:
            return "Infer";
        case Type::Kind::Macro:
            return "Macro";
        case Type::Kind::Paren:
            return "Paren";
    }
    // Reached when `kind` matches no case above; the switch has no default, so compilers that
    // check enum switches can point out a newly added kind.
    return "?";
}

// The spacing follows the Joint flags of the tokens: in `<T as Trait>::X` the `>` touches `::`, so
// it prints as `>:: X`, while `a::B` prints as `a :: B`. The qself mark is added because the
// tokens alone don't show whether that field was filled.
std::string print_type(const Type& ty) {
    std::string out = std::string(kind_name(ty.kind)) + ": " + to_spaced_string(ty.tokens);
    if (ty.qself) {
        out += " (qself)";
    }
    return out;
}

struct Case {
    const char* source;
    const char* expected;
};

// EXPECT_EQ does not stop the test, so the remaining cases still run after a mismatch; the
// streamed source tells which row failed.
void run_cases(const std::function<Result<Type>(Cursor&)>& rule,
               std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(testing::run<Type>(c.source, rule, print_type), c.expected) << c.source;
    }
}

// The rows pair near neighbours that must be told apart: `(u8)` is a Paren but `(u8,)` a Tuple,
// and `[u8]` a Slice but `[u8; N * 2]` an Array. The rest text fixes where a type ends: `&dyn A +
// Send` stops before `+`, whereas a bare `Trait + Send` takes both bounds.
TEST(Type, KindsAndBoundaries) {
    run_cases(Type::parse,
              {
                  {"a::B<T>, x", "Path: a :: B < T > | rest: , x"},
                  {"<T as Trait>::X y", "Path: < T as Trait >:: X (qself) | rest: y"},
                  {"<Vec<T>>::Item", "Path: < Vec < T >>:: Item (qself)"},
                  {"&'a mut T = x", "Reference: & 'a mut T | rest: = x"},
                  {"&&str", "Reference: && str"},
                  {"&dyn A + Send", "Reference: & dyn A | rest: + Send"},
                  {"*const u8", "Ptr: * const u8"},
                  {"*mut *const u8", "Ptr: * mut * const u8"},
                  {"[u8]", "Slice: [ u8 ]"},
                  {"[u8; N * 2] ;", "Array: [ u8 ; N * 2 ] | rest: ;"},
                  {"()", "Tuple: ()"},
                  {"(u8,)", "Tuple: ( u8 , )"},
                  {"(u8, &str)", "Tuple: ( u8 , & str )"},
                  {"(u8)", "Paren: ( u8 )"},
                  {"impl Iterator<Item = u8> + 'a {}",
                   "ImplTrait: impl Iterator < Item = u8 > + 'a | rest: {}"},
                  {"dyn for<'a> Fn(&'a u8) + ?Sized",
                   "TraitObject: dyn for < 'a > Fn ( & 'a u8 ) + ? Sized"},
                  {"Trait + Send", "TraitObject: Trait + Send"},
                  {"for<'a> fn(&'a u8) -> &'a u8", "BareFn: for < 'a > fn ( & 'a u8 ) -> & 'a u8"},
                  {"unsafe extern \"C\" fn(x: i32, _: u8, ...)",
                   "BareFn: unsafe extern \"C\" fn ( x : i32 , _ : u8 , ... )"},
                  {"fn(a::B)", "BareFn: fn ( a :: B )"},
                  {"fn() -> u8 + Send", "BareFn: fn () -> u8 | rest: + Send"},
                  {"! x", "Never: ! | rest: x"},
                  {"_", "Infer: _"},
                  {"m!(a b) c", "Macro: m ! ( a b ) | rest: c"},
                  {"a::m![x]", "Macro: a :: m ! [ x ]"},
                  {"Self", "Path: Self"},
                  {"Box<dyn Fn() -> Vec<u8>>", "Path: Box < dyn Fn () -> Vec < u8 >>"},
              });
    // Without plus, `A + B` stays a Path and leaves `+ B` to the caller; Type::parse would make it
    // a TraitObject.
    run_cases(Type::parse_no_plus, {
                                       {"impl A + B", "ImplTrait: impl A | rest: + B"},
                                       {"A + B", "Path: A | rest: + B"},
                                   });
}

// Input that ends at the top level is reported at call_site, as there is no token left to point
// at. Inside a group the closing delimiter serves: in `[u8;]` the missing expression is reported
// at column 5, the `]`. `dyn 'a` is listed here although it parses, since a lone lifetime is
// accepted as a bound.
TEST(Type, Errors) {
    run_cases(Type::parse,
              {
                  {"", "unexpected end of input, expected type @ call_site"},
                  {"1", "expected type @ 1:1"},
                  {"*u8", "expected `const` or `mut` @ 1:2"},
                  {"(u8 u16)", "expected `,` @ 1:5"},
                  {"[u8;]", "unexpected end of input, expected expression @ 1:5"},
                  {"<T>", "expected `::` @ call_site"},
                  {"m!",
                   "unexpected end of input, expected one of: parentheses, square brackets, curly "
                   "braces @ call_site"},
                  {"dyn 'a", "TraitObject: dyn 'a"},
                  {"impl", "unexpected end of input, expected trait or lifetime @ call_site"},
                  {"fn", "unexpected end of input, expected parentheses @ call_site"},
              });
}

TEST(Type, DeepNestingIsAnErrorNotACrash) {
    std::string source;
    for (int i = 0; i < 400; ++i) {
        source += "&";
    }
    source += "u8";
    std::string out = testing::run<Type>(source, Type::parse, print_type);
    // Searching backwards from index 0 can match only at the start, so this is a prefix test; the
    // column where the limit is hit stays open.
    EXPECT_EQ(out.rfind("nesting level exceeded maximum of 128 @ 1:", 0), 0u) << out;
    // The ampersands above are a flat run of tokens that nests only in the parser, while these
    // parentheses are also 300 nested groups in the token stream.
    source = std::string(300, '(') + "u8" + std::string(300, ')');
    out = testing::run<Type>(source, Type::parse, print_type);
    EXPECT_EQ(out.rfind("nesting level exceeded maximum of 128 @ 1:", 0), 0u) << out;
}

TEST(TypeParamBound, Kinds) {
    auto run = [](const char* source) {
        return testing::run<std::vector<TypeParamBound>>(
            source, [](Cursor& c) { return parse_bounds(c); },
            [](const std::vector<TypeParamBound>& bounds) {
                std::string out;
                for (const TypeParamBound& b : bounds) {
                    // `out` is empty just for the first bound, so the separator goes between
                    // bounds and not before them.
                    out += out.empty() ? "" : " | ";
                    out += b.kind == TypeParamBound::Kind::Lifetime ? "L " : "T ";
                    // The tokens of such a bound include its own `?`, so `?Sized` prints as `T ? ?
                    // Sized`: one mark from the flag, one from the text.
                    out += b.maybe ? "? " : "";
                    out += to_spaced_string(b.tokens);
                }
                return out;
            });
    };
    EXPECT_EQ(run("'a + ?Sized + for<'b> Fn(&'b u8) + (Send) + 'static"),
              "L 'a | T ? ? Sized | T for < 'b > Fn ( & 'b u8 ) | T ( Send ) | L 'static");
    // A trailing `+` is consumed with the list: the rest begins at the comma.
    EXPECT_EQ(run("Clone +, x"), "T Clone | rest: , x");
    EXPECT_EQ(run("Clone = X"), "T Clone | rest: = X");
    EXPECT_EQ(run("1"), "expected trait or lifetime @ 1:1");
}

}  // namespace
}  // namespace syntax
