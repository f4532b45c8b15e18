// The shared driver of `vsn!` and `vsn_list!`, in its first form: it knows
// only the empty scene. Any input is refused at its first token before the
// manifest is looked at, so that syntax errors never depend on the
// environment; an empty input resolves the scene library's path and names
// its scope type.

#include "vsn/mod.hpp"

#include <string_view>
#include <utility>

#include "syntax/error.hpp"
#include "syntax/path.hpp"
#include "tokens/quote.hpp"
#include "velk_macro_utils/velk_manifest.hpp"

namespace vsn {
namespace {

using tokens::TokenStream;
using velk_macro_utils::VelkManifest;

// (scene path, ECS path), the scene path resolved first.
std::pair<syntax::Path, syntax::Path> crate_paths() {
    return VelkManifest::shared([](const VelkManifest& manifest) {
        syntax::Path scene = manifest.get_path("velk_scene");
        syntax::Path ecs = manifest.get_path("velk_ecs");
        return std::pair{std::move(scene), std::move(ecs)};
    });
}

TokenStream expand(const TokenStream& input, std::string_view scope_template) {
    if (!input.empty()) {
        return syntax::Error(input[0].start_span(), "unexpected token").to_compile_error();
    }
    auto paths = crate_paths();
    return tokens::quote(scope_template, {{"scene", paths.first}});
}

}  // namespace

TokenStream vsn(const TokenStream& input, const tokens::CallSiteInfo&) {
    return expand(input, "#scene::SceneScope(())");
}

TokenStream vsn_list(const TokenStream& input, const tokens::CallSiteInfo&) {
    return expand(input, "#scene::SceneListScope(())");
}

}  // namespace vsn
