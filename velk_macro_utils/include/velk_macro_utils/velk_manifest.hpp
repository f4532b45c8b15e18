#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "syntax/path.hpp"
#include "toml/toml.hpp"

namespace velk_macro_utils {

// One parsed manifest of the crate being compiled, as the process-wide cache
// keeps it. Callers see it only by reference inside a `shared` lookup.
class VelkManifest {
  public:
    // The manifest parsed as TOML.
    toml::Document manifest;
    // The file's modification time as read just before the file was read;
    // only ever compared for exact equality.
    std::filesystem::file_time_type modified_time;

    // Runs `lookup(const VelkManifest&)` on the cached manifest of the crate
    // being compiled, reading and parsing the file first when the cache has
    // no entry for it or the file's modification time changed, and returns
    // the lookup's value. The lookup runs under the cache's shared hold: it
    // may only read the manifest (call `get_path`), never `shared` again.
    //
    // Faults of the environment are tokens::FatalError: "CARGO_MANIFEST_DIR
    // is not defined.", "Cargo manifest does not exist at path P", "The
    // Cargo.toml should have a modified time: ERROR", "Unable to read cargo
    // manifest: P", "Failed to parse cargo manifest: P".
    template <class F>
    static auto shared(F&& lookup) {
        using R = std::decay_t<std::invoke_result_t<F&, const VelkManifest&>>;
        if constexpr (std::is_void_v<R>) {
            auto run = [&](const VelkManifest& manifest) { std::invoke(lookup, manifest); };
            shared_impl(LookupRef(run));
        } else {
            std::optional<R> result;
            auto run = [&](const VelkManifest& manifest) {
                result.emplace(std::invoke(lookup, manifest));
            };
            shared_impl(LookupRef(run));
            return R(std::move(*result));
        }
    }

    // `$CARGO_MANIFEST_DIR/Cargo.toml`, which must exist.
    static std::filesystem::path get_manifest_path();
    static std::expected<std::filesystem::file_time_type, std::error_code>
    get_manifest_modified_time(const std::filesystem::path& path);
    // Reads and parses the manifest (each call counts in `manifest_reads`).
    static toml::Document read_manifest(const std::filesystem::path& path);

    // The path generated code uses for crate `name` when the `dependencies`
    // table, or else `dev-dependencies`, lists the crate itself (`velk_ecs`)
    // or the umbrella crate `velk` (`::velk::ecs`); nothing otherwise.
    std::optional<syntax::Path> maybe_get_path(std::string_view name) const;
    // `maybe_get_path`, or else the name with dashes turned into underscores.
    syntax::Path get_path(std::string_view name) const;

    // The node kinds `try_parse_str` and `parse_str` read from a text.
    enum class ParseKind { Path, PathSegment };
    // Lexes `text` (call-site spans) and parses all of it as a path
    // (`PathSegment`: a path of one segment without a leading `::`); nothing
    // when it does not lex or parse or tokens are left over.
    static std::optional<syntax::Path> try_parse_str(std::string_view text, ParseKind kind);
    // `try_parse_str`, where nothing is a fatal failure.
    static syntax::Path parse_str(std::string_view text, ParseKind kind);

  private:
    // A non-owning reference to a lookup, so the cache logic needs no template.
    class LookupRef {
      public:
        template <class F>
            requires(!std::is_same_v<std::remove_cv_t<F>, LookupRef>)
        explicit LookupRef(F& f)
            : object_(&f), call_([](void* object, const VelkManifest& manifest) {
                  (*static_cast<F*>(object))(manifest);
              }) {}
        void operator()(const VelkManifest& manifest) const { call_(object_, manifest); }

      private:
        void* object_;
        void (*call_)(void*, const VelkManifest&);
    };

    static void shared_impl(LookupRef lookup);
};

// How often `read_manifest` has been called in this process; lets tests tell
// a cache hit from a re-read.
std::uint64_t manifest_reads();

}  // namespace velk_macro_utils
