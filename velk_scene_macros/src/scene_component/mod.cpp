// The SceneComponent derive, step by step: the component attributes, the
// crate paths, the `scene` attribute, the registration that makes every
// value of the type require its scene-component info, the component
// implementation, and the `SceneComponent` implementation behind it.
//
// The component attributes are read before the manifest, so that their
// errors never depend on the environment; the `scene` attribute after it.

#include <utility>
#include <variant>

#include "scene_component/mod.hpp"
#include "syntax/cursor.hpp"
#include "tokens/quote.hpp"
#include "velk_ecs_macro_logic/component.hpp"
#include "velk_macro_utils/fq_std.hpp"
#include "velk_macro_utils/velk_manifest.hpp"

namespace scene_component {
namespace {

using syntax::Error;
using velk_ecs_macro_logic::DeriveComponent;
using velk_ecs_macro_logic::StorageTy;
using velk_macro_utils::FQDefault;
using velk_macro_utils::VelkManifest;

struct CratePaths {
    TokenStream ecs;
    TokenStream scene;
};

// The ECS path, then the scene path, from one manifest lookup.
CratePaths crate_paths() {
    return VelkManifest::shared([](const VelkManifest& manifest) {
        TokenStream ecs = tokens::to_token_stream(manifest.get_path("velk_ecs"));
        TokenStream scene = tokens::to_token_stream(manifest.get_path("velk_scene"));
        return CratePaths{std::move(ecs), std::move(scene)};
    });
}

// The first element of `scene`'s tuple, and the `Props` type.
struct SceneParts {
    TokenStream expr;
    TokenStream props;
};

SceneParts scene_parts(Scene&& scene, const TokenStream& scene_path) {
    struct Visitor {
        const TokenStream& scene_path;

        SceneParts operator()(Scene::Function&& f) const {
            return {tokens::quote<"#function()">(f.path), tokens::quote<"()">()};
        }
        SceneParts operator()(Scene::FunctionWithProps&& f) const {
            return {tokens::quote<"#function(props)">(f.function),
                    tokens::to_token_stream(f.props)};
        }
        SceneParts operator()(Scene::Asset&& a) const {
            return {
                tokens::quote<"#scene::CachedSceneAsset::from(#lit)">(scene_path, std::move(a.lit)),
                tokens::quote<"()">()};
        }
    };
    return std::visit(Visitor{scene_path}, std::move(scene.value));
}

}  // namespace

TokenStream derive_scene_component(syntax::DeriveInput& item) {
    Result<DeriveComponent> attrs = DeriveComponent::parse(item);
    if (!attrs) {
        return attrs.error().to_compile_error();
    }
    const CratePaths paths = crate_paths();
    Result<std::optional<Scene>> scene = parse_attrs(item);
    if (!scene) {
        return scene.error().to_compile_error();
    }
    SceneParts parts =
        scene_parts(scene->has_value() ? std::move(**scene) : Scene::default_(), paths.scene);

    {
        const syntax::SplitGenerics split = item.generics.split_for_impl();
        attrs->extra_required_registrations.push_back(
            tokens::quote<"required_components.register_required("
                          "|| #scene::SceneComponentInfo::new::<#ident #tygen>(false));">(
                paths.scene, item.ident, split.type_generics));
    }

    Result<TokenStream> component =
        std::move(*attrs).impl_component(item, paths.ecs, StorageTy::Table);
    if (!component) {
        return component.error().to_compile_error();
    }

    // Split again: the component implementation added its predicate to the
    // where clause, and this implementation carries it too.
    TokenStream out = std::move(*component);
    const syntax::SplitGenerics split = item.generics.split_for_impl();
    tokens::quote_into<R"(
        impl #implgen #scene::SceneComponent for #ident #tygen #where {
            type Props = #props;
            fn scene(props: Self::Props) -> impl #scene::Scene {
                (
                    #scene_expr,
                    <#scene::InitTemplate::<<#ident #tygen as #ecs::template::FromTemplate>::Template>
                        as #default>::default(),
                    #scene::template_value(#scene::SceneComponentInfo::new::<#ident #tygen>(true)),
                )
            }
        })">(out, split.impl_generics, paths.scene, item.ident, split.type_generics,
             split.where_clause, std::move(parts.props), std::move(parts.expr), paths.ecs,
             FQDefault{});
    return out;
}

}  // namespace scene_component

tokens::TokenStream derive_scene_component(const tokens::TokenStream& input) {
    syntax::Cursor cursor = syntax::Cursor::over_input(input);
    syntax::Result<syntax::DeriveInput> item = syntax::DeriveInput::parse(cursor);
    if (item && !cursor.at_end()) {
        item = std::unexpected(syntax::Error(cursor.span(), "unexpected token"));
    }
    if (!item) {
        return item.error().to_compile_error();
    }
    return scene_component::derive_scene_component(*item);
}
