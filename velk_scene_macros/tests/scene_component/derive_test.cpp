// Whole expansions of `#[derive(SceneComponent)]` against golden files, and
// the `SceneComponent` implementation of every `scene` form.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness.hpp"
#include "support.hpp"
#include "tokens/display.hpp"

namespace scene_component::testing {
namespace {

// `name` identifies the entry in the golden file, and `item` is the Rust source handed to the
// derive.
struct Case {
    std::string name;
    std::string item;
};

// The expansion laid out for reading, followed by where its compile errors
// point.
void run_golden(const std::string& file, const std::vector<Case>& cases) {
    vsn::testing::GoldenFile golden(file, "velk_scene_macros/tests/scene_component/golden");
    for (const Case& c : cases) {
        tokens::TokenStream output = derive(c.item);
        std::string actual = vsn::testing::pretty(output);
        std::string errors = compile_errors(output);
        // The section is added only when there are errors, so the golden text of an expansion
        // without them ends with the expansion itself.
        if (!errors.empty()) {
            actual += "\n// errors:\n" + errors;
        }
        golden.check(c.name, c.item, actual);
    }
}

TEST(DeriveGolden, SceneForms) {
    // `derive` receives only the item, so the manifest has to be chosen before it runs. Each test
    // chooses its own, because the previous one may have used the other manifest.
    use_crate(kDirectManifest);
    run_golden(
        "scene_forms",
        {
            {"no scene attribute", "struct Player;"},
            {"asset", "#[scene(\"scenes/boss.vsn\")] struct Boss;"},
            {"raw string asset stays raw", "#[scene(r#\"scenes/\"q\".vsn\"#)] struct Boss;"},
            {"props type of Self::scene", "#[scene(BossProps)] struct Boss;"},
            {"function with props", "#[scene(boss(BossProps))] struct Boss;"},
            {"associated function with props", "#[scene(Self::build(props::Boss))] struct Boss;"},
            {"enum-like path with props", "#[scene(Scenes::Boss(BossProps))] struct Boss;"},
            {"constant-like path with props", "#[scene(BOSS(BossProps))] struct Boss;"},
            {"function without props", "#[scene(levels::boss)] struct Boss;"},
            {"enum-like path without props", "#[scene(Scenes::Boss)] struct Boss;"},
            {"last scene attribute wins", "#[scene(first)] #[scene(\"second.vsn\")] struct Boss;"},
        });
}

// Some items combine several attributes, such as `#[scene(T)] #[scene(1)]`, to record which one
// decides the output. In the last item `#[scene(a)]` is a valid form, leaving the lifetimes to
// determine the result; `'b: 'static` stands between two lifetimes without that bound.
TEST(DeriveGolden, Errors) {
    use_crate(kDirectManifest);
    run_golden("errors",
               {
                   {"not an item", "fn f() {}"},
                   {"tokens after the item", "struct A; struct B;"},
                   {"scene without parentheses", "#[scene] struct A;"},
                   {"scene with a value", "#[scene = \"a.vsn\"] struct A;"},
                   {"props type followed by parentheses", "#[scene(T(U))] struct A;"},
                   {"two paths in the props", "#[scene(f(T U))] struct A;"},
                   {"valid scene then an invalid one", "#[scene(T)] #[scene(1)] struct A;"},
                   {"component key before the scene attribute",
                    "#[scene(1)] #[component(bogus)] struct A;"},
                   {"scene attribute before the lifetimes", "#[scene(1)] struct A<'a>(&'a u8);"},
                   {"lifetimes are the whole output",
                    "#[scene(a)] struct A<'a, 'b: 'static, 'c>(&'a u8, &'b u8, &'c u8);"},
               });
}

// The first two items place the where clause differently: Rust puts it before the braces of a
// named-field struct but after the fields of a tuple struct. `Holder` also has a const default,
// which is legal in the declaration but not in an impl header.
TEST(DeriveGolden, Components) {
    use_crate(kDirectManifest);
    run_golden(
        "components",
        {
            {"generic type with its own where clause",
             "#[require(Marker)] struct Holder<'a: 'static, T: Clone, const N: usize = 2> where "
             "T: Send { items: [&'a T; N] }"},
            {"generic tuple struct, where clause after the fields",
             "struct Pair<T>(T, T) where T: Copy;"},
            {"enum with a relationship",
             "#[relationship(relationship_target = Crew)] enum CrewOf { A, B }"},
            {"relationship pair",
             "#[relationship(relationship_target = Crew)] #[scene(\"crew.vsn\")] "
             "struct CrewOf { #[relationship] ship: Entity, since: u32 }"},
            {"relationship target",
             "#[relationship_target(relationship = CrewOf, linked_spawn)] struct "
             "Crew(Vec<Entity>);"},
            {"every component key",
             "#[component(storage = \"SparseSet\", on_add, on_insert = log_insert, on_discard = "
             "make_hook(3), on_remove, on_despawn, immutable, clone_behavior = Ignore, "
             "map_entities)] #[require(Transform, Health = Health(100), Mode::On)] "
             "#[scene(menu(MenuProps))] pub struct Menu { #[entities] owner: Entity }"},
        });
}

TEST(DeriveGolden, UmbrellaCratePaths) {
    use_crate(kUmbrellaManifest);
    run_golden("umbrella", {{"paths through velk", "#[scene(\"a.vsn\")] struct A<T>(T);"}});
}

// Both sides of the comparison pass through this, so the result does not depend on how the token
// printer spaces its output. Only the space character is removed.
std::string without_spaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The text of the `SceneComponent` implementation, the output's last item,
// without spaces.
std::string scene_component_impl(const tokens::TokenStream& output) {
    std::string text = without_spaces(tokens::to_string(output));
    // The needle is written without a space before `for` because the text has already been
    // stripped. Ending in `for` also keeps it from matching `SceneComponentInfo`.
    std::size_t at = text.rfind("velk_scene::SceneComponentfor");
    if (at == std::string::npos) {
        return "no SceneComponent implementation: " + text;
    }
    // Searching backwards from the trait name finds the `impl` that opens the header, including
    // any generics after it. A forward search would stop at the `impl` in the return type of
    // `scene`. The result runs to the end of the output, so anything emitted after this
    // implementation makes the comparison fail.
    return text.substr(text.rfind("impl", at));
}

TEST(Derive, SceneComponentImplementationOfEachForm) {
    use_crate(kDirectManifest);
    // This closes the tuple that `scene` returns, after the scene expression: first the default
    // template of `A`, then its info value built with `true`. The registration checked in the next
    // test passes `false` instead. The `<` that starts the first element comes from `impl_with`.
    const std::string tail =
        "velk_scene::InitTemplate::<<A as velk_ecs::template::FromTemplate>::Template> as "
        "::core::default::Default>::default(), "
        "velk_scene::template_value(velk_scene::SceneComponentInfo::new::<A>(true)),) } }";
    auto impl_with = [&](std::string_view props, std::string_view expr) {
        return "impl velk_scene::SceneComponent for A where Self: ::core::marker::Send + "
               "::core::marker::Sync + 'static { type Props = " +
               std::string(props) + "; fn scene(props: Self::Props) -> impl velk_scene::Scene { (" +
               std::string(expr) + ", <" + tail;
    };
    // `props` is the expected `Props` type, `()` when the attribute names none, and `expr` is the
    // expected first element of the returned tuple.
    struct Form {
        std::string_view attrs;
        std::string_view props;
        std::string_view expr;
    };
    // For `#[scene(f(P))]` the inner path becomes `Props` and the outer one is called, giving
    // `f(props)`. A bare path is judged by its spelling: `P` and `m::P<u8>` are props types for
    // `Self::scene`, while `f`, `S::V` and `MAX` are functions called without arguments. With two
    // attributes the later one replaces the earlier entirely, so `f` leaves no trace in the last
    // row.
    const Form forms[] = {
        {"", "()", "Self::scene()"},
        {"#[scene(\"a.vsn\")]", "()", "velk_scene::CachedSceneAsset::from(\"a.vsn\")"},
        {"#[scene(r\"a.vsn\")]", "()", "velk_scene::CachedSceneAsset::from(r\"a.vsn\")"},
        {"#[scene(P)]", "P", "Self::scene(props)"},
        {"#[scene(m::P<u8>)]", "m::P<u8>", "Self::scene(props)"},
        {"#[scene(f(P))]", "P", "f(props)"},
        {"#[scene(Self::f(m::P))]", "m::P", "Self::f(props)"},
        {"#[scene(S::V(P))]", "P", "S::V(props)"},
        {"#[scene(S::MAX(P))]", "P", "S::MAX(props)"},
        {"#[scene(f)]", "()", "f()"},
        {"#[scene(S::V)]", "()", "S::V()"},
        {"#[scene(MAX)]", "()", "MAX()"},
        {"#[scene(f::<u8>)]", "()", "f::<u8>()"},
        {"#[scene(f)] #[scene(P)]", "P", "Self::scene(props)"},
    };
    for (const Form& f : forms) {
        // Each form decorates the same unit struct, because the expected text names `A`
        // throughout.
        std::string item = std::string(f.attrs) + " struct A;";
        EXPECT_EQ(scene_component_impl(derive(item)), without_spaces(impl_with(f.props, f.expr)))
            << item;
    }
}

// The scene-component info is required by every value of the type, after
// the `require` attributes' registrations; with generics it names the type
// with its type parameters, and the implementation's where clause is the
// user's followed by the component implementation's predicate.
TEST(Derive, RegistrationAndWhereClauseOfGenericTypes) {
    use_crate(kDirectManifest);
    // These strings are compared as `to_string` prints them, spaces included, so unlike the
    // previous test this one also depends on the printer's spacing.
    struct Generic {
        std::string_view item;
        std::string_view registration;
        std::string_view impl_head;
    };
    // In the second item, `const N: usize = 3` loses its default in the impl header, while the
    // bounds on `'a` and `T` are kept. After the type name only the bare arguments remain: `A<'a,
    // T, N>`. The `Self` predicate comes last, whether or not the user wrote a where clause.
    const Generic cases[] = {
        {"#[require(B)] struct A<T>(T);",
         "required_components.register_required(|| "
         "velk_scene::SceneComponentInfo::new::<A<T>>(false));",
         "impl<T> velk_scene::SceneComponent for A<T> where Self: ::core::marker::Send + "
         "::core::marker::Sync + 'static {"},
        {"#[require(B)] #[require(C)] struct A<'a: 'static, T: Clone + 'a, const N: usize = 3> "
         "where T: Copy, "
         "[T; N]: Default { x: &'a [T; N] }",
         "required_components.register_required(|| "
         "velk_scene::SceneComponentInfo::new::<A<'a, T, N>>(false));",
         "impl<'a: 'static, T: Clone + 'a, const N: usize> velk_scene::SceneComponent for A<'a, "
         "T, N> where T: Copy, [T; N]: Default, Self: ::core::marker::Send + "
         "::core::marker::Sync + 'static {"},
    };
    for (const Generic& c : cases) {
        std::string text = tokens::to_string(derive(c.item));
        std::size_t registration = text.find(c.registration);
        // This must stop the test on failure, since the next check computes an offset from the
        // position found.
        ASSERT_NE(registration, std::string::npos) << text;
        // The last statement of `register_required_components`, after those
        // of the `require` attributes.
        EXPECT_EQ(text.substr(registration + c.registration.size(), 2), " }") << text;
        // If the text were missing, `find` would return `npos`, the largest value, and the
        // comparison would fail. The check therefore covers both presence and order.
        EXPECT_LT(text.find("register_required::<B>"), registration) << text;
        // The expected header ends with the opening brace, so an extra predicate after the `Self`
        // bound would be noticed too.
        EXPECT_NE(text.find(c.impl_head), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace scene_component::testing
