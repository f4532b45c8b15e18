// The `scene` attribute of the SceneComponent derive: a string literal names
// a scene asset, a path is told apart by its letter case (a props type for
// `Self::scene`, or a scene function, with a props type in parentheses).

#include <utility>

#include "scene_component/mod.hpp"
#include "syntax/attr.hpp"
#include "syntax/lit.hpp"
#include "velk_macro_utils/path_type.hpp"

namespace scene_component {

using syntax::Error;
using tokens::Delimiter;
using velk_macro_utils::PathType;

Result<Scene> Scene::parse(Cursor& input) {
    if (syntax::LitStr::peek(input)) {
        return Scene{Asset{TRY(syntax::LitStr::parse(input)).token}};
    }
    syntax::Path path = TRY(syntax::Path::parse(input));
    if (PathType::new_(path) == PathType::Type) {
        return Scene{FunctionWithProps{default_path(), std::move(path)}};
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        Cursor inner = Cursor::over_group(input.next().group());
        syntax::Path props = TRY(syntax::Path::parse(inner));
        if (!inner.at_end()) {
            return std::unexpected(Error(inner.span(), "unexpected token, expected `)`"));
        }
        return Scene{FunctionWithProps{std::move(path), std::move(props)}};
    }
    return Scene{Function{std::move(path)}};
}

Scene Scene::default_() {
    return Scene{Function{default_path()}};
}

syntax::Path default_path() {
    return syntax::Path::from_idents({"Self", "scene"}, false);
}

Result<std::optional<Scene>> parse_attrs(const syntax::DeriveInput& item) {
    std::optional<Scene> scene;
    for (const syntax::Attribute& attr : item.attrs) {
        if (attr.path_is("scene")) {
            scene = TRY(attr.parse_args_with<Scene>(&Scene::parse));
        }
    }
    return scene;
}

}  // namespace scene_component
