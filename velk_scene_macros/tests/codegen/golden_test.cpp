// Whole expansions of `vsn!` and `vsn_list!` calls against golden files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"

namespace vsn::testing {
namespace {

// One row of a golden test. It is local to this file and separate from the private struct of the
// same name in GoldenFile.
struct Case {
    // Key of the expected output, so it must be unique within one golden file: a repeated name
    // would leave just the last block read under it. Renaming a case needs the golden file updated
    // too.
    std::string name;
    std::string call;
};

// Runs the cases in order against one golden file. The GoldenFile lives for this whole call, so in
// update mode the file is written on return, with just these cases in it. Give each test its own
// file name, or the test that runs later would overwrite the cases of the earlier one.
void run_golden(const std::string& file, const std::vector<Case>& cases) {
    GoldenFile golden(file);
    for (const Case& c : cases) {
        Expansion e = expand(c.call);
        std::string actual = pretty(e.tokens);
        // Printed text becomes part of the compared output, so a warning that appears, changes or
        // goes away fails the case. Silent expansions get no marker line.
        if (!e.stderr_text.empty()) {
            actual += "\n// stderr: " + e.stderr_text;
        }
        // A mismatch is a non-fatal failure, so the loop goes on and one run reports every
        // differing case.
        golden.check(c.name, c.call, actual);
    }
}

// These cases pin the order of the output parts as well as their content, since the comparison
// ignores layout but not token order. Swapping hoisted values and body would fail. In the last
// case parsing fails, so the expansion ends before generation starts.
TEST(Golden, TopLevelOutput) {
    run_golden("root",
               {
                   {"empty entity", "vsn! {}"},
                   {"empty list", "vsn_list! {}"},
                   {"simple scope without block", "vsn! { A }"},
                   {"parentheses call warns at the call", "vsn!(A)"},
                   {"parenthesised entity in a parenthesised call", "vsn!((A))"},
                   {"bracket call after white space", "vsn! [ A ]"},
                   {"list bracket call", "vsn_list! [A]"},
                   {"list block outside the scope with counter", "vsn_list! { #A B -- C(#A) }"},
                   {"one generation error", "vsn! { Size { w: 1, w: 2 } }"},
                   {"warnings then hoisted then body", "vsn_list!(A, B { x: { 1 } })"},
                   {"error after hoisted before body", "vsn! { Size { h: { a }, w: } }"},
                   {"comma warning before parentheses warnings", "vsn_list! { (A), (B) }"},
                   {"syntax error alone, no brace warning", "vsn!(A ,)"},
               });
}

// Most inputs isolate one form of entry, so a failure points at that form. The last one needs its
// length: it has twelve parts, `@a` to `@l`, and shortening it could stop it from reaching the
// nested output it is named for.
TEST(Golden, EntitiesAndEntries) {
    run_golden(
        "entities",
        {
            {"patches only", "vsn! { CompA MyEnum::Variant }"},
            {"patch scene patch", "vsn! { CompA @scene() MyEnum::Variant }"},
            {"scene then patch", "vsn! { @scene() CompA }"},
            {"bare type through its template", "vsn! { CompA }"},
            {"bare template type", "vsn! { ~CompA }"},
            {"patched component", "vsn! { Size { w: 1, h: 2 } }"},
            {"patched template", "vsn! { ~Size(1, 2) }"},
            {"enum variant resolved through template", "vsn! { Mode::Pair(1, 2) }"},
            {"enum variant of a template", "vsn! { ~Mode::On }"},
            {"entity name", "vsn! { #MyName A }"},
            {"constructor", "vsn! { CompA::from_str(\"foo\") }"},
            {"template constructor with chain", "vsn! { ~MyType::new(1).with_size(2) }"},
            {"constant, template expression, variable", "vsn! { MAX_SIZE ~{ make() } component }"},
            {"function call and call with chain", "vsn! { on(handler) make(1).clone() }"},
            {"typed value with a chain", "vsn! { CompA { a: 1 }.clone() }"},
            {"cached and included asset", "vsn_list! { :\"scene.vsn\" -- @\"scene.vsn\" }"},
            {"related lists", "vsn! { Children [] Children [ A ] Children [ A -- B ] }"},
            {"parenthesised entity", "vsn! { (A B) }"},
            {"twelve parts nest", "vsn! { @a @b @c @d @e @f @g @h @i @j @k @l }"},
        });
}

// Names are shared within one call and start afresh in the next. The first case uses `#B` before
// the item that declares it. The three-deep case refers both ways: `#D` links out to `#A`, and the
// last top-level item links down to `#D`.
TEST(Golden, NamesAndReferences) {
    run_golden("references",
               {
                   {"forward reference across a list", "vsn_list! { #A Link(#B) -- #B }"},
                   {"same name, same index everywhere",
                    "vsn_list! { #Root Children [ #Child Link(#Root) ] -- @scene(#Child) Target { "
                    "e: #Root } }"},
                   {"related lists three deep",
                    "vsn_list! { #A Children [ #B Children [ #C Children [ #D Link(#A) ] ] ] -- "
                    "Link(#D) }"},
                   {"reference list argument", "vsn! { @scene([#A, #B]) on(#B, 1 + 2) }"},
                   {"nested vsn is passed through", "vsn! { #A Items { list: vsn_list! { #A } } }"},
               });
}

// Source order matters in the hoisting case: the field `name: { a }` is written before the prop
// `@size: { b }`, so the golden output shows whether props still come first. With the prop written
// first, both orders would look the same.
TEST(Golden, IncludedScenes) {
    run_golden("scenes",
               {
                   {"scene function calls",
                    "vsn! { @scene() @scene(1, 2) @levels::castle(2) @Comp::scene() }"},
                   {"scene expressions", "vsn! { @scene @{ make_scene() } }"},
                   {"scene component without fields", "vsn! { @MySceneComp }"},
                   {"scene component with prop and field",
                    "vsn! { @MySceneComp { @prop: val1, name: val2 } }"},
                   {"scene component enum variant always patches", "vsn! { @Kind::Boss }"},
                   {"scene component enum variant with fields",
                    "vsn! { @Kind::Boss { @hp: 3, level: 2 } }"},
                   {"props hoisted before the patch pass",
                    "vsn! { @Label { name: { a }, @size: { b } } }"},
                   {"struct update in both passes", "vsn! { @Label { ..{ base } } }"},
                   {"scene component tuple fields", "vsn! { @Offset(1, 2) }"},
                   {"duplicate prop reported once", "vsn! { @Label { @size: 2, @size: 3 } }"},
                   {"comma separated list", "vsn_list! { A, B }"},
                   {"spliced expression items", "vsn_list! { A -- { other_list() } -- B }"},
                   {"twelve list items nest",
                    "vsn_list! { A -- B -- C -- D -- E -- F -- G -- H -- I -- J -- K -- L }"},
               });
}

// Long calls are split into adjacent string literals, which join with nothing between them, so
// each piece must carry its own spaces. The first case covers tuples of three, zero and one value:
// `(1 "a" width)`, `()` and `(width)`. `Size { w: 1, ..{ base } }` appears under both
// `Mode::Named` and `Label`, to pin the literal and the patch form of the same text.
TEST(Golden, Values) {
    run_golden(
        "values",
        {
            {"every value kind",
             "vsn! { Values { e: { w * 2 }, c: |x| { x + 1 }, i: width, s: \"text\", r: r\"raw\", "
             "u: 2u8, f: 1.5, n: -3, b: true, ch: 'c', t: (1 \"a\" width), u0: (), p: (width), "
             "er: #Root, rg: 0..10, ri: 0..=n, rt: Mode::Low..Mode::High } }"},
            {"typed values in literal form",
             "vsn! { Mode::Named { size: Size { w: 1 }, all: Size {}, base: Size { w: 1, ..{ base "
             "} }, "
             "off: Offset(1, 2), path: ui::Offset, m: Mode::Auto, short, @p: 1 } }"},
            {"patch form with nested values",
             "vsn! { Label { size: Size { w: 1 }, mode: Mode::Auto, off: Offset(1, Size { w: 2 }), "
             "w } }"},
            {"struct update in patch form", "vsn! { Label { size: Size { w: 1, ..{ base } } } }"},
            {"range of ranges in parentheses", "vsn! { R { a: 0..1..2, b: (0..1..=2 3) } }"},
            {"typed values inside a tuple",
             "vsn! { T { t: (Size { w: 1 } Mode::Auto Mode::Pair(1, 2) Mode::Low..Mode::High) } }"},
            {"struct update base that is a constant",
             "vsn! { Mode::Named { s: Size { w: 1, ..Size::DEFAULT } } }"},
        });
}

}  // namespace
}  // namespace vsn::testing
