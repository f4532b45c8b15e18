// Speed of the TOML reader on a manifest-like document of 2,000 lines:
// package metadata, dependency tables in their usual spellings (version
// strings, inline tables, dotted keys, `[dependencies.name]` headers),
// feature arrays and `[[bin]]` arrays of tables. Reports the time per byte.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "toml/toml.hpp"

namespace {

std::size_t count_lines(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// One block of the sections a large manifest repeats, numbered `n`.
void append_block(std::string& text, std::size_t n) {
    const std::string id = std::to_string(n);
    text += "[dependencies.rand_" + id + "]\n";
    text += "version = \"0.8.5\"\n";
    text += "default-features = false\n";
    text += "features = [\n    \"std\",\n    \"small_rng\",\n]\n";
    text += "package.name = \"rand\"  # renamed\n";
    text += "\n";
    text += "[target.'cfg(unix)'.dependencies.libc_" + id + "]\n";
    text += "version = '0.2'\n";
    text += "metadata = { docs = true, tier = 1, tags = [\"sys\", \"ffi\"] }\n";
    text += "\n";
    text += "[[bin]]\n";
    text += "name = \"tool-" + id + "\"\n";
    text += "path = \"src/bin/tool_" + id + ".rs\"\n";
    text += "required-features = [\"cli\"]\n";
    text += "\n";
    text += "[profile.custom-" + id + "]\n";
    text += "opt-level = 3\n";
    text += "lto = true\n";
    text += "codegen-units = 16\n";
    text += "debug = 0x0\n";
    text += "\n";
}

std::string manifest(std::size_t lines) {
    std::string text =
        "[package]\n"
        "name = \"velk-game\"\n"
        "version = \"0.1.0\"\n"
        "edition = \"2021\"\n"
        "authors = [\"A Developer <dev@example.com>\"]\n"
        "description = \"\"\"\n"
        "A game built on velk.\n"
        "\"\"\"\n"
        "\n"
        "[dependencies]\n"
        "velk = \"0.3\"\n"
        "velk_ecs = { version = \"0.3\", features = [\"serde\", \"debug\"] }\n"
        "tokio.version = \"1.38\"\n"
        "tokio.features = [\"rt-multi-thread\", \"macros\"]\n"
        "\n";
    for (std::size_t n = 0; count_lines(text) < lines; ++n) {
        append_block(text, n);
    }
    return text;
}

void BM_ParseManifest(benchmark::State& state) {
    const std::string text = manifest(2000);
    if (!toml::parse(text)) {
        state.SkipWithError("the generated manifest does not parse");
        return;
    }
    for (auto _ : state) {
        auto document = toml::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["lines"] = static_cast<double>(count_lines(text));
    state.counters["bytes"] = static_cast<double>(text.size());
    // Seconds per byte of text.
    state.counters["time_per_byte"] = benchmark::Counter(
        static_cast<double>(text.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseManifest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
