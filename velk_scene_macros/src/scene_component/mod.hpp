#pragma once

// `#[derive(SceneComponent)]`: the component implementation that the
// component derive logic makes for the type, then the scene library's
// `SceneComponent` implementation, steered by an optional `#[scene(...)]`
// attribute on the type.

#include <optional>
#include <variant>

#include "syntax/cursor.hpp"
#include "syntax/error.hpp"
#include "syntax/item.hpp"
#include "syntax/path.hpp"
#include "tokens/token.hpp"

namespace scene_component {

using syntax::Cursor;
using syntax::Result;
using tokens::TokenStream;

// The argument of `#[scene(...)]`: what the type's scene is made of.
struct Scene {
    // `#[scene(F)]`: the scene is `F()`; no props.
    struct Function {
        syntax::Path path;
    };
    // `#[scene(T)]` (function `Self::scene`) or `#[scene(F(T))]`: the scene
    // is `F(props)` with props of type T.
    struct FunctionWithProps {
        syntax::Path function;
        syntax::Path props;
    };
    // `#[scene("path")]`: the scene asset at that path; no props.
    struct Asset {
        tokens::Literal lit;  // as written, raw strings stay raw
    };
    std::variant<Function, FunctionWithProps, Asset> value;

    // The whole argument of one `scene` attribute.
    static Result<Scene> parse(Cursor& input);
    // Without the attribute: `Self::scene()`. (`default` is a C++ keyword.)
    static Scene default_();
};

// `Self::scene`
syntax::Path default_path();

// The last `#[scene(...)]` of the item, nothing without one; the first that
// fails to parse is the error.
Result<std::optional<Scene>> parse_attrs(const syntax::DeriveInput& item);

// The derive's output for a parsed item: the component implementation (with
// the relationship implementations or their errors), then the
// `SceneComponent` implementation; or the first failing step's compile
// errors alone. Reads the manifest (a fault there is a FatalError) only once
// the component attributes have parsed. Adds the component implementation's
// `Self: Send + Sync + 'static` predicate to the item's where clause.
TokenStream derive_scene_component(syntax::DeriveInput& item);

}  // namespace scene_component

// The derive's entry: the item's tokens in, the derive's output out. Input
// that is not a struct, enum or union yields its parse error alone.
tokens::TokenStream derive_scene_component(const tokens::TokenStream& input);
