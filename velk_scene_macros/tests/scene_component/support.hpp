#pragma once

// What the derive's tests share: a crate directory with a given manifest
// that CARGO_MANIFEST_DIR names, the derive run on item text (directly, so
// that lexed spans stay visible, or through the C ABI door as rustc calls
// it), and the places of the compile errors in an output.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tokens/token.hpp"

namespace scene_component::testing {

// Manifests that list the two libraries, and the umbrella crate alone.
inline constexpr std::string_view kDirectManifest =
    "[package]\nname = \"game\"\n\n[dependencies]\nvelk_ecs = \"1\"\nvelk_scene = \"1\"\n";
inline constexpr std::string_view kUmbrellaManifest =
    "[package]\nname = \"game\"\n\n[dependencies]\nvelk = \"1\"\n";
inline constexpr std::string_view kBrokenManifest = "[dependencies\nvelk = 1\n";

// A fresh crate directory (never one another test used: the manifest cache
// is process-wide) holding `manifest` as its Cargo.toml, and made the crate
// being compiled.
std::filesystem::path use_crate(std::string_view manifest);

// The entry run on the tokens of `item`.
tokens::TokenStream derive(std::string_view item);

// The door run on the tokens of `item` (lexed spans travel as the call
// site): the status, and the output or the failure message.
struct DoorOutcome {
    std::uint32_t status = 0;
    std::string message;
    tokens::TokenStream output;
};
DoorOutcome derive_through_door(std::string_view item);

// "message @ START-END" for each top-level compile-error invocation, one a
// line, in output order.
std::string compile_errors(const tokens::TokenStream& output);

}  // namespace scene_component::testing
