/*
 * Checks the expression parser by feeding it source text and comparing a one-line rendering of
 * what comes back. Each row goes through `testing::run`, which applies a parse rule and yields
 * either the printed expression, followed by any tokens the rule left unread, or an error message
 * with its position. The printer names the outermost node kind, so a row pins down two things at
 * once: where the expression stops and which operator ended up on top. The later tests generate
 * sources in loops to probe the nesting limit from both sides.
 */
#include "syntax/expr.hpp"

#include <gtest/gtest.h>

#include "syntax/testing.hpp"

namespace syntax {
namespace {

using tokens::to_spaced_string;

// Supplies the label that starts each expected string, so renaming one here means editing the
// tables below.
const char* kind_name(Expr::Kind kind) {
    using K = Expr::Kind;
    // There is no `default` label, so a compiler that checks enum switches can report a kind added
    // without a name here.
    switch (kind) {
        case K::Path:
            return "Path";
        case K::Call:
            return "Call";
        case K::MethodCall:
            return "MethodCall";
        case K::Field:
            return "Field";
        case K::Index:
            return "Index";
        case K::Try:
            return "Try";
        case K::Await:
            return "Await";
        case K::Closure:
            return "Closure";
        case K::Block:
            return "Block";
        case K::Paren:
            return "Paren";
        case K::Tuple:
            return "Tuple";
        case K::Array:
            return "Array";
        case K::Lit:
            return "Lit";
        case K::Unary:
            return "Unary";
        case K::Reference:
            return "Reference";
        case K::Binary:
            return "Binary";
        case K::Assign:
            return "Assign";
        case K::Range:
            return "Range";
        case K::Cast:
            return "Cast";
        case K::Struct:
            return "Struct";
        case K::Macro:
            return "Macro";
        case K::If:
            return "If";
        case K::Match:
            return "Match";
        case K::Loop:
            return "Loop";
        case K::While:
            return "While";
        case K::ForLoop:
            return "ForLoop";
        case K::Unsafe:
            return "Unsafe";
        case K::Const:
            return "Const";
        case K::Async:
            return "Async";
        case K::Return:
            return "Return";
        case K::Break:
            return "Break";
        case K::Continue:
            return "Continue";
        case K::Let:
            return "Let";
        case K::Infer:
            return "Infer";
    }
    // Reached only by a value that matches no case; the "?" then shows up as a mismatch in the
    // table.
    return "?";
}

// Shows only the outermost kind; inner structure is visible just as tokens. `-x as u8` prints as
// "Cast: - x as u8", which proves that the minus belongs to the operand, since otherwise the kind
// would be Unary.
std::string print_expr(const Expr& e) {
    std::string out = std::string(kind_name(e.kind)) + ": " + to_spaced_string(e.tokens);
    // A path is not tied to the Path kind: struct literals and macros such as `m! { x }` carry one
    // too, while `<Vec<u8>>::new` is a Path without it. Printing the suffix only when it is set
    // lets the rows check both situations.
    if (e.path) {
        out += " [path " + to_spaced_string(tokens::to_token_stream(*e.path)) + "]";
    }
    return out;
}

// `expected` is "Kind: tokens", then an optional " [path ...]", then " | rest: ..." when tokens
// remain. For a failing source it is "message @ line:column", or "@ call_site" when the input ran
// out at the top level.
struct Case {
    const char* source;
    const char* expected;
};

// The rule is a parameter so that one table format serves both `Expr::parse` and
// `Expr::parse_without_struct`. `EXPECT_EQ` does not stop the loop, and the streamed source tells
// which row failed.
void run_cases(const std::function<Result<Expr>(Cursor&)>& rule,
               std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(testing::run<Expr>(c.source, rule, print_expr), c.expected) << c.source;
    }
}

// Stopping is part of the contract: the parser reads the longest expression it can and leaves the
// separator to its caller. `a + b * c, d` consumes up to the comma and succeeds with `, d` as the
// rest.
TEST(Expr, WhereAnExpressionEnds) {
    // The kind reveals binding strength. Postfix operators bind tightest, so `!a.b()` is Unary; a
    // cast binds tighter than `+`, so `x as u8 + 1` is Binary; a range binds tighter than
    // assignment, so `x = 0..n` is Assign. Ranges do not chain, hence `a..b..c` stops before the
    // second `..`. In an `if` condition a brace opens the body, so `Foo { x }` is not read as a
    // struct literal there.
    run_cases(
        Expr::parse,
        {
            {"a + b * c, d", "Binary: a + b * c | rest: , d"},
            {"x; y", "Path: x [path x] | rest: ; y"},
            {"x => y", "Path: x [path x] | rest: => y"},
            {"a::b::<T> -> c", "Path: a :: b ::< T > [path a :: b ::< T >] | rest: -> c"},
            {"f(a, b).g::<u8>(c)?.h.await[0]",
             "Index: f ( a , b ) . g ::< u8 > ( c ) ?. h . await [ 0 ]"},
            {"Foo { a: 1 }.b", "Field: Foo { a : 1 } . b"},
            {"Foo { a: 1 }", "Struct: Foo { a : 1 } [path Foo]"},
            {"vec![1, 2].len()", "MethodCall: vec ! [ 1 , 2 ] . len ()"},
            {"m! { x } y", "Macro: m ! { x } [path m] | rest: y"},
            {"a != b", "Binary: a != b"},
            {"x as u8 + 1", "Binary: x as u8 + 1"},
            {"-x as u8", "Cast: - x as u8"},
            {"&mut *x", "Reference: & mut * x"},
            {"&&x", "Reference: && x"},
            {"!a.b()", "Unary: ! a . b ()"},
            {"a = b = c", "Assign: a = b = c"},
            {"a += 1 << 2", "Assign: a += 1 << 2"},
            {"a..b", "Range: a .. b"},
            {"..=b", "Range: ..= b"},
            {"a.. , x", "Range: a .. | rest: , x"},
            {"..", "Range: .."},
            {"x = 0..n", "Assign: x = 0 .. n"},
            {"a..b..c", "Range: a .. b | rest: .. c"},
            {"a || b && c", "Binary: a || b && c"},
            {"x.0.1", "Field: x . 0.1"},
            {"|a, b: u8| a + b, c", "Closure: | a , b : u8 | a + b | rest: , c"},
            {"|| 1", "Closure: || 1"},
            {"move |x| -> u8 { x } (1)", "Call: move | x | -> u8 { x } ( 1 )"},
            {"async move { 1 }", "Async: async move { 1 }"},
            {"async |x| x", "Closure: async | x | x"},
            {"{ a; b }", "Block: { a ; b }"},
            {"'a: { 1 }", "Block: 'a : { 1 }"},
            {"(a)", "Paren: ( a )"},
            {"(a,)", "Tuple: ( a , )"},
            {"()", "Tuple: ()"},
            {"[a; 3]", "Array: [ a ; 3 ]"},
            {"[1, 2, 3,]", "Array: [ 1 , 2 , 3 , ]"},
            {"-1", "Unary: - 1"},
            {"\"s\"", "Lit: \"s\""},
            {"true && false", "Binary: true && false"},
            {"<T as Trait>::f(x)", "Call: < T as Trait >:: f ( x )"},
            {"<Vec<u8>>::new", "Path: < Vec < u8 >>:: new"},
            {"Self::new", "Path: Self :: new [path Self :: new]"},
            {"::core::mem::drop", "Path: :: core :: mem :: drop [path :: core :: mem :: drop]"},
            {"if a { b } else if c { d } else { e } + 1",
             "Binary: if a { b } else if c { d } else { e } + 1"},
            {"if let Some(x) = y && x > 0 { x }", "If: if let Some ( x ) = y && x > 0 { x }"},
            {"if let 1..=5 = y {}", "If: if let 1 ..= 5 = y {}"},
            {"if Foo { x } else { y }", "If: if Foo { x } else { y }"},
            {"match x { _ => 1 }", "Match: match x { _ => 1 }"},
            {"while a < b { }", "While: while a < b {}"},
            {"for (i, x) in 0..n { }", "ForLoop: for ( i , x ) in 0 .. n {}"},
            {"'outer: loop { break 'outer 1; }", "Loop: 'outer : loop { break 'outer 1 ; }"},
            {"unsafe { f() }", "Unsafe: unsafe { f () }"},
            {"const { N * 2 }", "Const: const { N * 2 }"},
            {"return a, b", "Return: return a | rest: , b"},
            {"return", "Return: return"},
            {"break 'a", "Break: break 'a"},
            {"continue, x", "Continue: continue | rest: , x"},
            {"_ = f()", "Assign: _ = f ()"},
            {"a < b", "Binary: a < b"},
            {"a as u8 as u16 >> 2", "Binary: a as u8 as u16 >> 2"},
        });
    // Without struct literals, `x { }` ends at the brace, and an open range such as `0..` does not
    // take the brace as its end value. The ban is lifted inside parentheses, where no body can
    // follow: `f(Foo { a })` still parses whole.
    run_cases(Expr::parse_without_struct, {
                                              {"x { }", "Path: x [path x] | rest: {}"},
                                              {"a == B { }", "Binary: a == B | rest: {}"},
                                              {"0.. { }", "Range: 0 .. | rest: {}"},
                                              {"f(Foo { a })", "Call: f ( Foo { a } )"},
                                          });
}

// Checks the position as well as the wording. Columns count from 1, so in `a == b == c` the second
// operator is reported at 1:8.
TEST(Expr, Errors) {
    // After a cast, `<` and `<<` get their own messages because they could open generic arguments
    // of the type. `a..=` needs an end value although `a..` does not. `let` is refused as a plain
    // expression, while the table above accepts it in an `if` condition. In `for x { }` the braces
    // are taken as part of the pattern, so the absent `in` is noticed only at the end of input.
    run_cases(
        Expr::parse,
        {
            {"", "unexpected end of input, expected expression @ call_site"},
            {", x", "expected expression @ 1:1"},
            {"a +", "unexpected end of input, expected expression @ call_site"},
            {"a == b == c", "comparison operators cannot be chained @ 1:8"},
            {"x as u8 < y",
             "`<` is interpreted as a start of generic arguments for `u8`, not a comparison @ 1:9"},
            {"x as u8 << y",
             "`<<` is interpreted as a start of generic arguments for `u8`, not a shift @ 1:9"},
            {"if a b", "expected `{` @ 1:6"},
            {"if a", "unexpected end of input, expected `{` @ call_site"},
            {"x.fn", "expected identifier, found keyword `fn` @ 1:3"},
            {"x.f::<T>", "unexpected end of input, expected parentheses @ call_site"},
            {"f(a b)", "expected `,` @ 1:5"},
            {"let x = 1", "expected expression @ 1:1"},
            {"for x { }", "unexpected end of input, expected `in` @ call_site"},
            {"|x| -> u8 x", "expected `{` @ 1:11"},
            {"a..=", "unexpected end of input, expected expression @ call_site"},
            {"(a b)", "expected `,` @ 1:4"},
            {"x[1 2]", "unexpected token, expected `]` @ 1:5"},
        });
}

// Guards against a limit that is too strict: 100 levels lie below the maximum of 128 and have to
// parse.
TEST(Expr, NestingWithinTheLimitParses) {
    std::string source = std::string(100, '(') + "1" + std::string(100, ')');
    // Only the kind is compared, since the full rendering would repeat all 200 parentheses.
    EXPECT_EQ(testing::run<Expr>(source, Expr::parse, print_expr).substr(0, 5), "Paren");
}

// The parser must give up with an ordinary error before deep recursion can exhaust the stack.
TEST(Expr, DeepNestingIsAnErrorNotACrash) {
    // The first entry spells out `std::pair` because the element type is deduced from it; the
    // brace-only entries then convert to that type. Between them they nest through groups, arrays,
    // call arguments and indexing.
    for (const auto& [open, close] :
         {std::pair{"(", ")"}, {"[", "]"}, {"f(", ")"}, {"a.b[", "]"}}) {
        std::string source;
        // 300 openings are well past the limit of 128, and the matching closings keep the source
        // balanced, so depth is the only thing wrong with it.
        for (int i = 0; i < 300; ++i) {
            source += open;
        }
        source += "1";
        for (int i = 0; i < 300; ++i) {
            source += close;
        }
        std::string out = testing::run<Expr>(source, Expr::parse, print_expr);
        // `rfind` with start position 0 can match only at index 0, which makes this a starts-with
        // test. The position after the message is deliberately not compared, and the failure
        // output is cut to 80 characters.
        EXPECT_EQ(out.rfind("nesting level exceeded maximum of 128", 0), 0u) << out.substr(0, 80);
    }
    // A run of minus signs opens no delimiter, so this shows that the limit also covers recursion
    // through prefix operators.
    std::string source(1000, '-');
    source += "x";
    EXPECT_EQ(
        testing::run<Expr>(source, Expr::parse, print_expr).rfind("nesting level exceeded", 0), 0u);
}

}  // namespace
}  // namespace syntax
