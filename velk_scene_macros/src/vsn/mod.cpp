// The shared driver of `vsn!` and `vsn_list!`: parse the whole input as the
// root, resolve the crate paths through the manifest cache, build the
// generation context of this one expansion and let the root render itself.
//
// A syntax error is the whole output and is reported before the manifest is
// looked at, so that it never depends on the environment.

#include "vsn/mod.hpp"

#include <utility>

#include "syntax/path.hpp"
#include "velk_macro_utils/velk_manifest.hpp"
#include "vsn/codegen.hpp"
#include "vsn/parse.hpp"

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

template <VsnTokenStream Root>
TokenStream vsn_token_stream(const TokenStream& input, const tokens::CallSiteInfo& call_site) {
    Result<Root> root = parse_whole<Root>(input);
    if (!root) {
        return root.error().to_compile_error();
    }
    auto [scene_path, ecs_path] = crate_paths();
    EntityRefs entity_refs;
    HoistedExpressions hoisted;
    VsnCodegenCtx ctx(scene_path, ecs_path, location_tuple(call_site), entity_refs, hoisted,
                      call_site.source_text);
    return into_tokens(std::move(*root), ctx);
}

}  // namespace

TokenStream vsn(const TokenStream& input, const tokens::CallSiteInfo& call_site) {
    return vsn_token_stream<VsnRoot>(input, call_site);
}

TokenStream vsn_list(const TokenStream& input, const tokens::CallSiteInfo& call_site) {
    return vsn_token_stream<VsnListRoot>(input, call_site);
}

}  // namespace vsn
