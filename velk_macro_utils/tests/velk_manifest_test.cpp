#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tokens/fatal.hpp"
#include "velk_macro_utils/path.hpp"
#include "velk_macro_utils/velk_manifest.hpp"

namespace velk_macro_utils {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The cache lives for the whole process, so every test works in directories
// of its own under one temporary root.
class ManifestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velk_manifest_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    // A fresh crate directory; with `manifest`, its Cargo.toml.
    fs::path crate_dir(const std::string& manifest = {}, bool write = true) {
        fs::path dir = root_ / ("crate" + std::to_string(next_++));
        fs::create_directories(dir);
        if (write) {
            write_file(dir / "Cargo.toml", manifest);
        }
        return dir;
    }

    static void write_file(const fs::path& path, std::string_view content) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    static void use_crate(const fs::path& dir) {
        ASSERT_EQ(::setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1), 0);
    }

    fs::path root_;
    int next_ = 0;
};

std::string render(const syntax::Path& path) {
    return (path.leading_colon ? "::" : "") + path_to_string(path);
}

// The pair the scene macros ask for: scene path first, then the ECS path.
std::pair<std::string, std::string> scene_and_ecs() {
    return VelkManifest::shared([](const VelkManifest& manifest) {
        return std::pair{render(manifest.get_path("velk_scene")),
                         render(manifest.get_path("velk_ecs"))};
    });
}

template <class F>
std::string fatal_message(F&& f) {
    try {
        f();
    } catch (const tokens::FatalError& error) {
        return error.what();
    }
    return "<no fatal failure>";
}

struct Resolution {
    std::string_view manifest;
    std::string_view name;
    std::string_view maybe;  // "-" for nothing
    std::string_view path;
};

TEST_F(ManifestTest, ResolvesCratePathsFromTheDependencyTables) {
    const Resolution cases[] = {
        // Direct key, umbrella, and the order of the two tables.
        {"[dependencies]\nvelk_ecs = \"1\"", "velk_ecs", "velk_ecs", "velk_ecs"},
        {"[dependencies]\nvelk = \"1\"\nvelk_ecs = \"1\"", "velk_ecs", "velk_ecs", "velk_ecs"},
        {"[dependencies]\nvelk = \"1\"\nvelk_ecs = \"1\"", "velk_scene", "::velk::scene",
         "::velk::scene"},
        {"[dependencies]\nvelk = \"1\"\n[dev-dependencies]\nvelk_ecs = \"1\"", "velk_ecs",
         "::velk::ecs", "::velk::ecs"},
        {"[dependencies]\nserde = \"1\"\n[dev-dependencies]\nvelk = \"1\"", "velk_ecs",
         "::velk::ecs", "::velk::ecs"},
        {"[dependencies]\nserde = \"1\"\n[dev-dependencies]\nvelk_ecs = \"1\"", "velk_ecs",
         "velk_ecs", "velk_ecs"},
        {"[dependencies]\nserde = \"1\"\n[dev-dependencies]\nserde = \"1\"", "velk_ecs", "-",
         "velk_ecs"},
        {"[package]\nname = \"game\"", "velk_scene", "-", "velk_scene"},
        {"", "velk_ecs", "-", "velk_ecs"},
        // Dashes: the key must be the name as given; the path uses underscores.
        {"[dependencies]\nvelk-ecs = \"1\"", "velk-ecs", "velk_ecs", "velk_ecs"},
        {"[dependencies]\nvelk-ecs = \"1\"", "velk_ecs", "-", "velk_ecs"},
        {"[dependencies]\nvelk_ecs = \"1\"\nvelk = \"1\"", "velk-ecs", "::velk::ecs",
         "::velk::ecs"},
        {"[dependencies]\nserde = \"1\"", "velk-ecs", "-", "velk_ecs"},
        // A renamed package is not followed.
        {"[dependencies]\necs = { package = \"velk_ecs\", version = \"1\" }", "velk_ecs", "-",
         "velk_ecs"},
        {"[dependencies]\necs = { package = \"velk_ecs\" }\nvelk = \"1\"", "velk_ecs",
         "::velk::ecs", "::velk::ecs"},
        // Values are never inspected; tables and inline tables hold keys.
        {"[dependencies.velk_ecs]\nversion = \"1\"", "velk_ecs", "velk_ecs", "velk_ecs"},
        {"[dependencies]\nvelk_ecs = { path = \"../ecs\" }", "velk_ecs", "velk_ecs", "velk_ecs"},
        {"[dependencies]\nvelk_ecs = false", "velk_ecs", "velk_ecs", "velk_ecs"},
        {"dependencies = { velk = \"1\" }", "velk_scene", "::velk::scene", "::velk::scene"},
        // An item that is no table holds no keys.
        {"dependencies = \"velk\"\n[dev-dependencies]\nvelk = \"1\"", "velk_ecs", "::velk::ecs",
         "::velk::ecs"},
        {"dependencies = [\"velk_ecs\"]", "velk_ecs", "-", "velk_ecs"},
        // Other dependency tables are not consulted.
        {"[build-dependencies]\nvelk = \"1\"\n[target.'cfg(unix)'.dependencies]\nvelk = "
         "\"1\"\n[workspace.dependencies]\nvelk_ecs = \"1\"",
         "velk_ecs", "-", "velk_ecs"},
        // Names without the `velk_` prefix under the umbrella.
        {"[dependencies]\nvelk = \"1\"", "velk", "velk", "velk"},
        {"[dependencies]\nvelk = \"1\"", "other-crate", "::velk", "::velk"},
        {"[dependencies]\nvelk = \"1\"", "velkecs", "::velk", "::velk"},
    };
    for (const Resolution& c : cases) {
        use_crate(crate_dir(std::string(c.manifest)));
        const auto [maybe, path] = VelkManifest::shared([&](const VelkManifest& manifest) {
            const std::optional<syntax::Path> found = manifest.maybe_get_path(c.name);
            return std::pair{found ? render(*found) : "-", render(manifest.get_path(c.name))};
        });
        EXPECT_EQ(maybe, c.maybe) << c.manifest << " / " << c.name;
        EXPECT_EQ(path, c.path) << c.manifest << " / " << c.name;
    }
}

TEST_F(ManifestTest, UmbrellaPathIsWholeAndAtTheCallSite) {
    use_crate(crate_dir("[dependencies]\nvelk = \"1\""));
    const syntax::Path path = VelkManifest::shared(
        [](const VelkManifest& manifest) { return manifest.get_path("velk_ecs"); });
    ASSERT_TRUE(path.leading_colon.has_value());
    ASSERT_EQ(path.segments.size(), 2u);
    EXPECT_EQ(path.separators.size(), 1u);
    tokens::TokenStream out;
    path.to_tokens(out);
    ASSERT_EQ(out.size(), 6u);  // `::` `velk` `::` `ecs`
    for (const tokens::TokenTree& tree : out) {
        EXPECT_TRUE(tree.span().is_call_site());
    }
    EXPECT_EQ(out[0].punct().spacing, tokens::Spacing::Joint);
    EXPECT_EQ(out[3].punct().spacing, tokens::Spacing::Joint);
}

TEST_F(ManifestTest, ScenePathAndEcsPathTogether) {
    const std::pair<std::string_view, std::pair<std::string, std::string>> cases[] = {
        {"[dependencies]\nvelk_ecs = \"1\"\nvelk = \"1\"", {"::velk::scene", "velk_ecs"}},
        {"[dependencies]\nvelk_ecs = \"1\"\nvelk_scene = \"1\"\nvelk = \"1\"",
         {"velk_scene", "velk_ecs"}},
        {"[dependencies]\nserde = \"1\"", {"velk_scene", "velk_ecs"}},
        {"[dev-dependencies]\nvelk = \"1\"", {"::velk::scene", "::velk::ecs"}},
    };
    for (const auto& [manifest, expected] : cases) {
        use_crate(crate_dir(std::string(manifest)));
        EXPECT_EQ(scene_and_ecs(), expected) << manifest;
    }
}

TEST(ParseStr, ReadsWholePathsAndSegmentsOnly) {
    using Kind = VelkManifest::ParseKind;
    const std::tuple<std::string_view, Kind, std::string_view> cases[] = {
        {"velk_ecs", Kind::Path, "velk_ecs"},
        {"::velk", Kind::Path, "::velk"},
        {"a::b", Kind::Path, "a::b"},
        {"ecs", Kind::PathSegment, "ecs"},
        {"a::b", Kind::PathSegment, "-"},
        {"::a", Kind::PathSegment, "-"},
        {"", Kind::Path, "-"},
        {"", Kind::PathSegment, "-"},
        {"a b", Kind::Path, "-"},     // tokens left over
        {"a::", Kind::Path, "-"},     // does not parse
        {"1abc", Kind::Path, "-"},    // a literal
        {"\"open", Kind::Path, "-"},  // does not lex
        {"velk_ecs.rs", Kind::Path, "-"},
    };
    for (const auto& [text, kind, expected] : cases) {
        const std::optional<syntax::Path> path = VelkManifest::try_parse_str(text, kind);
        EXPECT_EQ(path ? render(*path) : "-", expected) << text;
        if (path) {
            tokens::TokenStream out;
            path->to_tokens(out);
            for (const tokens::TokenTree& tree : out) {
                EXPECT_TRUE(tree.span().is_call_site()) << text;
            }
        }
    }
    EXPECT_EQ(fatal_message([] { VelkManifest::parse_str("a b", VelkManifest::ParseKind::Path); }),
              "called `Option::unwrap()` on a `None` value");
}

TEST_F(ManifestTest, UmbrellaWithAnEmptyRestIsAFatalFailure) {
    // "velk_" leaves nothing to append; this system never asks for it.
    use_crate(crate_dir("[dependencies]\nvelk = \"1\""));
    EXPECT_EQ(fatal_message([] {
                  VelkManifest::shared(
                      [](const VelkManifest& manifest) { return manifest.get_path("velk_"); });
              }),
              "called `Option::unwrap()` on a `None` value");
}

TEST_F(ManifestTest, FaultsOfTheEnvironmentAreFatal) {
    ASSERT_EQ(::unsetenv("CARGO_MANIFEST_DIR"), 0);
    EXPECT_EQ(fatal_message(scene_and_ecs), "CARGO_MANIFEST_DIR is not defined.");

    const fs::path empty = crate_dir({}, false);
    use_crate(empty);
    EXPECT_EQ(fatal_message(scene_and_ecs),
              "Cargo manifest does not exist at path " + (empty / "Cargo.toml").string());

    const fs::path directory = crate_dir({}, false);
    fs::create_directory(directory / "Cargo.toml");
    use_crate(directory);
    EXPECT_EQ(fatal_message(scene_and_ecs),
              "Unable to read cargo manifest: " + (directory / "Cargo.toml").string());

    const fs::path latin1 = crate_dir("[dependencies]\n# caf\xE9\nvelk = \"1\"\n");
    use_crate(latin1);
    EXPECT_EQ(fatal_message(scene_and_ecs),
              "Unable to read cargo manifest: " + (latin1 / "Cargo.toml").string());

    const fs::path invalid = crate_dir("[dependencies\nvelk = \"1\"\n");
    use_crate(invalid);
    EXPECT_EQ(fatal_message(scene_and_ecs),
              "Failed to parse cargo manifest: " + (invalid / "Cargo.toml").string());

    // Malformed UTF-8 in the path is shown the way Rust displays a path.
    const fs::path odd = root_ / "caf\xE9";
    fs::create_directory(odd);
    use_crate(odd);
    EXPECT_EQ(fatal_message(scene_and_ecs),
              "Cargo manifest does not exist at path " + root_.string() + "/caf\uFFFD/Cargo.toml");
}

TEST_F(ManifestTest, UnreadableFileIsFatal) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads files whatever their mode";
    }
    const fs::path dir = crate_dir("[dependencies]\n");
    fs::permissions(dir / "Cargo.toml", fs::perms::none);
    use_crate(dir);
    EXPECT_EQ(fatal_message(scene_and_ecs),
              "Unable to read cargo manifest: " + (dir / "Cargo.toml").string());
}

TEST_F(ManifestTest, EmptyDirectoryVariableMeansTheRelativeManifest) {
    const fs::path saved = fs::current_path();
    const fs::path dir = crate_dir({}, false);
    fs::current_path(dir);
    ASSERT_EQ(::setenv("CARGO_MANIFEST_DIR", "", 1), 0);
    EXPECT_EQ(fatal_message(scene_and_ecs), "Cargo manifest does not exist at path Cargo.toml");
    write_file(dir / "Cargo.toml", "[dependencies]\nvelk = \"1\"\n");
    EXPECT_EQ(scene_and_ecs(),
              (std::pair<std::string, std::string>{"::velk::scene", "::velk::ecs"}));
    fs::current_path(saved);
}

TEST_F(ManifestTest, FailedParseStoresNothing) {
    use_crate(crate_dir("not toml at all ["));
    const std::uint64_t before = manifest_reads();
    fatal_message(scene_and_ecs);
    fatal_message(scene_and_ecs);
    // Both calls read the file: no entry was kept for its modification time.
    EXPECT_EQ(manifest_reads() - before, 2u);
}

TEST_F(ManifestTest, ReadsOnceUntilTheModificationTimeChanges) {
    const fs::path dir = crate_dir("[dependencies]\nvelk = \"1\"\n");
    const fs::path file = dir / "Cargo.toml";
    use_crate(dir);
    const std::uint64_t before = manifest_reads();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(scene_and_ecs().second, "::velk::ecs");
    }
    EXPECT_EQ(manifest_reads() - before, 1u);

    // New content with a later time: read again, and the new content counts.
    const fs::file_time_type original = fs::last_write_time(file);
    write_file(file, "[dependencies]\nvelk_ecs = \"1\"\n");
    fs::last_write_time(file, original + 5s);
    EXPECT_EQ(scene_and_ecs().second, "velk_ecs");
    EXPECT_EQ(scene_and_ecs().second, "velk_ecs");
    EXPECT_EQ(manifest_reads() - before, 2u);

    // An earlier time is as stale as a later one.
    write_file(file, "[dev-dependencies]\nvelk = \"1\"\n");
    fs::last_write_time(file, original - 1h);
    EXPECT_EQ(scene_and_ecs().second, "::velk::ecs");
    EXPECT_EQ(manifest_reads() - before, 3u);

    // Touching alone (same content) re-reads too; a single nanosecond counts.
    fs::last_write_time(file, original - 1h + 1ns);
    scene_and_ecs();
    scene_and_ecs();
    EXPECT_EQ(manifest_reads() - before, 4u);
}

TEST_F(ManifestTest, EachManifestHasItsOwnEntry) {
    const fs::path a = crate_dir("[dependencies]\nvelk = \"1\"\n");
    const fs::path b = crate_dir("[dependencies]\nvelk_ecs = \"1\"\n");
    const std::uint64_t before = manifest_reads();
    for (int i = 0; i < 3; ++i) {
        use_crate(a);
        EXPECT_EQ(scene_and_ecs().second, "::velk::ecs");
        use_crate(b);
        EXPECT_EQ(scene_and_ecs().second, "velk_ecs");
    }
    EXPECT_EQ(manifest_reads() - before, 2u);
}

TEST_F(ManifestTest, FatalFailureInsideALookupReleasesTheHold) {
    const fs::path dir = crate_dir("[dependencies]\n");
    const fs::path file = dir / "Cargo.toml";
    use_crate(dir);
    const auto failing = [] {
        VelkManifest::shared([](const VelkManifest&) -> int { tokens::fatal("lookup failed"); });
    };
    const std::uint64_t before = manifest_reads();
    // On a miss: the entry is stored before the lookup runs, and stays.
    EXPECT_EQ(fatal_message(failing), "lookup failed");
    // On a hit.
    EXPECT_EQ(fatal_message(failing), "lookup failed");
    EXPECT_EQ(manifest_reads() - before, 1u);
    // A later miss needs the exclusive hold: it would hang on a leaked hold.
    fs::last_write_time(file, fs::last_write_time(file) + 1s);
    EXPECT_EQ(scene_and_ecs().second, "velk_ecs");
    EXPECT_EQ(manifest_reads() - before, 2u);
}

// Many expansions at once while the manifest is rewritten and touched: every
// lookup sees one whole manifest, never a mix of two. The writer replaces the
// file by renaming a complete new one over it, as editors and cargo do; the
// file is read with no lock, so a rewrite in place could be read half-written.
TEST_F(ManifestTest, ConcurrentLookupsWhileTheManifestChanges) {
    // Two shapes whose answers differ in both paths; padding makes each read
    // take more than one chunk.
    std::string padding;
    for (int i = 0; i < 150; ++i) {
        padding += "pad" + std::to_string(i) + " = \"" + std::string(40, 'x') + "\"\n";
    }
    const std::string direct =
        "[dependencies]\nvelk_ecs = \"1\"\n" + padding + "velk_scene = \"1\"\n";
    const std::string umbrella =
        "[dependencies]\n" + padding + "velk = \"1\"\n[dev-dependencies]\nserde = \"1\"\n";
    const std::pair<std::string, std::string> direct_paths{"velk_scene", "velk_ecs"};
    const std::pair<std::string, std::string> umbrella_paths{"::velk::scene", "::velk::ecs"};

    const fs::path dir = crate_dir(direct);
    const fs::path file = dir / "Cargo.toml";
    const fs::file_time_type base = fs::last_write_time(file);
    use_crate(dir);  // before any thread starts: setenv is not thread-safe
    const std::uint64_t before = manifest_reads();

    // The writer makes a fixed number of changes; readers look up until it
    // is done and once more after, so some lookups surely follow a change.
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::atomic<int> failures{0};
    std::thread writer([&] {
        for (int k = 1; k <= 150; ++k) {
            if (k % 3 == 0) {
                // Touch only.
                fs::last_write_time(file, base + std::chrono::seconds(k));
            } else {
                const fs::path next = dir / "Cargo.toml.next";
                write_file(next, k % 2 == 0 ? direct : umbrella);
                fs::last_write_time(next, base + std::chrono::seconds(k));
                fs::rename(next, file);
            }
            // Let some lookups hit between changes.
            std::this_thread::sleep_for(500us);
        }
        stop = true;
    });
    const auto look_up = [&] {
        try {
            const auto paths = scene_and_ecs();
            if (paths != direct_paths && paths != umbrella_paths) {
                ++mixed;
            }
        } catch (const tokens::FatalError&) {
            ++failures;
        }
    };
    std::vector<std::thread> readers;
    for (int t = 0; t < 16; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                look_up();
            }
            look_up();
        });
    }
    writer.join();
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(manifest_reads() - before, 1u);
}

}  // namespace
}  // namespace velk_macro_utils
