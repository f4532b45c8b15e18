// Entries of an entity and the scenes `@` and `:` include.

#include "support.hpp"

namespace vsn::testing {
namespace {

// Feeds short snippets to the parser and compares the outcome, as text, with an expected string.
// In the table tests, check_cases runs parse_vsn on the first string of a pair; the second is the
// dumped tree on success, or the message followed by its position on failure. Positions are line
// and column counted from 1, or call_site when the top-level input ends too early. The last test
// calls the parser directly, because that text holds only the start of an error and not its end.
constexpr std::string_view kCachingAssetsOnly =
    "Caching is currently only supported for asset scenes. Consider replacing `:` with `@`";

// Builds the expected error text in the shape parse_vsn reports, so the long message need not be
// repeated: with "1:2" it ends in " @ 1:2". Both views are turned into std::string first because
// string views can't be joined with +.
std::string with(std::string_view message, std::string_view at) {
    return std::string(message) + " @ " + std::string(at);
}

// The case of a path's segments and the token after it decide the entry. CompA is a patch,
// MAX_SIZE and component are expressions, and Limits::MAX is a variant while consts::PI is a
// constant. A following [ takes precedence, so Foo::MAX [ A ] is a relation. A dot chain turns a
// plain call or a patch into a raw expression, but a constructor keeps its chain. The ~ mark turns
// patch into tpatch and ctor into tctor, and leaves calls, constants and relations as they are.
TEST(VsnEntry, Forms) {
    check_cases(
        {
            {"#MyName", "vsn(name(MyName))"},
            {"#r#type", "vsn(name(r#type))"},
            {R"(:"scene.vsn")", R"(vsn(cached(asset("scene.vsn"))))"},
            {R"(:r"scene.vsn")", R"(vsn(cached(asset(r"scene.vsn"))))"},
            {"~{ make() }", "vsn(expr[make ()])"},
            // Constants insert their value directly; the mark changes nothing.
            {"MAX_SIZE", "vsn(expr[MAX_SIZE])"},
            {"~ MAX_SIZE", "vsn(expr[MAX_SIZE])"},
            {"consts::PI", "vsn(expr[consts :: PI])"},
            {R"(CompA::from_str("foo"))", R"(vsn(ctor(CompA fn=from_str(tokens["foo"]))))"},
            {"~MyType::new(1).with_size(2)",
             "vsn(tctor(MyType fn=new(tokens[1]) chain[. with_size ( 2 )]))"},
            {"a::MyType::new(1, 2).0",
             "vsn(ctor(a :: MyType fn=new(tokens[1], tokens[2]) chain[. 0]))"},
            // The last segment's generic arguments are dropped.
            {"Foo::new::<u8>(1)", "vsn(ctor(Foo fn=new(tokens[1])))"},
            {"Foo::<u8>::new()", "vsn(ctor(Foo ::< u8 > fn=new()))"},
            {"on(handler)", "vsn(call(on(tokens[handler])))"},
            {"~on(handler)", "vsn(call(on(tokens[handler])))"},
            {"obs::on::<E>(#a)", "vsn(call(obs :: on ::< E >(ref(a))))"},
            {"make(1).clone()", "vsn(expr[make ( 1 ) . clone ()])"},
            {"make( 1 , 2 ).0", "vsn(expr[make ( 1 , 2 ) . 0])"},
            {"component", "vsn(expr[component])"},
            {"component.clone()", "vsn(expr[component . clone ()])"},
            {"a::b.c.d()", "vsn(expr[a :: b . c . d ()])"},
            {"Children [ A ]", "vsn(related(Children [vsn(patch(type(A)))]))"},
            {"~Children [ A ]", "vsn(related(Children [vsn(patch(type(A)))]))"},
            {"Foo::Bar [ A ]", "vsn(related(Foo :: Bar [vsn(patch(type(A)))]))"},
            {"Foo::MAX [ A ]", "vsn(related(Foo :: MAX [vsn(patch(type(A)))]))"},
            {"CompA", "vsn(patch(type(CompA)))"},
            {"CompA { a: 1 }", "vsn(patch(type(CompA) {a: lit(1)}))"},
            {"Score(3)", "vsn(patch(type(Score) (0: lit(3))))"},
            {"Mode::On", "vsn(patch(type(Mode variant=On)))"},
            {"Limits::MAX", "vsn(patch(type(Limits variant=MAX)))"},
            {"a::Mode::On<T>(1)", "vsn(patch(type(a :: Mode variant=On) (0: lit(1))))"},
            {"::a::B", "vsn(patch(type(:: a :: B)))"},
            {"~CompA { a: 1 }", "vsn(tpatch(type(CompA) {a: lit(1)}))"},
            {"~Mode::On", "vsn(tpatch(type(Mode variant=On)))"},
            {"CompA { a: 1 }.clone()", "vsn(expr[CompA { a : 1 } . clone ()])"},
            {"Mode::On.to_owned()", "vsn(expr[Mode :: On . to_owned ()])"},
            {"Foo<u8>.x", "vsn(expr[Foo < u8 >. x])"},
        },
        parse_vsn);
}

// Where the input ends matters: "A #" runs out at the top level and reports call_site, while "(A
// #)" runs out inside a group and reports the closing parenthesis at 1:5. The order of checks
// shows too: :foo::bar fails on its missing parentheses before the asset rule is applied, and
// make(#a.b).clone() fails at the dot in column 8 although the chain would have made it a raw
// expression. After ~, a type takes no chain, so ~CompA.clone() stops at its dot.
TEST(VsnEntry, Errors) {
    check_cases(
        {
            {"#self", "expected identifier, found keyword `self` @ 1:2"},
            {"# 5", "expected identifier @ 1:3"},
            {"A #", "unexpected end of input, expected identifier @ call_site"},
            {"(A #)", "unexpected end of input, expected identifier @ 1:5"},
            {"{ x }", "expected identifier @ 1:1"},
            {"1", "expected identifier @ 1:1"},
            {"~", "unexpected end of input, expected identifier @ call_site"},
            {"~1", "expected identifier @ 1:2"},
            {"@", "unexpected end of input, expected identifier @ call_site"},
            // `a: b` is the entry `a` and then a cached scene that is no asset.
            {"a: b", with(kCachingAssetsOnly, "1:2")},
            {":scene_var", with(kCachingAssetsOnly, "1:1")},
            {":{ x }", with(kCachingAssetsOnly, "1:1")},
            {":Foo", with(kCachingAssetsOnly, "1:1")},
            // An error inside the scene comes first.
            {":foo::bar", "unexpected end of input, expected parentheses @ call_site"},
            {R"(:b"x")", "expected identifier @ 1:2"},
            {"CompA::from_str", "unexpected end of input, expected parentheses @ call_site"},
            {"CompA::from_str B", "expected parentheses @ 1:17"},
            {"CompA::new().await", "expected identifier or integer @ 1:14"},
            {"CompA::new().0u8", "expected unsuffixed integer @ 1:14"},
            {"make().await", "expected identifier or integer @ 1:8"},
            // The arguments are parsed before a chain is looked for.
            {"make(#a.b).clone()", "unexpected token @ 1:8"},
            {"~CompA.clone()", "expected identifier @ 1:7"},
            {"CompA { a: 1 } (2)", "expected identifier @ 1:16"},
        },
        parse_vsn);
}

// The same paths read differently after @ than as plain entries. MySceneComp::scene() is a
// function call here and not a constructor, and a lowercase name is an expression until
// parentheses make it a call. Inside a scene's fields, @prop keeps its mark in the dump, which
// separates it from an ordinary field such as hp.
TEST(VsnScene, Forms) {
    check_cases(
        {
            {R"(@"scene.vsn")", R"(vsn(scene(asset("scene.vsn"))))"},
            {"@{ levels() }", "vsn(scene(expr[levels ()]))"},
            {"@MySceneComp", "vsn(scene(type(MySceneComp)))"},
            {"@MySceneComp { @prop: 2, hp: 3 }",
             "vsn(scene(type(MySceneComp) {@prop: lit(2), hp: lit(3)}))"},
            {"@Kind::Boss", "vsn(scene(type(Kind variant=Boss)))"},
            {"@scene_var", "vsn(scene(expr[scene_var]))"},
            {"@scene_var()", "vsn(scene(fn(scene_var())))"},
            {"@spawn_enemy(#a, 2)", "vsn(scene(fn(spawn_enemy(ref(a), tokens[2]))))"},
            {"@levels::castle(2)", "vsn(scene(fn(levels :: castle(tokens[2]))))"},
            {"@MySceneComp::scene()", "vsn(scene(fn(MySceneComp :: scene())))"},
        },
        parse_vsn);
}

// Constants are refused as scenes, and the message tells a free constant (Const) from one that
// belongs to a type (TypeConst). The path is printed in reduced form, without a leading :: or
// generic arguments, so MySceneComp::<u8>::DEFAULT appears as MySceneComp::DEFAULT. The position
// is the first token after the @, hence 1:2.
TEST(VsnScene, Errors) {
    check_cases(
        {
            {"@levels::castle", "unexpected end of input, expected parentheses @ call_site"},
            {"@levels::castle B", "expected parentheses @ 1:17"},
            {"@Foo::new", "unexpected end of input, expected parentheses @ call_site"},
            {"@MAX", "Scenes with path MAX of type Const are not supported @ 1:2"},
            {"@::a::MAX", "Scenes with path a::MAX of type Const are not supported @ 1:2"},
            {"@MySceneComp::<u8>::DEFAULT",
             "Scenes with path MySceneComp::DEFAULT of type TypeConst are not supported @ 1:2"},
            {"@1", "expected identifier @ 1:2"},
            {"@(A)", "expected identifier @ 1:2"},
        },
        parse_vsn);
}

// The scene-path error spans the whole path, so rustc underlines all of it.
TEST(VsnScene, ConstPathErrorSpansThePath) {
    // In this input a sits in column 2, MAX in column 5 and B in column 9. The end is given by the
    // position where the last path token starts, so 1:5 shows that the range covers MAX and stops
    // before B. The failure is asserted before the error is read, because a successful result
    // holds no error to inspect.
    TokenStream stream = syntax::testing::lex("@a::MAX B");
    Result<VsnRoot> root = parse_whole<VsnRoot>(stream);
    ASSERT_FALSE(root.has_value());
    const syntax::ErrorMessage& message = root.error().messages().at(0);
    EXPECT_EQ(message.start.debug_string(), "1:2");
    EXPECT_EQ(message.end.debug_string(), "1:5");
}

}  // namespace
}  // namespace vsn::testing
