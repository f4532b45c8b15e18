// The `scene` attribute read from whole items: every form, the last
// attribute winning, and the errors of each form at their tokens.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "scene_component/mod.hpp"
#include "syntax/testing.hpp"
#include "tokens/display.hpp"

namespace scene_component {
namespace {

struct Printer {
    std::string operator()(const Scene::Function& f) const {
        return "Function " + tokens::to_string(tokens::to_token_stream(f.path));
    }
    std::string operator()(const Scene::FunctionWithProps& f) const {
        return "FunctionWithProps " + tokens::to_string(tokens::to_token_stream(f.function)) +
               " props " + tokens::to_string(tokens::to_token_stream(f.props));
    }
    std::string operator()(const Scene::Asset& a) const { return "Asset " + a.lit.text.str(); }
};

// The item's scene attribute as text, "none", or the error with its place.
std::string scene_of(std::string_view item_source) {
    tokens::TokenStream stream = syntax::testing::lex(item_source);
    syntax::Cursor cursor = syntax::Cursor::over_input(stream);
    syntax::Result<syntax::DeriveInput> item = syntax::DeriveInput::parse(cursor);
    if (!item) {
        return "item: " + syntax::testing::describe(item.error());
    }
    Result<std::optional<Scene>> scene = parse_attrs(*item);
    if (!scene) {
        return syntax::testing::describe(scene.error());
    }
    if (!scene->has_value()) {
        return "none";
    }
    return std::visit(Printer{}, (*scene)->value);
}

struct Case {
    std::string_view item;
    std::string_view expected;
};

void check(const Case& c) {
    EXPECT_EQ(scene_of(c.item), c.expected) << c.item;
}

TEST(SceneAttribute, Forms) {
    const Case cases[] = {
        {"struct A;", "none"},
        {"#[derive(SceneComponent)] #[scene::x] #[a::scene(T)] #[doc = \"d\"] struct A;", "none"},
        {"#[scene(\"scenes/a.vsn\")] struct A;", "Asset \"scenes/a.vsn\""},
        {"#[scene(r#\"scenes/\"a\".vsn\"#)] struct A;", "Asset r#\"scenes/\"a\".vsn\"#"},
        // A path of class Type is the props of `Self::scene`.
        {"#[scene(Props)] struct A;", "FunctionWithProps Self::scene props Props"},
        {"#[scene(T)] struct A;", "FunctionWithProps Self::scene props T"},
        {"#[scene(props::Menu<u8>)] struct A;",
         "FunctionWithProps Self::scene props props::Menu<u8>"},
        {"#[scene(::ui::Menu)] struct A;", "FunctionWithProps Self::scene props ::ui::Menu"},
        // Any other class names the function, with props in parentheses...
        {"#[scene(menu(MenuProps))] struct A;", "FunctionWithProps menu props MenuProps"},
        {"#[scene(ui::menu(ui::MenuProps))] struct A;",
         "FunctionWithProps ui::menu props ui::MenuProps"},
        {"#[scene(Self::build(Props))] struct A;", "FunctionWithProps Self::build props Props"},
        {"#[scene(Menu::Large(P))] struct A;", "FunctionWithProps Menu::Large props P"},
        {"#[scene(MENU(P))] struct A;", "FunctionWithProps MENU props P"},
        {"#[scene(Menus::MAIN(P))] struct A;", "FunctionWithProps Menus::MAIN props P"},
        // ...or without them, a scene function of no arguments.
        {"#[scene(menu)] struct A;", "Function menu"},
        {"#[scene(Self::build)] struct A;", "Function Self::build"},
        {"#[scene(Menu::Large)] struct A;", "Function Menu::Large"},
        {"#[scene(MENU)] struct A;", "Function MENU"},
        {"#[scene(build::<u8>)] struct A;", "Function build::<u8>"},
        // The last attribute wins; other attributes between them do not
        // matter.
        {"#[scene(a)] #[component(immutable)] #[scene(\"b.vsn\")] enum E {}", "Asset \"b.vsn\""},
        {"#[scene(\"b.vsn\")] #[scene(T)] union U { a: u8 }",
         "FunctionWithProps Self::scene props T"},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

TEST(SceneAttribute, Errors) {
    const Case cases[] = {
        {"#[scene] struct A;", "expected attribute arguments in parentheses: #[scene(...)] @ 1:3"},
        {"#[scene = \"a.vsn\"] struct A;", "expected parentheses: #[scene(...)] @ 1:9"},
        {"#[scene[a]] struct A;", "expected parentheses: #[scene(...)] @ 1:8"},
        {"#[scene()] struct A;", "unexpected end of input, expected identifier @ 1:9"},
        {"#[scene(1)] struct A;", "expected identifier @ 1:9"},
        {"#[scene(b\"a.vsn\")] struct A;", "expected identifier @ 1:9"},
        // A Type's parentheses are left over in the attribute...
        {"#[scene(T(U))] struct A;", "unexpected token @ 1:10"},
        {"#[scene(\"a.vsn\" x)] struct A;", "unexpected token @ 1:17"},
        {"#[scene(f, g)] struct A;", "unexpected token @ 1:10"},
        // ...a function's props are one path, and nothing after it.
        {"#[scene(f(T U))] struct A;", "unexpected token, expected `)` @ 1:13"},
        {"#[scene(f(T, U))] struct A;", "unexpected token, expected `)` @ 1:12"},
        {"#[scene(f())] struct A;", "unexpected end of input, expected identifier @ 1:11"},
        {"#[scene(f(T) g)] struct A;", "unexpected token @ 1:14"},
        // The first failing attribute is the error, also after a valid one.
        {"#[scene(a)] #[scene(1)] #[scene] struct A;", "expected identifier @ 1:21"},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

TEST(SceneAttribute, DefaultIsTheTypesSceneFunction) {
    EXPECT_EQ(std::visit(Printer{}, Scene::default_().value), "Function Self::scene");
    EXPECT_EQ(tokens::to_spaced_string(tokens::to_token_stream(default_path())), "Self :: scene");
}

}  // namespace
}  // namespace scene_component
